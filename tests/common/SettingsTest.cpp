// Section DriverInfo and URL of Configure.ini, and the caption built from them.
#include "Settings.h"
#include "Deployment.h"
#include "IniFile.h"
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QString kHead = QStringLiteral("Vorlenta2013标准版V5.07  （");

class SettingsTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path() const { return dir.filePath(QStringLiteral("Configure.ini")); }
    void write(const QString& text) const { testfiles::WriteFile(path(), testfiles::Gbk(text)); }
};

} // namespace

TEST_F(SettingsTest, CaptionForDriverInfoSections) {
    struct Row {
        const char* name;
        QString section;
        QString caption;
    } rows[] = {
        {"small cars, subject one",
         QStringLiteral(
             "SubSubID=1\nSubAreaName=北京市\nSubCarTypeName=小车类\nSubCarTypeDesc=C1/C2/C3/C4/C5"),
         kHead + QStringLiteral("小车类C1/C2/C3/C4/C5）【北京市】【科目一】")},
        {"empty region", QStringLiteral("SubCarTypeName=小车类\nSubCarTypeDesc=C1/C2/C3/C4/C5"),
         kHead + QStringLiteral("小车类C1/C2/C3/C4/C5）【】【科目一】")},
        {"trucks, subject four",
         QStringLiteral(
             "SubSubID=3\nSubCarTypeID=2\nSubCarTypeName=货车类\nSubCarTypeDesc=B2/A2\nSubAreaName=上海市"),
         kHead + QStringLiteral("货车类B2/A2）【上海市】【科目四】")},
        {"subject 2 counts as four", QStringLiteral("SubSubID=2"),
         kHead + QStringLiteral("）【】【科目四】")},
        {"subject 0 counts as four", QStringLiteral("SubSubID=0"),
         kHead + QStringLiteral("）【】【科目四】")},
        {"subject with blanks and sign", QStringLiteral("SubSubID=  +1  "),
         kHead + QStringLiteral("）【】【科目一】")},
        {"non-numeric subject is the default", QStringLiteral("SubSubID=一"),
         kHead + QStringLiteral("）【】【科目一】")},
        {"buses", QStringLiteral("SubSubID=1\nSubCarTypeName=客车类\nSubCarTypeDesc=A1/A3/B1"),
         kHead + QStringLiteral("客车类A1/A3/B1）【】【科目一】")},
        {"no section", QString(), kHead + QStringLiteral("）【】【科目一】")},
    };
    for (const Row& r : rows) {
        write(r.section.isNull() ? QStringLiteral("[URL]\nHeadURLID=2\n")
                                 : QStringLiteral("[DriverInfo]\n") + r.section + u'\n');
        EXPECT_EQ(DriverInfoCaption(ReadDriverInfoFrom(path())), r.caption) << r.name;
    }
}

TEST_F(SettingsTest, DriverInfoFieldsAndDefaults) {
    write(QStringLiteral("[DriverInfo]\nName=张三\nID=110\nSubSubID=3\nSubAreaID=3abc\nSubAreaName=北京市\n"
                         "SubCarTypeID=abc\nSubCarTypeName=小车类\nSubCarTypeDesc=C1/C2/C3/C4/C5\n"));
    TDriverInfoRecord d = ReadDriverInfoFrom(path());
    EXPECT_EQ(d.Name, QStringLiteral("张三"));
    EXPECT_EQ(d.ID, QStringLiteral("110"));
    EXPECT_EQ(d.SubSubID, 3);
    EXPECT_EQ(d.SubAreaID, 1);    // "3abc" is no integer: the default
    EXPECT_EQ(d.SubCarTypeID, 1); // not a number: the default
    EXPECT_EQ(d.SubCarTypeDesc, QStringLiteral("C1/C2/C3/C4/C5"));

    TDriverInfoRecord none = ReadDriverInfoFrom(dir.filePath(QStringLiteral("missing.ini")));
    EXPECT_EQ(none.SubSubID, 1);
    EXPECT_EQ(none.SubAreaID, 1);
    EXPECT_EQ(none.SubCarTypeID, 1);
    EXPECT_TRUE(none.Name.isEmpty() && none.SubAreaName.isEmpty() && none.SubCarTypeName.isEmpty());
}

