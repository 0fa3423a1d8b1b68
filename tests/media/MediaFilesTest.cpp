// The committed generated media: every catalogue name is there, decodes, and has its size and form.
#include "Scenes.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QStringDecoder>
#include <gtest/gtest.h>

namespace {

const QString kGen = QStringLiteral(KV_MEDIA_GEN_DIR);

QByteArray Bytes(const QString& rel) {
    QFile f(kGen + "/" + rel);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

quint32 Be16(const QByteArray& b, qsizetype at) {
    return (uchar(b[at]) << 8) | uchar(b[at + 1]);
}
quint32 Le32(const QByteArray& b, qsizetype at) {
    return uchar(b[at]) | (uchar(b[at + 1]) << 8) | (uchar(b[at + 2]) << 16) |
           (quint32(uchar(b[at + 3])) << 24);
}

QStringList Numbered(const QString& prefix, int count) {
    QStringList names;
    for (int i = 1; i <= count; ++i)
        names << QString("%1%2").arg(prefix).arg(i, 2, 10, QChar('0'));
    return names;
}

void ExpectPicture(const QString& rel, QSize size, const char* format) {
    const QByteArray b = Bytes(rel);
    ASSERT_FALSE(b.isEmpty()) << qPrintable(rel) << " is missing";
    QImage img;
    ASSERT_TRUE(img.loadFromData(b, format)) << qPrintable(rel);
    EXPECT_EQ(img.size(), size) << qPrintable(rel);
}

TEST(GeneratedMedia, DashDiagramIsBaselineJfifWithThreeComponents) {
    const QByteArray b = Bytes("DashDiagram/DASHDIAGRAM1.jpg");
    ASSERT_EQ(b.size(), 336114);
    ASSERT_EQ(b.left(4), QByteArray("\xFF\xD8\xFF\xE0"));
    EXPECT_EQ(b.mid(6, 5), QByteArray("JFIF", 5));
    // Walk the marker segments up to the frame header.
    qsizetype at = 2;
    int frameMarker = 0;
    while (at + 4 <= b.size()) {
        ASSERT_EQ(uchar(b[at]), 0xFF) << "at " << at;
        const int marker = uchar(b[at + 1]);
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
            frameMarker = marker;
            EXPECT_EQ(Be16(b, at + 5), 1057u) << "height";
            EXPECT_EQ(Be16(b, at + 7), 750u) << "width";
            EXPECT_EQ(uchar(b[at + 9]), 3) << "components";
            break;
        }
        at += 2 + Be16(b, at + 2);
    }
    EXPECT_EQ(frameMarker, 0xC0) << "baseline frame";
    ExpectPicture("DashDiagram/DASHDIAGRAM1.jpg", {750, 1057}, "JPEG");
}

TEST(GeneratedMedia, InterfacePicturesHaveTheirSizes) {
    const struct {
        const char* name;
        QSize size;
    } pictures[] = {{"Head", {1014, 100}},    {"MainPage", {838, 616}},  {"SelCar", {300, 200}},
                    {"SelTruck", {300, 200}}, {"SelBus", {300, 200}},    {"Pass", {48, 48}},
                    {"NoPass", {48, 48}},     {"ListNormal", {800, 40}}, {"ListFocus", {800, 40}},
                    {"ListPress", {800, 40}}};
    for (const auto& p : pictures)
        ExpectPicture(QString("CoreMediaPack/%1.jpg").arg(p.name), p.size, "JPEG");
}

TEST(GeneratedMedia, PromptSoundsAreShortPcmMono) {
    for (const char* name : {"RightSound", "WrongSound"}) {
        const QByteArray b = Bytes(QString("CoreMediaPack/%1.wav").arg(name));
        ASSERT_GE(b.size(), 44) << name;
        EXPECT_EQ(b.left(4), "RIFF");
        EXPECT_EQ(b.mid(8, 8), "WAVEfmt ");
        EXPECT_EQ(Le32(b, 20) & 0xFFFF, 1u) << "PCM";
        EXPECT_EQ(Le32(b, 20) >> 16, 1u) << "mono";
        EXPECT_EQ(Le32(b, 24), 22050u);
        EXPECT_EQ(Le32(b, 34) & 0xFFFF, 16u) << "bits";
        const quint32 data = Le32(b, 40);
        EXPECT_EQ(qsizetype(data) + 44, b.size());
        EXPECT_LT(data / 2.0 / 22050, 0.6) << name;
        EXPECT_GT(data / 2.0 / 22050, 0.15) << name;
    }
    EXPECT_NE(Bytes("CoreMediaPack/RightSound.wav"), Bytes("CoreMediaPack/WrongSound.wav"));
}

TEST(GeneratedMedia, SignsAreInBothPacks) {
    QStringList signs = Numbered("w", 30) + Numbered("p", 16) + Numbered("m", 12) + Numbered("g", 8);
    for (const QString& s : signs)
        for (const char* pack : {"RoadMarkerPack", "QuestionArt"})
            ExpectPicture(QString("%1/%2.png").arg(pack, s), {240, 240}, "PNG");
}

TEST(GeneratedMedia, TilesLightsAndScenes) {
    for (int i = 1; i <= 7; ++i)
        ExpectPicture(QString("RoadMarkerPack/J%1.jpg").arg(i), {175, 120}, "JPEG");
    for (const QString& d : Numbered("d", 10))
        for (const char* pack : {"RoadMarkerPack", "QuestionArt"})
            ExpectPicture(QString("%1/%2.jpg").arg(pack, d), {300, 200}, "JPEG");
    for (const QString& s : Numbered("s", 8))
        ExpectPicture("QuestionArt/" + s + ".jpg", {480, 300}, "JPEG");
}

// Every movie the generator draws is committed; a number without a movie (a gap in the table) is
// skipped and leaves no file. SWF header: "FWS", version, file length, then the frame rectangle in
// twips, rate and frame count.
TEST(GeneratedMedia, MoviesAreUncompressedSwf) {
    EXPECT_TRUE(media::DrawMovieFrame(0, 0).isNull());
    EXPECT_TRUE(media::DrawMovieFrame(media::kMovieCount + 1, 0).isNull());
    int drawn = 0;
    for (const QString& a : Numbered("a", media::kMovieCount)) {
        const QImage first = media::DrawMovieFrame(a.mid(1).toInt(), 0);
        if (first.isNull()) {
            EXPECT_FALSE(QFile::exists(kGen + "/QuestionArt/" + a + ".swf")) << qPrintable(a);
            continue;
        }
        ++drawn;
        EXPECT_EQ(first.size(), QSize(480, 300)) << qPrintable(a);
        const QByteArray b = Bytes("QuestionArt/" + a + ".swf");
        ASSERT_GT(b.size(), 30) << qPrintable(a);
        EXPECT_EQ(b.left(3), "FWS") << qPrintable(a);
        EXPECT_EQ(qsizetype(Le32(b, 4)), b.size());
        // RECT: 5 bits of field width, then xmin, xmax, ymin, ymax.
        auto bit = [&](int n) { return (uchar(b[8 + n / 8]) >> (7 - n % 8)) & 1; };
        auto field = [&](int from, int width) {
            quint32 v = 0;
            for (int i = 0; i < width; ++i)
                v = (v << 1) | bit(from + i);
            return v;
        };
        const int nbits = int(field(0, 5));
        const quint32 xmax = field(5 + nbits, nbits), ymax = field(5 + 3 * nbits, nbits);
        EXPECT_EQ(xmax, 480u * 20);
        EXPECT_EQ(ymax, 300u * 20);
        const qsizetype after = 8 + (5 + 4 * nbits + 7) / 8;
        const double fps = uchar(b[after + 1]) + uchar(b[after]) / 256.0;
        const int frames = uchar(b[after + 2]) | (uchar(b[after + 3]) << 8);
        ASSERT_GT(fps, 0);
        EXPECT_GE(frames / fps, 3.0);
        EXPECT_LE(frames / fps, 5.0);
    }
    EXPECT_GE(drawn, 6);
}

TEST(GeneratedMedia, LawPagesAreGbkAndPagePictures) {
    const QDir dir(kGen + "/LawPagePack");
    const QStringList files = dir.entryList(QDir::Files);
    ASSERT_FALSE(files.isEmpty());
    for (const QString& f : files) {
        const QByteArray b = Bytes("LawPagePack/" + f);
        if (f.endsWith(".jpg")) {
            ExpectPicture("LawPagePack/" + f, {780, 480}, "JPEG");
        } else if (f.endsWith(".rtf")) {
            EXPECT_TRUE(b.startsWith("{\\rtf1")) << qPrintable(f);
            EXPECT_TRUE(b.contains("\\ansicpg936")) << qPrintable(f);
            EXPECT_TRUE(std::all_of(b.begin(), b.end(), [](char c) { return uchar(c) < 0x80; }))
                << qPrintable(f);
        } else {
            ASSERT_TRUE(f.endsWith(".txt")) << qPrintable(f);
            QStringDecoder gbk("GBK");
            const QString text = gbk.decode(b);
            EXPECT_FALSE(gbk.hasError()) << qPrintable(f);
            EXPECT_FALSE(text.isEmpty());
            QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
            const QString asUtf8 = utf8.decode(b);
            EXPECT_TRUE(utf8.hasError()) << qPrintable(f) << " still reads as UTF-8";
        }
    }
}

} // namespace
