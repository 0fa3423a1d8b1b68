// Section Keyboard of Configure.ini: reading hostile values, writing without touching the rest of
// the file, and which choices the save refuses.
#include "KeySettings.h"
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

// Printed in failures.
std::ostream& operator<<(std::ostream& os, const TAnswerKeys& k) {
    return os << '{' << k.KeyA << ',' << k.KeyB << ',' << k.KeyC << ',' << k.KeyD << ',' << k.KeyRight << ','
              << k.KeyWrong << ',' << k.KeyLast << ',' << k.KeyNext << '}';
}

namespace {

class KeySettingsTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path() const { return dir.filePath(QStringLiteral("Configure.ini")); }
    void write(const QByteArray& bytes) const { testfiles::WriteFile(path(), bytes); }
    QByteArray read() const { return testfiles::ReadFile(path()); }
};

const TAnswerKeys kNone{};

} // namespace

TEST_F(KeySettingsTest, ReadsWhatTheFileHoldsAndNoneForTheRest) {
    struct Row {
        const char* name;
        QByteArray file;
        TAnswerKeys keys;
    } rows[] = {
        {"no file", QByteArray(), kNone},
        {"no section Keyboard", "[DriverInfo]\r\nSubSubID=1\r\n", kNone},
        {"saved defaults",
         "[Keyboard]\r\nA=7\r\nB=8\r\nC=9\r\nD=5\r\nRight=4\r\nWrong=6\r\nLast=0\r\nNext=1\r\n",
         TAnswerKeys{7, 8, 9, 5, 4, 6, 0, 1}},
        {"names in any case", "[keyboard]\nright=3\nNEXT=0\n", TAnswerKeys{-1, -1, -1, -1, 3, -1, -1, 0}},
        // Out-of-list values are kept as read; they give no key and show as empty choosers.
        {"10 and -1", "[Keyboard]\nA=10\nB=-1\nLast=2\n", TAnswerKeys{10, -1, -1, -1, -1, -1, 2, -1}},
        {"not a number", "[Keyboard]\nA=x\nB=\nC= 9 \n", TAnswerKeys{-1, -1, 9, -1, -1, -1, -1, -1}},
        {"beyond 32 bits", "[Keyboard]\nA=99999999999\nD=-99999999999\n", kNone},
        {"same value twice", "[Keyboard]\nA=7\nC=7\n", TAnswerKeys{7, -1, 7, -1, -1, -1, -1, -1}},
        {"key twice: the first counts", "[Keyboard]\nA=1\nA=2\n", TAnswerKeys{1, -1, -1, -1, -1, -1, -1, -1}},
        {"section twice: the first counts", "[Keyboard]\nA=1\n[URL]\nHeadURLID=2\n[Keyboard]\nA=2\nB=3\n",
         TAnswerKeys{1, -1, -1, -1, -1, -1, -1, -1}},
    };
    for (const Row& r : rows) {
        QFile::remove(path());
        if (!r.file.isNull()) write(r.file);
        EXPECT_EQ(ReadKeySettingsFrom(path()), r.keys) << r.name;
    }
}

