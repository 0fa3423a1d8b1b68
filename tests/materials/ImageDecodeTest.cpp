// Picture decoding and the picture controls, above all with files that are damaged.
#include "ImageDecode.h"
#include "GifView.h"
#include "MessageBox.h"
#include "PictureBox.h"
#include "TestFiles.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageWriter>
#include <QPainter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

QImage Sample(int w, int h) {
    QImage img(w, h, QImage::Format_RGB32);
    QPainter p(&img);
    p.fillRect(img.rect(), QColor(20, 120, 220));
    p.fillRect(0, 0, w / 2, h / 2, QColor(250, 40, 30));
    return img;
}

QByteArray Encode(const QImage& img, const char* format) {
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    EXPECT_TRUE(img.save(&buf, format)) << format;
    return bytes;
}

QString Write(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
    return testfiles::WriteFile(dir, name, bytes);
}

// A few frames of GIF, written by hand: Qt reads GIF but does not write it.
QByteArray TinyGif() {
    static const unsigned char gif[] = {
        'G',  'I', 'F', '8',  '9', 'a', 2, 0, 2, 0, 0x80, 0, 0,    0xff, 0, 0,    0,    0, 0xff, 0x21,
        0xf9, 4,   0,   10,   0,   0,   0, // graphic control: 100 ms
        0x2c, 0,   0,   0,    0,   2,   0, 2, 0, 0, 2,    2, 0x84, 0x51, 0, 0x21, 0xf9, 4, 0,    10,
        0,    0,   0,   0x2c, 0,   0,   0, 0, 2, 0, 2,    0, 0,    2,    2, 0x44, 0x01, 0, 0x3b};
    return QByteArray(reinterpret_cast<const char*>(gif), sizeof gif);
}

TEST(ImageDecode, GoodPicturesDecodeToTheirSize) {
    QImage out;
    QFile dash(KV_DASH_SOURCE);
    ASSERT_TRUE(dash.open(QIODevice::ReadOnly));
    const QByteArray jpeg = dash.readAll();
    ASSERT_TRUE(DecodeJpeg(out, reinterpret_cast<const unsigned char*>(jpeg.constData()), jpeg.size()));
    EXPECT_EQ(out.size(), QSize(750, 1057));

    const QByteArray png = Encode(Sample(33, 17), "png");
    ASSERT_TRUE(DecodePng(out, reinterpret_cast<const unsigned char*>(png.constData()), png.size()));
    EXPECT_EQ(out.size(), QSize(33, 17));
    EXPECT_EQ(QColor(out.pixel(1, 1)), QColor(250, 40, 30));
    EXPECT_EQ(QColor(out.pixel(30, 15)), QColor(20, 120, 220));

    // Grey, palette and alpha PNGs are all expanded to colour.
    for (QImage::Format f : {QImage::Format_Grayscale8, QImage::Format_Indexed8, QImage::Format_ARGB32}) {
        const QByteArray b = Encode(Sample(8, 8).convertToFormat(f), "png");
        EXPECT_TRUE(DecodePng(out, reinterpret_cast<const unsigned char*>(b.constData()), b.size())) << f;
        EXPECT_EQ(out.size(), QSize(8, 8));
    }
    const QByteArray grey = Encode(Sample(9, 9).convertToFormat(QImage::Format_Grayscale8), "jpg");
    EXPECT_TRUE(DecodeJpeg(out, reinterpret_cast<const unsigned char*>(grey.constData()), grey.size()));
    EXPECT_EQ(out.size(), QSize(9, 9));
}

