// The program's side of the packs: counted strings, the result buffer, the linked media packs.
#include "MessageBox.h"
#include "PictureBox.h"
#include "uMediaJpeg.h"
#include "uPackClient.h"

#include "ImageDecode.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace {

class PackClient : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(tmp_.isValid());
        qputenv("TMPDIR", tmp_.path().toUtf8());
    }
    void TearDown() override { qunsetenv("TMPDIR"); }
    QString Cache() const { return tmp_.path() + "/Karvello/"; }
    QTemporaryDir tmp_;
};

TEST(CountedString, LayoutAsThePacksReadIt) {
    const QByteArray gbk("\xbd\xbb\xcd\xa8", 4);
    TCountedString s(gbk);
    std::int32_t head[2];
    std::memcpy(head, s.data() - 8, sizeof head);
    EXPECT_EQ(head[0], -1);
    EXPECT_EQ(head[1], 4);
    EXPECT_EQ(s.RefCount(), -1);
    EXPECT_EQ(QByteArray(s.data(), 4), gbk);
    EXPECT_EQ(s.data()[4], '\0');
    TCountedString empty{QByteArray()};
    EXPECT_EQ(empty.Length(), 0);
    EXPECT_EQ(empty.data()[0], '\0');
}

TEST(CountedString, ResultBufferDecoding) {
    unsigned char buf[256];
    std::memset(buf, 'z', sizeof buf);
    buf[0] = 0;
    EXPECT_EQ(PathFromResult(buf), QString());
    buf[0] = 3;
    std::memcpy(buf + 1, "/ab", 3);
    EXPECT_EQ(PathFromResult(buf), "/ab") << "reads exactly the counted bytes";
    buf[0] = 255;
    EXPECT_EQ(PathFromResult(buf).size(), 255);
    // GBK, as every string across the pack boundary; bytes that are no GBK give no path.
    buf[0] = 4;
    std::memcpy(buf + 1, "\xbd\xbb\xcd\xa8", 4);
    EXPECT_EQ(PathFromResult(buf), "交通");
    buf[0] = 2;
    std::memcpy(buf + 1, "/\x81", 2); // a lead byte without its trail
    EXPECT_EQ(PathFromResult(buf), QString());
}

TEST_F(PackClient, QuestionAndStudyPacksAnswerThroughTheClient) {
    for (TPack p : {TPack::QuestionArt1, TPack::QuestionArt3, TPack::RoadMarker, TPack::LawPage}) {
        EXPECT_EQ(LoadFromPack(p, "NoSuchMedia", "jpg"), QString());
        EXPECT_EQ(LoadFromPack(p, "../x", "jpg"), QString());
        EXPECT_EQ(LoadFromPack(p, "交通", "jpg"), QString());
    }
    EXPECT_TRUE(QDir(Cache()).exists());
    EXPECT_TRUE(QDir(Cache()).entryList(QDir::Files).isEmpty());

    // Media the catalogue names, when the generated files are there.
    struct Row {
        TPack pack;
        const char* folder;
        const char* name;
        const char* ext;
    } rows[] = {{TPack::RoadMarker, "RoadMarkerPack", "J1", "jpg"},
                {TPack::RoadMarker, "RoadMarkerPack", "w01", "png"},
                {TPack::QuestionArt1, "QuestionArt", "s01", "jpg"},
                {TPack::QuestionArt3, "QuestionArt", "a01", "swf"}};
    for (const Row& r : rows) {
        const QString source = QString(KV_MEDIA_GEN) + "/" + r.folder + "/" + r.name + "." + r.ext;
        if (!QFile::exists(source)) continue;
        const QString path = LoadFromPack(r.pack, r.name, QString(r.ext).toUpper());
        EXPECT_EQ(path, Cache() + r.name + "." + r.ext);
        QFile a(path), b(source);
        ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
        EXPECT_TRUE(a.readAll() == b.readAll()) << r.name;
    }
}

TEST_F(PackClient, MediaJpegShowsOrClears) {
    RecordingBoxes boxes(BoxAnswer::Yes);
    TPictureBox box;
    LoadMediaJpeg(&box, "Head");
    ASSERT_FALSE(box.IsEmpty());
    EXPECT_EQ(box.Image().size(), QSize(1014, 100));
    LoadMediaJpeg(&box, "head"); // names ignore case
    EXPECT_FALSE(box.IsEmpty());
    for (const char* name : {"NoSuchPicture", "RightSound", ""}) {
        box.SetImage(QImage(2, 2, QImage::Format_RGB32));
        LoadMediaJpeg(&box, name);
        EXPECT_TRUE(box.IsEmpty()) << name;
    }
    LoadMediaJpeg(nullptr, "Head");
    EXPECT_TRUE(boxes.boxes().empty());
    // Nothing of it passes through the cache folder.
    EXPECT_FALSE(QDir(Cache()).exists());
}

TEST_F(PackClient, InterfacePicturesHaveTheirLayoutSizes) {
    struct Row {
        const char* name;
        QSize size;
    } rows[] = {{"MainPage", {838, 616}},  {"SelCar", {300, 200}},   {"SelTruck", {300, 200}},
                {"SelBus", {300, 200}},    {"Pass", {48, 48}},       {"NoPass", {48, 48}},
                {"ListNormal", {800, 40}}, {"ListFocus", {800, 40}}, {"ListPress", {800, 40}}};
    for (const Row& r : rows) {
        QByteArray bytes;
        ASSERT_TRUE(ReadCoreMediaResource(r.name, "Jpeg", bytes)) << r.name;
        QImage img;
        ASSERT_TRUE(DecodeJpeg(img, reinterpret_cast<const unsigned char*>(bytes.constData()), bytes.size()));
        EXPECT_EQ(img.size(), r.size) << r.name;
    }
}

TEST_F(PackClient, PromptSoundsReturnAtOnce) {
    QByteArray bytes;
    EXPECT_TRUE(ReadCoreMediaResource("RightSound", "wave", bytes));
    EXPECT_TRUE(bytes.startsWith("RIFF"));
    // With or without a sound device these return; a second sound replaces the first.
    LoadWaveRes("RightSound");
    LoadWaveRes("WrongSound");
    LoadWaveRes("NoSuchSound");
    LoadWaveRes(QString());
    SUCCEED();
}

} // namespace