TEST_F(KeySettingsTest, WriteKeepsOtherSectionsAndLinesAndReadsBack) {
    QStringEncoder gbk("GBK");
    const QByteArray before =
        "; 学员设置\r\n[DriverInfo]\r\nSubCarTypeName=" + QByteArray(gbk.encode(QStringLiteral("小车类"))) +
        "\r\n\r\n[Keyboard]\r\nA=1\r\nExtra=keep\r\n[URL]\r\nHeadURLID=12\r\n";
    write(before);
    const TAnswerKeys defaults = DefaultAnswerKeys();
    ASSERT_TRUE(WriteKeySettingsTo(path(), defaults));
    EXPECT_EQ(read(), "; 学员设置\r\n[DriverInfo]\r\nSubCarTypeName=" +
                          QByteArray(gbk.encode(QStringLiteral("小车类"))) +
                          "\r\n\r\n[Keyboard]\r\nA=7\r\nExtra=keep\r\nB=8\r\nC=9\r\nD=5\r\nRight=4\r\n"
                          "Wrong=6\r\nLast=0\r\nNext=1\r\n[URL]\r\nHeadURLID=12\r\n");
    EXPECT_EQ(ReadKeySettingsFrom(path()), defaults);

    // The writer names the file Configure.INI; an existing file of another case is the same file.
    const QString upper = dir.filePath(QStringLiteral("CONFIGURE.INI"));
    ASSERT_TRUE(QFile::rename(path(), upper));
    ASSERT_TRUE(WriteKeySettingsTo(dir.filePath(QStringLiteral("Configure.INI")),
                                   TAnswerKeys{0, 1, 2, 3, 4, 5, 1, 0}));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("CONFIGURE.INI")});
    EXPECT_EQ(ReadKeySettingsFrom(upper), (TAnswerKeys{0, 1, 2, 3, 4, 5, 1, 0}));
}

TEST_F(KeySettingsTest, FailedWriteLeavesTheFileWhole) {
    if (geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
    write("[Keyboard]\nA=1\n");
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    EXPECT_FALSE(WriteKeySettingsTo(path(), DefaultAnswerKeys()));
    QFile::setPermissions(dir.path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(read(), "[Keyboard]\nA=1\n");
}

TEST_F(KeySettingsTest, FailedWriteIntoAFolderThatIsAFile) {
    // Works for root too: the settings file's folder is a plain file.
    write("x");
    const QString inside = path() + QStringLiteral("/Configure.ini");
    EXPECT_FALSE(WriteKeySettingsTo(inside, DefaultAnswerKeys()));
    EXPECT_EQ(read(), "x");
}

TEST(KeyChoices, ClashRules) {
    struct Row {
        const char* name;
        TAnswerKeys keys;
        bool clash;
    } rows[] = {
        {"defaults", DefaultAnswerKeys(), false},
        {"all empty", kNone, true},
        {"Number 0 for A, PageUp for previous", TAnswerKeys{0, 8, 9, 5, 4, 6, 0, 1}, false},
        {"A and Right share Number 7", TAnswerKeys{7, 8, 9, 5, 7, 6, 0, 1}, false},
        {"A and C share Number 7", TAnswerKeys{7, 8, 7, 5, 4, 6, 0, 1}, true},
        {"B and D share", TAnswerKeys{7, 8, 9, 8, 4, 6, 0, 1}, true},
        {"Right and Wrong share", TAnswerKeys{7, 8, 9, 5, 4, 4, 0, 1}, true},
        {"PageUp for both moves", TAnswerKeys{7, 8, 9, 5, 4, 6, 0, 0}, true},
        {"a keypad choice is never compared with a page key", TAnswerKeys{0, 1, 2, 3, 4, 5, 1, 0}, false},
        {"two empty letter choosers", TAnswerKeys{-1, 8, -1, 5, 4, 6, 0, 1}, true},
        {"out-of-list values show empty, so equal", TAnswerKeys{10, 8, 9, 5, 4, 6, 0, 1}, false},
        {"two out-of-list values are two empty choosers", TAnswerKeys{10, 11, 9, 5, 4, 6, 0, 1}, true},
        {"one empty answer is allowed", TAnswerKeys{-1, 8, 9, 5, 4, 6, 0, 1}, false},
        {"PageDown out of list for next", TAnswerKeys{7, 8, 9, 5, 4, 6, 0, 2}, false},
    };
    for (const Row& r : rows)
        EXPECT_EQ(KeyChoicesClash(r.keys), r.clash) << r.name;
}

TEST(KeyChoices, ChooserPositions) {
    EXPECT_EQ(AsChooserPositions(TAnswerKeys{10, -1, 9, 0, 99, -5, 2, 1}),
              (TAnswerKeys{-1, -1, 9, 0, -1, -1, -1, 1}));
}
