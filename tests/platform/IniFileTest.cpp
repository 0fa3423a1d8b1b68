// The settings-file routines: Windows profile rules for reading, byte-exact preservation on writing.
#include "IniFile.h"
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using testfiles::Gbk;

QByteArray gbk(const QString& s) {
    return Gbk(s);
}

class IniFileTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path() const { return dir.filePath(QStringLiteral("Configure.ini")); }
    void write(const QByteArray& bytes) const { testfiles::WriteFile(path(), bytes); }
    QByteArray bytes() const { return testfiles::ReadFile(path()); }
};

} // namespace

// Qt must carry a real GBK codec (ICU); without it every Chinese setting would be lost.
TEST(Gbk, DecodesKnownBytes) {
    QStringDecoder dec("GBK");
    ASSERT_TRUE(dec.isValid());
    EXPECT_EQ(dec.decode(QByteArray("\xD0\xA1\xB3\xB5\xC0\xE0")), QStringLiteral("小车类"));
    EXPECT_EQ(gbk(QStringLiteral("北京市")), QByteArray("\xB1\xB1\xBE\xA9\xCA\xD0"));
}

TEST(ParseProfileInt, Table) {
    struct Row {
        const char* text;
        bool ok;
        int value;
    } rows[] = {
        {"12", true, 12},
        {"  7  ", true, 7},
        {"+5", true, 5},
        {"-3", true, -3},
        {"12abc", false, 0},
        {"3abc", false, 0},
        {"3 4", false, 0},
        {"\t-42\t", true, -42},
        {"0x1F", true, 31},
        {"-0x10", true, -16},
        {"0xZ", false, 0},
        {"0x", false, 0},
        {"007", true, 7},
        {"2147483647", true, 2147483647},
        {"-2147483648", true, -2147483647 - 1},
        {"2147483648", false, 0},
        {"99999999999999999999", false, 0},
        {"", false, 0},
        {"   ", false, 0},
        {"abc", false, 0},
        {"- 3", false, 0},
        {"+", false, 0},
        {"１２", false, 0}, // full-width digits
    };
    for (const Row& r : rows) {
        int v = -999;
        bool ok = ParseProfileInt(QString::fromUtf8(r.text), v);
        EXPECT_EQ(ok, r.ok) << r.text;
        if (r.ok) {
            EXPECT_EQ(v, r.value) << r.text;
        }
    }
}

TEST_F(IniFileTest, ReadsByWindowsRules) {
    write(gbk(QStringLiteral("Orphan=before any section\r\n"
                             "; a comment\r\n"
                             "[ DriverInfo ]\r\n"
                             "  SubAreaName  =  北京市  \r\n"
                             "SubSubID= 3 \r\n"
                             "subsubid=1\r\n"
                             "SubCarTypeID=abc\r\n"
                             "Quoted=\"  spaced  \"\r\n"
                             "Single='x'\r\n"
                             "Half=\"x\r\n"
                             "NoEquals\r\n"
                             "Empty=\r\n"
                             "[URL]\r\n"
                             "HeadURLID=12\r\n"
                             "[driverinfo]\r\n"
                             "Name=second section\r\n")));
    IniFile ini(path());
    const QString s = QStringLiteral("driverINFO");
    EXPECT_EQ(ini.ReadString(s, QStringLiteral("subareaname"), {}), QStringLiteral("北京市"));
    EXPECT_EQ(ini.ReadInteger(s, QStringLiteral("SubSubID"), 1), 3); // first of duplicates
    EXPECT_EQ(ini.ReadInteger(s, QStringLiteral("SubCarTypeID"), 1), 1);
    EXPECT_EQ(ini.ReadString(s, QStringLiteral("Quoted"), {}), QStringLiteral("  spaced  "));
    EXPECT_EQ(ini.ReadString(s, QStringLiteral("Single"), {}), QStringLiteral("x"));
    EXPECT_EQ(ini.ReadString(s, QStringLiteral("Half"), {}), QStringLiteral("\"x"));
    EXPECT_EQ(ini.ReadString(s, QStringLiteral("NoEquals"), QStringLiteral("d")), QStringLiteral("d"));
    EXPECT_EQ(ini.ReadString(s, QStringLiteral("Empty"), QStringLiteral("d")), QString());
    EXPECT_EQ(ini.ReadInteger(s, QStringLiteral("Empty"), 9), 9);
    EXPECT_EQ(ini.ReadString(s, QStringLiteral("Name"), QStringLiteral("d")), QStringLiteral("d"));
    EXPECT_EQ(ini.ReadString({}, QStringLiteral("Orphan"), QStringLiteral("d")), QStringLiteral("d"));
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("url"), QStringLiteral("headurlid"), 1), 12);
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("Missing"), QStringLiteral("HeadURLID"), 4), 4);
    EXPECT_EQ(ini.Sections(), (QStringList{QStringLiteral("DriverInfo"), QStringLiteral("URL")}));
}