// Every damaged form of every kind of picture: no picture, no message, no crash.
TEST(ImageDecode, DamagedFilesLeaveThePictureEmpty) {
    QTemporaryDir dir;
    RecordingBoxes boxes(BoxAnswer::Yes);
    const QByteArray jpeg = Encode(Sample(64, 48), "jpg");
    const QByteArray png = Encode(Sample(64, 48), "png");
    const QByteArray bmp = Encode(Sample(64, 48), "bmp");
    const QByteArray gif = TinyGif();
    auto corrupt = [](QByteArray b, int from, int n) {
        for (int i = from; i < from + n && i < b.size(); ++i)
            b[i] = static_cast<char>(b[i] ^ 0x5a);
        return b;
    };
    struct Case {
        const char* what;
        QString file;
        QByteArray bytes;
    } cases[] = {
        {"zero-length jpg", "a.jpg", QByteArray()},
        {"truncated jpg", "b.jpg", jpeg.left(jpeg.size() / 2)},
        {"jpg cut after its header", "c.jpg", jpeg.left(200)},
        {"jpg with a broken frame header", "d.jpg", corrupt(jpeg, 2, 200)},
        {"zero-length png", "a.png", QByteArray()},
        {"truncated png", "b.png", png.left(png.size() - 20)},
        {"png with damaged image data", "c.png", corrupt(png, png.size() / 2, 8)},
        {"png signature only", "d.png", png.left(8)},
        {"zero-length bmp", "a.bmp", QByteArray()},
        {"truncated bmp", "b.bmp", bmp.left(30)},
        {"zero-length gif", "a.gif", QByteArray()},
        {"gif header only", "b.gif", gif.left(13)},
        {"garbage named jpg", "e.jpg", QByteArray(500, 'x')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = Write(dir, c.file, c.bytes);
        TPictureBox box;
        box.SetImage(Sample(4, 4));
        EXPECT_FALSE(box.LoadFromFile(path));
        EXPECT_TRUE(box.IsEmpty());
        QImage out = Sample(4, 4);
        if (c.file.endsWith(".jpg")) {
            EXPECT_FALSE(LoadJpegBitmap(out, path));
            EXPECT_TRUE(out.isNull());
        }
        if (c.file.endsWith(".png")) {
            EXPECT_FALSE(LoadPngBitmap(out, path));
            EXPECT_TRUE(out.isNull());
        }
        if (c.file.endsWith(".gif")) {
            TGifView gifView;
            EXPECT_FALSE(gifView.LoadFromFile(path));
            EXPECT_TRUE(gifView.IsEmpty());
        }
    }
    TPictureBox box;
    EXPECT_FALSE(box.LoadFromFile(dir.filePath("missing.jpg")));
    EXPECT_FALSE(box.LoadFromFile(QString()));
    EXPECT_TRUE(boxes.boxes().empty());
}

TEST(ImageDecode, PicturesAreToldByContentFirst) {
    QTemporaryDir dir;
    TPictureBox box;
    EXPECT_TRUE(box.LoadFromFile(Write(dir, "png-named.jpg", Encode(Sample(5, 6), "png"))));
    EXPECT_EQ(box.Image().size(), QSize(5, 6));
    EXPECT_TRUE(box.LoadFromFile(Write(dir, "x.bmp", Encode(Sample(7, 3), "bmp"))));
    EXPECT_EQ(box.Image().size(), QSize(7, 3));
    EXPECT_TRUE(box.LoadFromFile(Write(dir, "x.gif", TinyGif())));
    EXPECT_EQ(box.Image().size(), QSize(2, 2));
}

TEST(GifView, PlaysFromMemoryAfterTheFileIsGone) {
    QTemporaryDir dir;
    const QString path = Write(dir, "anim.gif", TinyGif());
    TGifView view;
    ASSERT_TRUE(view.LoadFromFile(path));
    QFile::remove(path);
    EXPECT_EQ(view.CurrentImage().size(), QSize(2, 2));
    view.Clear();
    EXPECT_TRUE(view.IsEmpty());
}

TEST(PictureRect, StretchProportionalCentre) {
    struct Row {
        const char* what;
        QSize picture, box;
        bool stretch, proportional, center;
        QRect expected;
    } rows[] = {
        {"own size, top left", {100, 50}, {300, 200}, false, false, false, {0, 0, 100, 50}},
        {"own size, centred", {100, 50}, {300, 200}, false, false, true, {100, 75, 100, 50}},
        {"proportional keeps a small picture", {100, 50}, {300, 200}, false, true, true, {100, 75, 100, 50}},
        {"proportional shrinks a large one", {600, 200}, {300, 200}, false, true, true, {0, 50, 300, 100}},
        {"stretch fills", {100, 50}, {300, 200}, true, false, false, {0, 0, 300, 200}},
        {"stretch proportional grows to fit", {100, 50}, {300, 200}, true, true, true, {0, 25, 300, 150}},
        {"larger, not proportional, is cut", {600, 400}, {300, 200}, false, false, false, {0, 0, 600, 400}},
        {"empty box", {100, 50}, {0, 0}, false, true, true, {}},
    };
    for (const Row& r : rows)
        EXPECT_EQ(PictureRect(r.picture, r.box, r.stretch, r.proportional, r.center), r.expected) << r.what;
}

TEST(PictureBox, LeftClickEmitsClicked) {
    TPictureBox box;
    box.resize(50, 50);
    QSignalSpy spy(&box, &TPictureBox::clicked);
    QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseClick(&box, Qt::RightButton, {}, QPoint(10, 10));
    EXPECT_EQ(spy.count(), 1);
}

} // namespace