// Read again while the program runs: a file that is gone or cannot be read keeps the bank in force.
TEST_F(SettingsTest, AFailedRereadKeepsTheBankInForce) {
    TDriverInfoRecord inForce;
    inForce.SubSubID = 3;
    inForce.SubCarTypeID = 2;
    inForce.SubCarTypeName = QStringLiteral("货车类");
    write(QStringLiteral("[DriverInfo]\nSubSubID=1\nSubCarTypeID=3\nSubCarTypeName=客车类\n"));
    EXPECT_EQ(RereadDriverInfo(path(), inForce).SubCarTypeName, QStringLiteral("客车类")) << "readable";
    ASSERT_TRUE(QFile::remove(path()));
    const TDriverInfoRecord gone = RereadDriverInfo(path(), inForce);
    EXPECT_EQ(gone.SubSubID, 3);
    EXPECT_EQ(gone.SubCarTypeName, QStringLiteral("货车类"));
    ASSERT_TRUE(QDir().mkdir(path())); // no file to read
    EXPECT_EQ(RereadDriverInfo(path(), inForce).SubCarTypeID, 2);
}

TEST_F(SettingsTest, WritingAClassChangesTheCaptionAtOnce) {
    write(QStringLiteral(
        "[DriverInfo]\nSubCarTypeID=1\nSubCarTypeName=小车类\nSubCarTypeDesc=C1/C2/C3/C4/C5\n"));
    ASSERT_TRUE(WritePrivateProfileString(QStringLiteral("DriverInfo"), QStringLiteral("SubCarTypeName"),
                                          QStringLiteral("客车类"), path()));
    ASSERT_TRUE(WritePrivateProfileString(QStringLiteral("DriverInfo"), QStringLiteral("SubCarTypeDesc"),
                                          QStringLiteral("A1/A3/B1"), path()));
    EXPECT_EQ(DriverInfoCaption(ReadDriverInfoFrom(path())),
              kHead + QStringLiteral("客车类A1/A3/B1）【】【科目一】"));
}

TEST_F(SettingsTest, PaneAddresses) {
    DeploymentSettings dep;
    dep.bannerBase = QStringLiteral("http://banner.example/");
    dep.siteHost = QStringLiteral("www.example");
    write(QStringLiteral("[URL]\nHeadURLID=12\nMainPageURLID=x\n"));
    TURLInfoRecord u = ReadUrlInfoFrom(path(), dep);
    EXPECT_EQ(u.HeadURL, QStringLiteral("http://banner.example/top/12/"));
    EXPECT_EQ(u.MainPageURL, QStringLiteral("http://banner.example/mini/1/"));
    EXPECT_EQ(u.SiteHost, QStringLiteral("www.example"));
}

TEST_F(SettingsTest, FileNameIgnoresCase) {
    QFile f(dir.filePath(QStringLiteral("configure.INI")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[DriverInfo]\nSubSubID=3\n");
    f.close();
    EXPECT_EQ(SettingsFilePath(dir.path()), dir.filePath(QStringLiteral("configure.INI")));
    EXPECT_EQ(ReadDriverInfoFrom(SettingsFilePath(dir.path())).SubSubID, 3);
}

TEST_F(SettingsTest, DeploymentFileReadByTheProgramsOwnRules) {
    // A comma, a semicolon, other case in the names: the value stays whole.
    write(QStringLiteral("; deployment\n[database]\npassword = a,b;c=d \n[SERVER]\nport=2113x\n"
                         "ConnectTimeoutMs=-5\nHOST=\n[Web]\nBannerBase=http://b.example\n"));
    const DeploymentSettings d = ReadDeploymentSettings(path());
    const DeploymentSettings shipped;
    EXPECT_EQ(d.databasePassword, QStringLiteral("a,b;c=d"));
    EXPECT_EQ(d.serverPort, shipped.serverPort) << "not a number";
    EXPECT_EQ(d.serverConnectTimeoutMs, shipped.serverConnectTimeoutMs);
    EXPECT_EQ(d.serverHost, shipped.serverHost) << "empty";
    EXPECT_EQ(d.bannerBase, QStringLiteral("http://b.example/"));
    EXPECT_EQ(d.siteHost, shipped.siteHost) << "missing";

    // A missing or damaged file runs as shipped; the shipped file and the built-in values agree.
    const DeploymentSettings none = ReadDeploymentSettings(dir.filePath(QStringLiteral("none.ini")));
    EXPECT_EQ(none.databasePassword, shipped.databasePassword);
    {
        QFile f(path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("\x00\xff\xfe[[[\n=\n", 10));
    }
    EXPECT_EQ(ReadDeploymentSettings(path()).databasePassword, shipped.databasePassword);
    const DeploymentSettings file = ReadDeploymentSettings(QStringLiteral(KV_SHIPPED_DEPLOYMENT_INI));
    EXPECT_EQ(file.databasePassword, shipped.databasePassword);
    EXPECT_EQ(file.serverHost, shipped.serverHost);
    EXPECT_EQ(file.serverPort, shipped.serverPort);
    EXPECT_EQ(file.serverConnectTimeoutMs, shipped.serverConnectTimeoutMs);
    EXPECT_EQ(file.bannerBase, shipped.bannerBase);
    EXPECT_EQ(file.siteHost, shipped.siteHost);
}
