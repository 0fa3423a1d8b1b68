// The learner's folder of an installed program: first start, a later start, and an upgrade of the
// shipped bank that must carry the learner's progress over (or, failing, change nothing).
#include "LearnerData.h"
#include "BankBuilder.h"
#include "LocalDatabase.h"
#include "MemoryRecord.h"
#include "SingleInstance.h"
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

const QString kPassword = QStringLiteral("test-password");

// Questions `ids` (judgement questions of chapter 1) in one small bank.
QString bankWith(std::initializer_list<int> ids) {
    QString text = QStringLiteral("@chapter 1\nmark: 一\nname: 法规\ndesc: 法律法规\n\n"
                                  "@exam 1\nsubject: 1\ncartype: 1\narea: -1\npaper: 1 0 0\n\n");
    for (int id : ids)
        text += QStringLiteral(
                    "@question %1\nchapter: 1\nformat: 判断\nstem: 第%1题，驾驶机动车应当遵守交通信号。\n"
                    "answer: 对\nexplain: 交通信号必须遵守。\n\n")
                    .arg(id);
    return text;
}

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList rows(const QString& db, const QString& sql) {
    TLocalConnection c;
    c.Open(db, kPassword);
    TLocalQuery q;
    q.SQL = sql;
    q.Open(c);
    QStringList out;
    for (; !q.Eof(); q.Next()) {
        QStringList cells;
        for (const QString& n : q.FieldNames())
            cells << q.FieldByName(n).AsString();
        out << cells.join(u'|');
    }
    return out;
}

void exec(const QString& db, const QStringList& sql) {
    TLocalConnection c;
    c.Open(db, kPassword);
    TLocalQuery q;
    for (const QString& s : sql) {
        q.SQL = s;
        q.ExecSQL(c);
    }
}

class LearnerFolder : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        prog = dir.filePath(QStringLiteral("prog/"));
        mine = dir.filePath(QStringLiteral("home/karvello/"));
        QDir().mkpath(prog);
        const QString run = dir.filePath(QStringLiteral("run"));
        QDir().mkpath(run);
        QFile::setPermissions(run, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", run.toLocal8Bit());
        testfiles::WriteConfigureIni(prog, "[URL]\r\nHeadURLID=1\r\n");
        Ship({1001, 1002});
    }
    void Ship(std::initializer_list<int> ids) {
        QFile::remove(prog + QStringLiteral("DriveDB.mdb"));
        BankBuildOptions o;
        o.password = kPassword;
        o.checkExamTotals = false;
        const auto errors = BuildBankFromText(bankWith(ids), prog + QStringLiteral("DriveDB.mdb"), o);
        ASSERT_TRUE(errors.empty()) << FormatBankError(errors.front()).toStdString();
    }
    LearnerFolderOutcome Prepare() { return PrepareLearnerFolder(prog, mine, kPassword); }
    QString Db() const { return mine + QStringLiteral("DriveDB.mdb"); }

    QTemporaryDir dir;
    QString prog, mine;
};

TEST_F(LearnerFolder, FirstStartCopiesLaterStartsKeepTheLearnersFiles) {
    LearnerFolderOutcome r = Prepare();
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_TRUE(r.created);
    EXPECT_EQ(readAll(Db()), readAll(prog + QStringLiteral("DriveDB.mdb")));
    EXPECT_EQ(readAll(mine + QStringLiteral("Configure.ini")),
              readAll(prog + QStringLiteral("Configure.ini")));
    EXPECT_EQ(QFile::permissions(mine) & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions());

    exec(Db(), {QStringLiteral("insert into LastOrderSub values(1001,'对',1)")});
    testfiles::AppendConfigureIni(mine, "[Keyboard]\r\nKeyA=97\r\n");
    const QByteArray db = readAll(Db()), settings = readAll(mine + QStringLiteral("Configure.ini"));

    r = Prepare();
    ASSERT_TRUE(r.ok);
    EXPECT_FALSE(r.created || r.upgraded || r.postponed);
    EXPECT_EQ(readAll(Db()), db);
    EXPECT_EQ(readAll(mine + QStringLiteral("Configure.ini")), settings);
}

