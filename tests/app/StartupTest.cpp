// The built program started as a learner would: database failures, a second instance, damaged
// settings files.
#include "ProgramRun.h"
#include "TestFiles.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <random>
#include <sqlcipher/sqlite3.h>
#include <vector>

#include "TestBank.h"

namespace {

const QString kDataModuleBox = QStringLiteral("信息|information|本地数据库连接失败，请重新完整安装本系统！");
const QString kStartBox = QStringLiteral("信息|error|本地连接失败，请检查文件是否丢失！");
const QString kRunningBox = QStringLiteral("信息|information|程序已在运行中！");
const QString kCaptionHead = QStringLiteral("Vorlenta2013标准版V5.07  （");

QByteArray fileHash(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return "missing";
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

bool makePlainSqlite(const QString& path) {
    sqlite3* db = nullptr;
    if (sqlite3_open(QFile::encodeName(path).constData(), &db) != SQLITE_OK) return false;
    bool ok = sqlite3_exec(db,
                           "create table Sub (SubID integer); create table Chapter (ChapterID integer);"
                           "create table ExamInfo (ChapterID integer);",
                           nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

} // namespace

TEST(Startup, UnusableDatabaseShowsBothMessagesAndNoWindow) {
    enum Kind { Missing, Empty, PlainSqlite, RandomBytes, WrongPassword };
    const std::pair<const char*, Kind> cases[] = {{"missing", Missing},
                                                  {"empty", Empty},
                                                  {"plain SQLite", PlainSqlite},
                                                  {"random bytes", RandomBytes},
                                                  {"wrong password", WrongPassword}};
    for (const auto& [name, kind] : cases) {
        SCOPED_TRACE(name);
        ProgramCopy prog;
        ASSERT_TRUE(prog.ok());
        const QString db = prog.file(QStringLiteral("DriveDB.mdb"));
        switch (kind) {
        case Missing:
            break;
        case Empty:
            writeFile(db, QByteArray());
            break;
        case PlainSqlite:
            ASSERT_TRUE(makePlainSqlite(db));
            break;
        case RandomBytes: {
            std::mt19937 gen(7);
            QByteArray junk(64 * 1024, '\0');
            for (char& c : junk)
                c = static_cast<char>(gen() & 0xff);
            writeFile(db, junk);
            break;
        }
        case WrongPassword:
            ASSERT_TRUE(testbank::MakeStartableBank(db, QStringLiteral("not-the-password")));
            break;
        }
        const QByteArray before = fileHash(db);

        auto p = prog.start();
        RunResult r = Finish(*p);
        ASSERT_TRUE(r.finished);
        EXPECT_FALSE(r.crashed);
        EXPECT_NE(r.exitCode, 0);
        EXPECT_FALSE(r.shown());
        EXPECT_EQ(prog.boxes(), (QStringList{kDataModuleBox, kStartBox}));
        EXPECT_EQ(fileHash(db), before);
    }
}

TEST(Startup, GoodDatabaseShowsTheWindowWithoutMessages) {
    ProgramCopy prog;
    ASSERT_TRUE(prog.ok() && prog.addGoodDatabase());
    auto p = prog.start();
    RunResult r = Finish(*p);
    ASSERT_TRUE(r.finished);
    EXPECT_FALSE(r.crashed);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(r.shown());
    EXPECT_EQ(r.caption(), kCaptionHead + QStringLiteral("小车类C1/C2/C3/C4/C5）【北京市】【科目一】"));
    EXPECT_TRUE(prog.boxes().isEmpty());
}

TEST(Startup, SecondInstanceIsRefusedAndKilledInstanceDoesNotBlock) {
    ProgramCopy prog;
    ASSERT_TRUE(prog.ok() && prog.addGoodDatabase());
    auto first = prog.start(QStringLiteral("report"));
    QString out;
    ASSERT_TRUE(WaitShown(*first, out));

    auto second = prog.start(QStringLiteral("report"));
    RunResult r = Finish(*second);
    ASSERT_TRUE(r.finished);
    EXPECT_FALSE(r.crashed);
    EXPECT_FALSE(r.shown());
    EXPECT_EQ(prog.boxes(), QStringList{kRunningBox});
    EXPECT_EQ(first->state(), QProcess::Running); // the first is not disturbed

    first->kill(); // leaves its lock file behind
    first->waitForFinished(10000);
    auto third = prog.start();
    RunResult r3 = Finish(*third);
    EXPECT_TRUE(r3.shown());
    EXPECT_EQ(prog.boxes().size(), 1);
}

TEST(Startup, OfInstancesStartedTogetherExactlyOneRuns) {
    ProgramCopy prog;
    ASSERT_TRUE(prog.ok() && prog.addGoodDatabase());
    std::vector<std::unique_ptr<QProcess>> ps;
    for (int i = 0; i < 3; ++i)
        ps.push_back(prog.start(QStringLiteral("report")));
    for (auto& p : ps)
        ASSERT_TRUE(p->waitForStarted(10000));
    int running = 0, refused = 0;
    std::unique_ptr<QProcess>* winner = nullptr;
    for (auto& p : ps) {
        QString out;
        if (WaitShown(*p, out)) {
            ++running;
            winner = &p;
        } else {
            RunResult r = Finish(*p);
            EXPECT_FALSE(r.crashed);
            ++refused;
        }
    }
    EXPECT_EQ(running, 1);
    EXPECT_EQ(refused, 2);
    EXPECT_EQ(prog.boxes(), (QStringList{kRunningBox, kRunningBox}));
    if (winner) {
        (*winner)->kill();
        (*winner)->waitForFinished(10000);
    }
}

TEST(Startup, OneWindowWhateverTheTemporaryFolderSays) {
    ProgramCopy prog;
    ASSERT_TRUE(prog.ok() && prog.addGoodDatabase());
    // No runtime folder in the environment, and each start with a temporary folder of its own.
    prog.setEnv(QStringLiteral("XDG_RUNTIME_DIR"), QString());
    QTemporaryDir temps;
    std::vector<std::unique_ptr<QProcess>> ps;
    for (int i = 0; i < 4; ++i) {
        const QString tmp = temps.filePath(QString::number(i));
        ASSERT_TRUE(QDir().mkpath(tmp));
        prog.setEnv(QStringLiteral("TMPDIR"), tmp);
        ps.push_back(prog.start(QStringLiteral("report")));
    }
    int running = 0;
    for (auto& p : ps) {
        QString out;
        if (WaitShown(*p, out)) {
            ++running;
            p->kill();
            p->waitForFinished(10000);
        } else {
            EXPECT_FALSE(Finish(*p).crashed);
        }
    }
    EXPECT_EQ(running, 1);
    EXPECT_EQ(prog.boxes(), (QStringList{kRunningBox, kRunningBox, kRunningBox}));
}

TEST(Startup, NoInstanceLockMeansNoWindow) {
    ProgramCopy prog;
    ASSERT_TRUE(prog.ok() && prog.addGoodDatabase());
    // Neither a runtime folder nor a home in which one could be made.
    prog.setEnv(QStringLiteral("XDG_RUNTIME_DIR"), QString());
    writeFile(prog.homeFolder() + QStringLiteral("/.karvello-runtime"), "planted");
    RunResult r = Finish(*prog.start());
    ASSERT_TRUE(r.finished);
    EXPECT_FALSE(r.shown());
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(prog.boxes(),
              QStringList{QStringLiteral(
                  "信息|error|无法确认程序是否已在运行（用户运行文件夹不可用），程序不能启动。")});
}

// A second run of the user on the same program folder, from another session (another runtime
// folder): the data folder's lock turns it away.
TEST(Startup, OneWindowPerDataFolderWhateverTheRuntimeFolder) {
    ProgramCopy prog;
    ASSERT_TRUE(prog.ok() && prog.addGoodDatabase());
    auto first = prog.start(QStringLiteral("report"));
    QString out;
    ASSERT_TRUE(WaitShown(*first, out));
    QTemporaryDir otherRuntime;
    prog.setEnv(QStringLiteral("XDG_RUNTIME_DIR"), otherRuntime.path());
    RunResult r = Finish(*prog.start(QStringLiteral("report")));
    ASSERT_TRUE(r.finished);
    EXPECT_FALSE(r.shown());
    EXPECT_EQ(prog.boxes(), QStringList{kRunningBox});
    first->kill();
    first->waitForFinished(10000);
}

// A pack or the cipher missing, cut short or replaced by another library: refused at start with a
// box naming it, never a process that disappears at the first page that needs it.
TEST(Startup, ABrokenLibraryIsRefusedAtStartByName) {
    const struct {
        const char* name;
        const char* library;
        std::function<void(const ProgramCopy&)> breakIt;
        const char* why;
    } cases[] = {
        {"replaced by another pack", "libRoadMarkerPack.so",
         [](const ProgramCopy& p) {
             QFile::remove(p.file(QStringLiteral("libRoadMarkerPack.so")));
             QFile::copy(p.file(QStringLiteral("libLawPagePack.so")),
                         p.file(QStringLiteral("libRoadMarkerPack.so")));
         },
         "缺少函数 LoadRoadMarkerPack"},
        {"cut short", "libQuestionArtPack1.so",
         [](const ProgramCopy& p) { QFile(p.file(QStringLiteral("libQuestionArtPack1.so"))).resize(150000); },
         "文件不完整（被截断）"},
        {"missing", "libFieldCipher.so",
         [](const ProgramCopy& p) { QFile::remove(p.file(QStringLiteral("libFieldCipher.so"))); },
         "文件不存在"},
        {"not a library", "libCoreMediaPack.so",
         [](const ProgramCopy& p) {
             writeFile(p.file(QStringLiteral("libCoreMediaPack.so")), "#!/bin/sh\n");
         },
         "不是程序库（没有 ELF 文件头）"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ProgramCopy prog;
        ASSERT_TRUE(prog.ok() && prog.addGoodDatabase());
        c.breakIt(prog);
        RunResult r = Finish(*prog.start());
        ASSERT_TRUE(r.finished);
        EXPECT_FALSE(r.crashed);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_FALSE(r.shown());
        EXPECT_EQ(
            prog.boxes(),
            QStringList{QStringLiteral("信息|error|本系统的程序库不能使用（%1：%2），请重新完整安装本系统！")
                            .arg(QLatin1String(c.library), QString::fromUtf8(c.why))});
    }
}

// An installed program's own database that cannot be opened: which file and why, no call for a
// reinstall, and the copy the last upgrade kept offered in its place.
TEST(Startup, AnUnreadableLearnersDatabaseIsNamedAndTheKeptCopyOffered) {
    for (const bool kept : {false, true}) {
        SCOPED_TRACE(kept ? "with the upgrade's copy" : "without a copy");
        ProgramCopy prog;
        ASSERT_TRUE(prog.ok() && prog.addGoodDatabase());
        QTemporaryDir mine;
        const QString db = mine.filePath(QStringLiteral("DriveDB.mdb"));
        writeFile(db, QByteArray(8192, 'Z'));
        if (kept) {
            ASSERT_TRUE(QFile::copy(prog.file(QStringLiteral("DriveDB.mdb")),
                                    mine.filePath(QStringLiteral("DriveDB.mdb.before-upgrade"))));
        }
        prog.setEnv(QStringLiteral("KARVELLO_DATA_DIR"), mine.path());
        RunResult r = Finish(*prog.start());
        ASSERT_TRUE(r.finished);
        const QStringList boxes = prog.boxes();
        ASSERT_EQ(boxes.size(), 1) << boxes.join(u'\n').toStdString();
        EXPECT_TRUE(boxes[0].contains(db));
        EXPECT_TRUE(boxes[0].contains(QStringLiteral("文件已损坏")));
        EXPECT_FALSE(boxes[0].contains(QStringLiteral("请重新完整安装")));
        if (kept) {
            EXPECT_TRUE(boxes[0].startsWith(QStringLiteral("信息|question|")));
            EXPECT_TRUE(r.shown()) << "the kept copy opened";
            EXPECT_EQ(fileHash(db), fileHash(prog.file(QStringLiteral("DriveDB.mdb"))));
            EXPECT_EQ(QFile(mine.filePath(QStringLiteral("DriveDB.mdb.unreadable"))).size(), 8192);
        } else {
            EXPECT_TRUE(boxes[0].startsWith(QStringLiteral("信息|error|")));
            EXPECT_EQ(r.exitCode, 1);
            EXPECT_FALSE(r.shown());
        }
    }
}

TEST(Startup, DamagedSettingsFileGivesDefaults) {
    QStringEncoder gbk("GBK");
    QByteArray garbage;
    std::mt19937 gen(11);
    for (int i = 0; i < 20000; ++i)
        garbage.append(static_cast<char>(gen() & 0xff));
    const QByteArray longLine = "[DriverInfo]\nSubAreaName=" + QByteArray(100 * 1024, 'x') + "\nSubSubID=3\n";
    const QString defaults = kCaptionHead + QStringLiteral("）【】【科目一】");
    struct Row {
        const char* name;
        QByteArray bytes;
        QString caption;
    } rows[] = {
        {"binary garbage", garbage, defaults},
        {"invalid GBK bytes", QByteArray("[DriverInfo]\nSubCarTypeName=\x81\x20\xFF\nSubSubID=3\n"),
         kCaptionHead + QStringDecoder("GBK").decode(QByteArray("\x81\x20\xFF")) +
             QStringLiteral("）【】【科目四】")},
        {"100 kB line", longLine,
         kCaptionHead + QStringLiteral("）【") + QString(2047, u'x') + QStringLiteral("】【科目四】")},
        {"duplicate keys",
         gbk.encode(QStringLiteral(
             "[DriverInfo]\nSubAreaName=北京市\nSubAreaName=上海市\nSubSubID=3\nSubSubID=1\n")),
         kCaptionHead + QStringLiteral("）【北京市】【科目四】")},
        {"keys before any section", gbk.encode(QStringLiteral("SubSubID=3\nSubAreaName=北京市\n[URL]\n")),
         defaults},
        {"number with blanks and a sign", QByteArray("[DriverInfo]\nSubSubID=  +3  \n"),
         kCaptionHead + QStringLiteral("）【】【科目四】")},
        {"number that is no number", QByteArray("[DriverInfo]\nSubSubID=three\n"), defaults},
        {"empty file", QByteArray(), defaults},
    };
    ProgramCopy prog;
    ASSERT_TRUE(prog.ok() && prog.addGoodDatabase());
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        testfiles::WriteConfigureIni(prog.folder(), row.bytes);
        auto p = prog.start();
        RunResult r = Finish(*p);
        ASSERT_TRUE(r.finished);
        EXPECT_FALSE(r.crashed);
        EXPECT_TRUE(r.shown());
        EXPECT_EQ(r.caption(), row.caption);
    }
    QFile::remove(prog.file(QStringLiteral("Configure.ini")));
    auto p = prog.start();
    EXPECT_EQ(Finish(*p).caption(), defaults) << "missing file";
    EXPECT_TRUE(prog.boxes().isEmpty());
}