TEST_F(IniFileTest, MissingFileGivesDefaultsAndNameIgnoresCase) {
    IniFile none(path());
    EXPECT_EQ(none.ReadString(QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("d")),
              QStringLiteral("d"));
    EXPECT_EQ(none.ReadInteger(QStringLiteral("A"), QStringLiteral("B"), 5), 5);

    QFile f(dir.filePath(QStringLiteral("CONFIGURE.ini")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[Keyboard]\nA=65\n");
    f.close();
    IniFile other(dir.filePath(QStringLiteral("Configure.INI")));
    EXPECT_EQ(other.ReadInteger(QStringLiteral("Keyboard"), QStringLiteral("A"), 0), 65);
    EXPECT_TRUE(other.WriteInteger(QStringLiteral("Keyboard"), QStringLiteral("B"), 66));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("CONFIGURE.ini")});
}

TEST_F(IniFileTest, LongValuesAreCutAndLongLinesRead) {
    const QString longValue(100 * 1024, u'字');
    write(gbk(QStringLiteral("[S]\nBig=") + longValue + QStringLiteral("\nAfter=1\n")));
    IniFile ini(path());
    QString v = ini.ReadString(QStringLiteral("S"), QStringLiteral("Big"), {});
    EXPECT_EQ(v.size(), kProfileStringMax);
    EXPECT_EQ(v, longValue.left(kProfileStringMax));
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("S"), QStringLiteral("After"), 0), 1);
}

TEST_F(IniFileTest, GarbageAndInvalidGbkDoNotStopReading) {
    QByteArray junk;
    for (int i = 0; i < 4096; ++i)
        junk.append(static_cast<char>((i * 7919) & 0xff));
    // Lone lead bytes, a NUL and an invalid trail byte before a good section.
    QByteArray bad = junk + "\n\x81\n\xFE\x20=";
    bad.append('\0');
    bad.append("\xFF\n[DriverInfo]\nSubAreaName=\xB1\xB1\xBE\xA9\xCA\xD0\x81\nSubSubID=3\n");
    write(bad);
    IniFile ini(path());
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("DriverInfo"), QStringLiteral("SubSubID"), 1), 3);
    EXPECT_TRUE(ini.ReadString(QStringLiteral("DriverInfo"), QStringLiteral("SubAreaName"), {})
                    .startsWith(QStringLiteral("北京市")));
}

TEST_F(IniFileTest, WriteKeepsEveryOtherByte) {
    const QByteArray before = gbk(QStringLiteral("; 学员设置\r\n"
                                                 "[URL]\r\n"
                                                 "HeadURLID = 2   \r\n"
                                                 "\r\n"
                                                 "[DriverInfo]\r\n"
                                                 "SubCarTypeID=1\r\n"
                                                 "SubCarTypeName=小车类\r\n"
                                                 "; trailing comment\r\n"
                                                 "\r\n"
                                                 "[Keyboard]\r\n"
                                                 "A=65")); // no final line end
    write(before);
    IniFile ini(path());
    ASSERT_TRUE(ini.WriteString(QStringLiteral("driverinfo"), QStringLiteral("SUBCARTYPENAME"),
                                QStringLiteral("货车类")));
    ASSERT_TRUE(ini.WriteInteger(QStringLiteral("DriverInfo"), QStringLiteral("SubSubID"), 3));
    ASSERT_TRUE(ini.WriteInteger(QStringLiteral("Keyboard"), QStringLiteral("B"), 66));
    ASSERT_TRUE(ini.WriteString(QStringLiteral("新节"), QStringLiteral("键"), QStringLiteral("值")));

    const QByteArray expected = gbk(QStringLiteral("; 学员设置\r\n"
                                                   "[URL]\r\n"
                                                   "HeadURLID = 2   \r\n"
                                                   "\r\n"
                                                   "[DriverInfo]\r\n"
                                                   "SubCarTypeID=1\r\n"
                                                   "SubCarTypeName=货车类\r\n"
                                                   "SubSubID=3\r\n"
                                                   "; trailing comment\r\n"
                                                   "\r\n"
                                                   "[Keyboard]\r\n"
                                                   "A=65\r\n"
                                                   "B=66\r\n"
                                                   "[新节]\r\n"
                                                   "键=值\r\n"));
    EXPECT_EQ(bytes(), expected);
    EXPECT_EQ(IniFile(path()).ReadString(QStringLiteral("DriverInfo"), QStringLiteral("SubCarTypeName"), {}),
              QStringLiteral("货车类"));
}