TEST_F(LearnerFolder, ANewShippedBankKeepsProgressMarksExclusionsAndOwnTables) {
    ASSERT_TRUE(Prepare().ok);
    exec(Db(), {QStringLiteral("insert into LastOrderSub values(1001,'错',1)"),
                QStringLiteral("insert into LastOrderSub values(1002,'对',1)"),
                QStringLiteral("update Sub set WrongMark=1 where SubID in (1001,1002)"),
                QStringLiteral("delete from FinishedSub"),
                QStringLiteral("insert into FinishedSub values(1001,1,1)"),
                QStringLiteral("insert into FinishedSub values(1002,1,1)"),
                QStringLiteral("create table ExamRecord(Taken text, Score integer)"),
                QStringLiteral("create index ExamRecordTaken on ExamRecord(Taken)"),
                QStringLiteral("insert into ExamRecord values('2026-12-20 20:15',92)")});
    exec(Db(), {CreateMemoryTableSql(),
                QStringLiteral("insert into SubMemory(SubID, Difficulty, Stability, "
                               "LastReview, Reviews) values(1002, 4.5, 12.25, 1798000000, 3)"),
                CreateMemoryLogTableSql(),
                QStringLiteral("insert into MemoryLog(SubID, Answered, Recall, Guess, Known, Stability, "
                               "Elapsed) values(1002, 1798000000, 0.75, 0.5, 1, 4.5, 2)")});
    const QByteArray before = readAll(Db());

    Ship({1001, 1003}); // 1002 dropped, 1003 new
    const LearnerFolderOutcome r = Prepare();
    ASSERT_TRUE(r.ok);
    ASSERT_TRUE(r.upgradeError.isEmpty()) << r.upgradeError.toStdString();
    EXPECT_TRUE(r.upgraded);

    EXPECT_EQ(rows(Db(), QStringLiteral("select SubID, WrongMark from Sub order by SubID")),
              (QStringList{QStringLiteral("1001|1"), QStringLiteral("1003|0")}));
    EXPECT_EQ(rows(Db(), QStringLiteral("select SubID, MyAnswer, SubjectID from LastOrderSub")),
              QStringList{QStringLiteral("1001|错|1")});
    EXPECT_EQ(rows(Db(), QStringLiteral("select SubID from FinishedSub")),
              QStringList{QStringLiteral("1001")});
    EXPECT_EQ(rows(Db(), QStringLiteral("select Taken, Score from ExamRecord")),
              QStringList{QStringLiteral("2026-12-20 20:15|92")});
    EXPECT_EQ(
        rows(Db(), QStringLiteral("select name from sqlite_master where name='ExamRecordTaken'")).size(), 1);
    // The memory of every question answered, a question the new bank dropped included.
    EXPECT_EQ(rows(Db(), QStringLiteral("select SubID, Stability, Reviews from SubMemory")),
              QStringList{QStringLiteral("1002|12.25|3")});
    EXPECT_EQ(rows(Db(), QStringLiteral("select SubID, Recall, Known from MemoryLog")),
              QStringList{QStringLiteral("1002|0.75|1")});
    EXPECT_EQ(readAll(mine + QStringLiteral("DriveDB.mdb.before-upgrade")), before);
    for (const QString& name :
         {QStringLiteral("DriveDB.mdb"), QStringLiteral("DriveDB.mdb.before-upgrade")}) {
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(mine + name).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u) << name.toStdString() << " private";
    }

    // Taken over once: the next start changes nothing.
    const QByteArray after = readAll(Db());
    const LearnerFolderOutcome again = Prepare();
    EXPECT_FALSE(again.upgraded);
    EXPECT_EQ(readAll(Db()), after);
}

