// A resource with a Chinese name through every pack's own code: the name leaves the program in GBK,
// the pack finds it, writes the file under its name in the file system's encoding (UTF-8) and hands
// the path back in GBK, which the program decodes and opens.
#include "uPackClient.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <dlfcn.h>
#include <gtest/gtest.h>

namespace {

using Loader = void (*)(unsigned char*, const char*, const char*);
using ModuleOf = void* (*)(const char*);
using ResourceOf = int (*)(void*, const char*, const char*, const unsigned char**, unsigned int*);

const QString kName = QStringLiteral("交通标志");
const QByteArray kContent = QByteArrayLiteral("禁止通行\n");

QByteArray Gbk(const QString& s) {
    QStringEncoder e("GBK");
    return e.encode(s);
}

void* Open(const char* library) {
    void* lib = dlopen((QByteArray(KV_NAMED_PACKS) + "/" + library).constData(), RTLD_NOW | RTLD_LOCAL);
    EXPECT_NE(lib, nullptr) << library << ": " << dlerror();
    return lib;
}

class NamedResource : public ::testing::Test {
protected:
    void SetUp() override {
        // A temporary folder with a Chinese name too: the whole path travels in GBK.
        temp = dir.filePath(QStringLiteral("临时"));
        ASSERT_TRUE(QDir().mkpath(temp));
        qputenv("TMPDIR", QFile::encodeName(temp));
    }
    void TearDown() override { qunsetenv("TMPDIR"); }
    QTemporaryDir dir;
    QString temp;
};

TEST_F(NamedResource, EveryLoaderPackServesAChineseName) {
    const struct {
        const char* library;
        const char* loader;
    } packs[] = {{"libNamedDashDiagramPack.so", "LoadDashDiagramPack"},
                 {"libNamedQuestionArtPack1.so", "LoadQuestionArtPack1"},
                 {"libNamedQuestionArtPack3.so", "LoadQuestionArtPack3"},
                 {"libNamedRoadMarkerPack.so", "LoadRoadMarkerPack"},
                 {"libNamedLawPagePack.so", "LoadLawPagePack"}};
    const QString expected = temp + QStringLiteral("/Karvello/") + kName + QStringLiteral(".txt");
    for (const auto& p : packs) {
        void* lib = Open(p.library);
        ASSERT_NE(lib, nullptr);
        auto load = reinterpret_cast<Loader>(dlsym(lib, p.loader));
        ASSERT_NE(load, nullptr) << p.loader;
        const TCountedString name(Gbk(kName)), ext(QByteArrayLiteral("TXT"));
        for (int round = 0; round < 2; ++round) { // extracted, then found on disk
            unsigned char result[256] = {0};
            load(result, name.data(), ext.data());
            EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(result + 1), result[0]), Gbk(expected))
                << p.loader << ": the path comes back in GBK";
            const QString path = PathFromResult(result);
            EXPECT_EQ(path, expected) << p.loader;
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << p.loader;
            EXPECT_EQ(f.readAll(), kContent) << p.loader;
        }
        EXPECT_TRUE(QDir(temp + QStringLiteral("/Karvello")).entryList(QDir::Files).contains(kName + ".txt"));
        // The name in bytes of another encoding names nothing.
        unsigned char result[256] = {0};
        const TCountedString utf8(QStringLiteral("交通").toUtf8() + "\xff");
        load(result, utf8.data(), ext.data());
        EXPECT_EQ(result[0], 0) << p.loader;
        QFile::remove(expected);
    }
}

TEST_F(NamedResource, CoreMediaFindsAChineseName) {
    void* lib = Open("libNamedCoreMediaPack.so");
    ASSERT_NE(lib, nullptr);
    auto moduleOf = reinterpret_cast<ModuleOf>(dlsym(lib, "LoadJpgRes"));
    auto resourceOf = reinterpret_cast<ResourceOf>(dlsym(lib, "CoreMediaResource"));
    ASSERT_TRUE(moduleOf && resourceOf);
    const QByteArray name = Gbk(kName);
    void* module = moduleOf(name.constData());
    const unsigned char* data = nullptr;
    unsigned int size = 0;
    ASSERT_EQ(resourceOf(module, name.constData(), "txt", &data, &size), 1);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(data), static_cast<int>(size)), kContent);
    EXPECT_EQ(resourceOf(module, kName.toUtf8().constData(), "txt", &data, &size), 0) << "UTF-8 is not GBK";
}

} // namespace