TEST_F(IniFileTest, WriteCreatesFileAndKeepsUnixLineEnds) {
    EXPECT_TRUE(WritePrivateProfileString(QStringLiteral("DriverInfo"), QStringLiteral("SubSubID"),
                                          QStringLiteral("3"), path()));
    EXPECT_EQ(bytes(), QByteArray("[DriverInfo]\r\nSubSubID=3\r\n"));

    write("[A]\nx=1\n");
    EXPECT_TRUE(
        WritePrivateProfileString(QStringLiteral("A"), QStringLiteral("y"), QStringLiteral("2"), path()));
    EXPECT_EQ(bytes(), QByteArray("[A]\nx=1\ny=2\n"));

    // A last line ending in a bare "\r" still gets a line end before the new section.
    write("[D\nInfo]\r");
    EXPECT_TRUE(WritePrivateProfileString(QStringLiteral("DriverInfo"), QStringLiteral("SubSubID"),
                                          QStringLiteral("3"), path()));
    EXPECT_EQ(GetPrivateProfileInt(QStringLiteral("DriverInfo"), QStringLiteral("SubSubID"), 1, path()), 3);
}

TEST_F(IniFileTest, RefusesEntriesThatWouldBreakTheFile) {
    write("[A]\nx=1\n");
    IniFile ini(path());
    EXPECT_FALSE(ini.WriteString(QStringLiteral("A"), QStringLiteral("x"), QStringLiteral("1\n[B]")));
    EXPECT_FALSE(ini.WriteString(QStringLiteral("A"), QStringLiteral("k=v"), QStringLiteral("1")));
    EXPECT_FALSE(ini.WriteString(QStringLiteral("A]"), QStringLiteral("k"), QStringLiteral("1")));
    EXPECT_FALSE(ini.WriteString(QString(), QStringLiteral("k"), QStringLiteral("1")));
    EXPECT_EQ(bytes(), QByteArray("[A]\nx=1\n"));
}

TEST_F(IniFileTest, UnwritableFolderFailsWithoutHarm) {
    write("[A]\nx=1\n");
    IniFile ini(dir.filePath(QStringLiteral("no/such/folder/Configure.ini")));
    EXPECT_FALSE(ini.WriteString(QStringLiteral("A"), QStringLiteral("x"), QStringLiteral("2")));
}

TEST_F(IniFileTest, SeveralEntriesAreWrittenTogetherOrNotAtAll) {
    write("[DriverInfo]\r\nSubCarTypeID=1\r\n");
    IniFile ini(path());
    ASSERT_TRUE(ini.WriteEntries(QStringLiteral("DriverInfo"),
                                 {{QStringLiteral("SubCarTypeID"), QStringLiteral("2")},
                                  {QStringLiteral("SubCarTypeName"), QStringLiteral("货车类")}}));
    EXPECT_TRUE(ini.ErrorString().isEmpty());
    EXPECT_EQ(bytes(), gbk(QStringLiteral("[DriverInfo]\r\nSubCarTypeID=2\r\nSubCarTypeName=货车类\r\n")));

    // One bad entry refuses the whole write.
    EXPECT_FALSE(
        ini.WriteEntries(QStringLiteral("DriverInfo"), {{QStringLiteral("SubCarTypeID"), QStringLiteral("3")},
                                                        {QStringLiteral("Bad=Key"), QStringLiteral("x")}}));
    EXPECT_FALSE(ini.ErrorString().isEmpty());
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("DriverInfo"), QStringLiteral("SubCarTypeID"), 0), 2);

    // A settings "file" that cannot be replaced (here a folder, which even root cannot overwrite).
    IniFile blocked(dir.filePath(QStringLiteral("blocked.ini")));
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("blocked.ini/x")));
    EXPECT_FALSE(blocked.WriteEntries(QStringLiteral("A"), {{QStringLiteral("x"), QStringLiteral("1")}}));
    EXPECT_FALSE(blocked.ErrorString().isEmpty());
    EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("blocked.ini"))).isDir());
}