// The topic tags are the bank's: an upgrade keeps the new bank's tags; the stars are the learner's.
TEST_F(LearnerFolder, AnUpgradeTakesTheNewBanksTagsAndKeepsTheStars) {
    const auto ship = [this](const QString& tags1001) {
        QFile::remove(prog + QStringLiteral("DriveDB.mdb"));
        QString text = bankWith({1001, 1003});
        text.replace(QStringLiteral("@question 1001\nchapter: 1\n"),
                     QStringLiteral("@question 1001\nchapter: 1\ntags: ") + tags1001 + u'\n');
        BankBuildOptions o;
        o.password = kPassword;
        o.checkExamTotals = false;
        const auto errors = BuildBankFromText(text, prog + QStringLiteral("DriveDB.mdb"), o);
        ASSERT_TRUE(errors.empty()) << FormatBankError(errors.front()).toStdString();
    };
    ship(QStringLiteral("速度"));
    ASSERT_TRUE(Prepare().ok);
    exec(Db(),
         {QStringLiteral("create table SubStar(SubID integer primary key, StarredAt varchar(19) not null)"),
          QStringLiteral("insert into SubStar values(1003,'2027-01-02 08:00:00')")});

    ship(QStringLiteral("距离、记分"));
    const LearnerFolderOutcome r = Prepare();
    ASSERT_TRUE(r.ok);
    ASSERT_TRUE(r.upgraded) << r.upgradeError.toStdString();
    EXPECT_EQ(rows(Db(), QStringLiteral("select SubID, TagID from SubTag order by TagID")),
              (QStringList{QStringLiteral("1001|2"), QStringLiteral("1001|4")}));
    EXPECT_EQ(rows(Db(), QStringLiteral("select TagName from SubTagName order by TagID")),
              (QStringList{QStringLiteral("距离"), QStringLiteral("记分")}));
    EXPECT_EQ(rows(Db(), QStringLiteral("select SubID, StarredAt from SubStar")),
              QStringList{QStringLiteral("1003|2027-01-02 08:00:00")});
}

TEST_F(LearnerFolder, AnUpgradeThatCannotBeDoneChangesNothingAndIsTriedAgain) {
    ASSERT_TRUE(Prepare().ok);
    Ship({1001, 1003});
    {
        // The program is running on the folder (from another session: another runtime folder).
        TFolderLock running(mine);
        ASSERT_EQ(running.TryAcquire(), TInstanceLock::Acquired);
        const QString otherRuntime = dir.filePath(QStringLiteral("run2"));
        QDir().mkpath(otherRuntime);
        qputenv("XDG_RUNTIME_DIR", otherRuntime.toLocal8Bit());
        const QByteArray db = readAll(Db());
        const LearnerFolderOutcome r = Prepare();
        EXPECT_TRUE(r.ok);
        EXPECT_TRUE(r.postponed);
        EXPECT_EQ(readAll(Db()), db);
    }
    // A damaged learner database: kept as it is, no half-made file left, tried again next time.
    QFile f(Db());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(4096, '\x5a'));
    f.close();
    const QByteArray damaged = readAll(Db());
    LearnerFolderOutcome r = Prepare();
    EXPECT_TRUE(r.ok);
    EXPECT_FALSE(r.upgradeError.isEmpty());
    EXPECT_FALSE(r.upgraded);
    EXPECT_EQ(readAll(Db()), damaged);
    EXPECT_EQ(QDir(mine).entryList({QStringLiteral("*upgrade-*")}, QDir::Files | QDir::Hidden),
              QStringList());
    r = Prepare();
    EXPECT_FALSE(r.upgradeError.isEmpty()) << "tried again";
}

TEST(LearnerFolderPlace, FollowsXdgDataHomeElseTheHome) {
    const QByteArray home = qgetenv("HOME"), data = qgetenv("XDG_DATA_HOME");
    qputenv("HOME", "/home/learner");
    qputenv("XDG_DATA_HOME", "/data/learner");
    EXPECT_EQ(DefaultLearnerFolder(), QStringLiteral("/data/learner/karvello/"));
    qputenv("XDG_DATA_HOME", "relative/data"); // not absolute: ignored
    EXPECT_EQ(DefaultLearnerFolder(), QStringLiteral("/home/learner/.local/share/karvello/"));
    qunsetenv("XDG_DATA_HOME");
    qunsetenv("HOME");
    EXPECT_EQ(DefaultLearnerFolder(), QString());
    qputenv("HOME", home);
    if (!data.isEmpty()) qputenv("XDG_DATA_HOME", data);
}

// A kill in the middle of an upgrade leaves its unfinished copy behind: the next start removes it,
// under the folder's lock, and does the upgrade.
TEST_F(LearnerFolder, CopiesOfAnInterruptedUpgradeAreRemovedAtTheNextStart) {
    ASSERT_TRUE(Prepare().ok);
    Ship({1001, 1003});
    for (const char* name : {"DriveDB.mdb.upgrade-a1B2c3", "DriveDB.mdb.upgrade-Zz9Yy8"}) {
        QFile f(mine + QLatin1String(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("half a bank");
    }
    const LearnerFolderOutcome r = Prepare();
    EXPECT_TRUE(r.upgraded);
    EXPECT_EQ(QDir(mine).entryList({QStringLiteral("*upgrade-*")}, QDir::Files | QDir::Hidden),
              QStringList());
}

} // namespace
