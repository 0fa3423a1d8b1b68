// The learner's progress in one file: saved from one learner's database, restored into another's
// (the same or a newer bank), refused when foreign or damaged, all or nothing; and one bank's
// progress cleared.
#include "ProgressFile.h"
#include "BankBuilder.h"
#include "LocalDatabase.h"
#include "MemoryRecord.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace {

const QString kPassword = QStringLiteral("test-password");

// Questions of subject one (chapter 1) and subject four (subject 3 in the bank, chapter 2).
QString bankWith(std::initializer_list<int> one, std::initializer_list<int> four = {}) {
    QString text = QStringLiteral("@chapter 1\nmark: 一\nname: 法规\ndesc: 法律法规\n\n"
                                  "@exam 1\nsubject: 1\ncartype: 1\narea: -1\npaper: 1 0 0\n\n");
    if (four.size() > 0)
        text += QStringLiteral("@chapter 2\nmark: 二\nname: 文明驾驶\ndesc: 安全文明驾驶\n\n"
                               "@exam 2\nsubject: 3\ncartype: 1\narea: -1\npaper: 1 0 0\n\n");
    const auto add = [&text](int id, int chapter) {
        text += QStringLiteral(
                    "@question %1\nchapter: %2\nformat: 判断\nstem: 第%1题，驾驶机动车应当遵守交通信号。\n"
                    "answer: 对\nexplain: 交通信号必须遵守。\n\n")
                    .arg(id)
                    .arg(chapter);
    };
    for (int id : one)
        add(id, 1);
    for (int id : four)
        add(id, 2);
    return text;
}

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// A learner's folder: a database of the given bank and a settings file.
struct Learner {
    explicit Learner(const QString& folder, const QString& bank) {
        QDir().mkpath(folder);
        files = {folder + QStringLiteral("/DriveDB.mdb"), folder + QStringLiteral("/Configure.ini"),
                 kPassword};
        BankBuildOptions o;
        o.password = kPassword;
        o.checkExamTotals = false;
        const auto errors = BuildBankFromText(bank, files.database, o);
        EXPECT_TRUE(errors.empty()) << FormatBankError(errors.front()).toStdString();
        writeAll(files.settings,
                 "[URL]\r\nHeadURLID=1\r\n\r\n[DriverInfo]\r\nSubSubID=1\r\nSubCarTypeID=1\r\n"
                 "\r\n[Keyboard]\r\nA=7\r\nNext=1\r\n");
    }
    void Exec(const QStringList& sql) const {
        TLocalConnection c;
        c.Open(files.database, kPassword);
        TLocalQuery q;
        for (const QString& s : sql) {
            q.SQL = s;
            q.ExecSQL(c);
        }
    }
    QStringList Rows(const QString& sql) const {
        TLocalConnection c;
        c.Open(files.database, kPassword);
        TLocalQuery q;
        q.SQL = sql;
        q.Open(c);
        QStringList out;
        for (; !q.Eof(); q.Next()) {
            QStringList cells;
            for (int i = 0; i < static_cast<int>(q.FieldNames().size()); ++i)
                cells << (q.FieldAt(i).IsNull() ? QStringLiteral("null") : q.FieldAt(i).AsString());
            out << cells.join(u'|');
        }
        return out;
    }
    // Everything a restore may change, as bytes.
    QByteArray State() const { return readAll(files.database) + readAll(files.settings); }
    TLearnerFiles files;
};

// A learner who has practised: wrong marks, sequential answers, an excluded question, the book and
// one exam, a bank choice and keys of their own.
void practise(const Learner& l) {
    l.Exec(
        {QStringLiteral("update Sub set WrongMark=1 where SubID in (1001,1003)"),
         QStringLiteral("insert into LastOrderSub values(1001,'错',1)"),
         QStringLiteral("insert into LastOrderSub values(1002,'对',1)"),
         QStringLiteral("insert into LastOrderSub values(1003,null,1)"),
         QStringLiteral("insert into FinishedSub values(1002,1,1)"),
         QStringLiteral(
             "create table SubRecord(SubID integer primary key, RightCount integer not null default 0, "
             "WrongCount integer not null default 0, Streak integer not null default 0, Book integer "
             "not null default 0 check (Book in (0, 1, 2, 3)), LastAnswered text)"),
         QStringLiteral("insert into SubRecord values(1001,0,2,0,1,'2026-12-01T10:00:00')"),
         QStringLiteral("insert into SubRecord values(1003,1,1,1,2,'2026-12-01T10:01:00')"),
         QStringLiteral("create table ExamRecord(ExamID integer primary key, Taken text not null, SubjectID "
                        "integer not null, CarTypeSubID integer not null, AreaSubID integer not null, Score "
                        "integer not null, Passed integer not null, SecondsUsed integer not null, Unanswered "
                        "integer not null, TimedOut integer not null default 0)"),
         QStringLiteral("insert into ExamRecord values(1,'2026-12-02T09:00:00',1,1,1,92,1,1800,0,0)"),
         QStringLiteral("create table ExamRecordChapter(ExamID integer not null, ChapterID integer not null, "
                        "LostPoints integer not null, primary key (ExamID, ChapterID))"),
         QStringLiteral("insert into ExamRecordChapter values(1,1,8)"), CreateMemoryTableSql(),
         QStringLiteral("insert into SubMemory(SubID,Difficulty,Stability,LastReview,Reviews) "
                        "values(1001,5.5,3.25,1796000000,4)"),
         QStringLiteral("insert into SubMemory(SubID,Difficulty,Stability,LastReview,Reviews) "
                        "values(1003,4,1,1796000000,1)"),
         CreateMemoryLogTableSql(),
         QStringLiteral("insert into MemoryLog(SubID,Answered,Recall,Guess,Known,Stability,Elapsed) "
                        "values(1001,1796000000,0.8,0.5,0,3.25,4)"),
         QStringLiteral("insert into MemoryLog(SubID,Answered,Recall,Guess,Known,Stability,Elapsed) "
                        "values(1003,1796000000,0.9,0.25,1,1,2)")});
    writeAll(l.files.settings, "[URL]\r\nHeadURLID=3\r\n\r\n[DriverInfo]\r\nSubSubID=4\r\nSubCarTypeID=2\r\n"
                               "\r\n[Keyboard]\r\nA=65\r\nNext=39\r\n");
}

class Progress : public ::testing::Test {
protected:
    QString Path(const QString& name) const { return dir.filePath(name); }
    QTemporaryDir dir;
};

TEST_F(Progress, TakenToAnotherLearnerWithANewerBankMatchedBySubID) {
    const Learner one(Path(QStringLiteral("one")), bankWith({1001, 1002, 1003}));
    practise(one);
    const QString file = Path(QStringLiteral("进度.karvello"));
    const TProgressOutcome saved = ExportProgress(one.files, file);
    ASSERT_TRUE(saved.ok) << saved.message.toStdString();

    // The newer edition keeps 1001 and 1002, drops 1003 and adds 9001.
    const Learner two(Path(QStringLiteral("two")), bankWith({1001, 1002, 9001}));
    const TProgressOutcome restored = ImportProgress(file, two.files);
    ASSERT_TRUE(restored.ok) << restored.message.toStdString();
    EXPECT_EQ(restored.message, QStringLiteral("学习进度已恢复：错题 1 道，考试记录 1 次。"
                                               "有 5 条记录所属的题目不在当前题库中，没有恢复。"));

    EXPECT_EQ(two.Rows(QStringLiteral("select SubID from Sub where WrongMark=1")), QStringList{"1001"});
    EXPECT_EQ(two.Rows(QStringLiteral("select * from LastOrderSub order by SubID")),
              (QStringList{"1001|错|1", "1002|对|1"}));
    EXPECT_EQ(two.Rows(QStringLiteral("select * from FinishedSub")), QStringList{"1002|1|1"});
    EXPECT_EQ(two.Rows(QStringLiteral("select * from SubRecord")),
              QStringList{"1001|0|2|0|1|2026-12-01T10:00:00"});
    EXPECT_EQ(two.Rows(QStringLiteral("select * from ExamRecord")),
              QStringList{"1|2026-12-02T09:00:00|1|1|1|92|1|1800|0|0"});
    EXPECT_EQ(two.Rows(QStringLiteral("select * from ExamRecordChapter")), QStringList{"1|1|8"});
    EXPECT_EQ(two.Rows(QStringLiteral("select SubID, Difficulty, Stability, Reviews from SubMemory")),
              QStringList{"1001|5.5|3.25|4"})
        << "the memory of each question moves with it";
    EXPECT_EQ(two.Rows(QStringLiteral("select SubID, Recall, Known from MemoryLog")),
              QStringList{"1001|0.8|0"})
        << "and its answers in the log";
    EXPECT_EQ(two.Rows(QStringLiteral("select count(*) from Sub")), QStringList{"3"})
        << "the bank is the new one";
    // Integers stay integers: the exam record's score compares as a number.
    EXPECT_EQ(two.Rows(QStringLiteral("select typeof(Score) from ExamRecord")), QStringList{"integer"});

    const QString settings = QString::fromLatin1(readAll(two.files.settings));
    EXPECT_TRUE(settings.contains(QStringLiteral("SubSubID=4")) &&
                settings.contains(QStringLiteral("A=65")) && settings.contains(QStringLiteral("Next=39")))
        << settings.toStdString();
    EXPECT_TRUE(settings.contains(QStringLiteral("HeadURLID=1"))) << "only the bank choice and keys move";

    // Restored into the same bank, everything comes back.
    const Learner again(Path(QStringLiteral("again")), bankWith({1001, 1002, 1003}));
    ASSERT_TRUE(ImportProgress(file, again.files).ok);
    EXPECT_EQ(again.Rows(QStringLiteral("select SubID from Sub where WrongMark=1 order by SubID")),
              (QStringList{"1001", "1003"}));
    EXPECT_EQ(again.Rows(QStringLiteral("select count(*) from LastOrderSub")), QStringList{"3"});
}

// The starred questions (收藏) move with the progress, matched by SubID like the rest.
TEST_F(Progress, StarsAreSavedAndRestored) {
    const Learner one(Path(QStringLiteral("one")), bankWith({1001, 1002, 1003}));
    one.Exec(
        {QStringLiteral("create table SubStar(SubID integer primary key, StarredAt varchar(19) not null)"),
         QStringLiteral("insert into SubStar values(1002,'2027-01-03 20:00:00')"),
         QStringLiteral("insert into SubStar values(1003,'2027-01-03 20:01:00')")});
    const QString file = Path(QStringLiteral("stars.karvello"));
    ASSERT_TRUE(ExportProgress(one.files, file).ok);
    const Learner two(Path(QStringLiteral("two")), bankWith({1001, 1002}));
    const TProgressOutcome restored = ImportProgress(file, two.files);
    ASSERT_TRUE(restored.ok) << restored.message.toStdString();
    EXPECT_EQ(two.Rows(QStringLiteral("select * from SubStar")), QStringList{"1002|2027-01-03 20:00:00"});
}

TEST_F(Progress, FormatAndParseAgree) {
    TProgress p;
    p.saved = QDateTime(QDate(2026, 12, 21), QTime(8, 30), Qt::UTC);
    p.wrong = {3, 1001, 4294967296};
    p.tables = {
        {QStringLiteral("LastOrderSub"),
         {QStringLiteral("SubID"), QStringLiteral("MyAnswer")},
         {{QStringLiteral("1"), std::nullopt}, {QStringLiteral("2"), QStringLiteral("it's \"对\"")}}}};
    p.settings = {{QStringLiteral("Keyboard"), {{QStringLiteral("A"), QStringLiteral("65")}}}};
    QString why;
    const auto back = ParseProgressFile(FormatProgressFile(p), &why);
    ASSERT_TRUE(back) << why.toStdString();
    EXPECT_EQ(*back, p);
}

// Every refused file changes nothing and says why.
TEST_F(Progress, ForeignDamagedOrNewerFilesAreRefusedAndChangeNothing) {
    const Learner one(Path(QStringLiteral("one")), bankWith({1001, 1002, 1003}));
    practise(one);
    const QString good = Path(QStringLiteral("good"));
    ASSERT_TRUE(ExportProgress(one.files, good).ok);
    const QByteArray bytes = readAll(good);
    const qsizetype body = bytes.indexOf('\n', bytes.indexOf('\n') + 1) + 1;
    const auto withBody = [&bytes](const QByteArray& b) {
        return bytes.left(bytes.indexOf('\n') + 1) + "SHA256 " +
               QCryptographicHash::hash(b, QCryptographicHash::Sha256).toHex() + '\n' + b;
    };
    const QString foreign =
        QStringLiteral("这个文件不是 Karvello 的学习进度备份，不能恢复。学习进度没有改变。");
    const QString damaged = QStringLiteral("这个备份文件已损坏，不能恢复。学习进度没有改变。");

    struct Case {
        const char* name;
        std::function<QByteArray()> file;
        QString said;
    };
    const std::vector<Case> cases{
        {"empty", [] { return QByteArray(); }, foreign},
        {"a settings file", [] { return QByteArray("[Keyboard]\r\nA=65\r\n"); }, foreign},
        {"the database itself", [&one] { return readAll(one.files.database); }, foreign},
        {"one byte changed",
         [&] {
             QByteArray b = bytes;
             b[body + 20] = b[body + 20] ^ 1;
             return b;
         },
         damaged},
        {"cut short", [&] { return bytes.left(bytes.size() - 10); }, damaged},
        {"no checksum line", [&] { return bytes.left(bytes.indexOf('\n') + 1); }, damaged},
        {"newer version",
         [&] {
             QByteArray b = bytes;
             return b.replace("KARVELLO-PROGRESS 1", "KARVELLO-PROGRESS 2");
         },
         QStringLiteral("这个备份由更新版本的 Karvello 保存，请先升级本程序再恢复。学习进度没有改变。")},
        // Checksums that match bodies of the wrong shape.
        {"not JSON", [&] { return withBody("not json"); }, damaged},
        {"a row too short",
         [&] {
             return withBody(R"({"saved":"2026-12-21T08:30:00Z","wrong":[],"settings":[],
                "tables":[{"name":"LastOrderSub","columns":["SubID","MyAnswer"],"rows":[["1"]]}]})");
         },
         damaged},
        {"a number where text belongs",
         [&] {
             return withBody(R"({"saved":"2026-12-21T08:30:00Z","wrong":[],"settings":[],
                "tables":[{"name":"LastOrderSub","columns":["SubID"],"rows":[[1]]}]})");
         },
         damaged},
        {"a column name that is SQL",
         [&] {
             return withBody(R"({"saved":"2026-12-21T08:30:00Z","wrong":[],"settings":[],
                "tables":[{"name":"LastOrderSub","columns":["SubID\") values(1); drop table Sub; --"],
                "rows":[]}]})");
         },
         damaged},
        {"a wrong mark that is no number",
         [&] {
             return withBody(R"({"saved":"2026-12-21T08:30:00Z","wrong":[1.5],"settings":[],"tables":[]})");
         },
         damaged},
        {"a setting with a line break",
         [&] {
             return withBody(R"({"saved":"2026-12-21T08:30:00Z","wrong":[],"tables":[],
                "settings":[{"name":"Keyboard","entries":[["A","65\r\n[URL]"]]}]})");
         },
         damaged},
    };
    const Learner two(Path(QStringLiteral("two")), bankWith({1001, 1002}));
    two.Exec({QStringLiteral("update Sub set WrongMark=1 where SubID=1002")});
    const QByteArray before = two.State();
    for (const Case& c : cases) {
        const QString file = Path(QStringLiteral("case"));
        writeAll(file, c.file());
        const TProgressOutcome r = ImportProgress(file, two.files);
        EXPECT_FALSE(r.ok) << c.name;
        EXPECT_EQ(r.message, c.said) << c.name;
        EXPECT_EQ(two.State(), before) << c.name;
    }
    const TProgressOutcome missing = ImportProgress(Path(QStringLiteral("nowhere")), two.files);
    EXPECT_FALSE(missing.ok);
    EXPECT_TRUE(missing.message.contains(QStringLiteral("学习进度没有改变")))
        << missing.message.toStdString();
    EXPECT_EQ(two.State(), before);
}

TEST_F(Progress, ARestoreThatFailsHalfWayChangesNothing) {
    const Learner two(Path(QStringLiteral("two")), bankWith({1001, 1002}));
    practise(two);
    const QByteArray before = two.State();
    TProgress p;
    p.saved = QDateTime::currentDateTimeUtc();
    p.wrong = {1002};
    p.settings = {{QStringLiteral("Keyboard"), {{QStringLiteral("A"), QStringLiteral("66")}}}};
    // Written in order: the sequential answers go in, then a book mark the table refuses.
    p.tables = {{QStringLiteral("LastOrderSub"),
                 {QStringLiteral("SubID"), QStringLiteral("MyAnswer"), QStringLiteral("SubjectID")},
                 {{QStringLiteral("1002"), QStringLiteral("对"), QStringLiteral("1")}}},
                {QStringLiteral("SubRecord"),
                 {QStringLiteral("SubID"), QStringLiteral("Book")},
                 {{QStringLiteral("1001"), QStringLiteral("7")}}}};
    const QString file = Path(QStringLiteral("bad-row"));
    writeAll(file, FormatProgressFile(p));
    const TProgressOutcome r = ImportProgress(file, two.files);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.message.startsWith(QStringLiteral("恢复没有完成，学习进度没有改变")))
        << r.message.toStdString();
    EXPECT_EQ(two.State(), before);
    EXPECT_TRUE(QDir(Path(QStringLiteral("two"))).entryList({QStringLiteral("*.restore-*")}).isEmpty())
        << "no half-written settings left beside the learner's";
}

TEST_F(Progress, TextFromTheFileIsStoredAsItIs) {
    const Learner two(Path(QStringLiteral("two")), bankWith({1001}));
    TProgress p;
    p.saved = QDateTime::currentDateTimeUtc();
    const QString hostile = QStringLiteral("对'); drop table Sub; --");
    p.tables = {{QStringLiteral("LastOrderSub"),
                 {QStringLiteral("SubID"), QStringLiteral("MyAnswer"), QStringLiteral("SubjectID")},
                 {{QStringLiteral("1001"), hostile, QStringLiteral("1")}}},
                // A table that is not the learner's is not touched.
                {QStringLiteral("Sub"), {QStringLiteral("SubID")}, {{QStringLiteral("5")}}}};
    const QString file = Path(QStringLiteral("quotes"));
    writeAll(file, FormatProgressFile(p));
    const TProgressOutcome r = ImportProgress(file, two.files);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(two.Rows(QStringLiteral("select MyAnswer from LastOrderSub")), QStringList{hostile});
    EXPECT_EQ(two.Rows(QStringLiteral("select SubID from Sub")), QStringList{"1001"});
}

TEST_F(Progress, StartingAgainClearsOneBankOnly) {
    const Learner l(Path(QStringLiteral("one")), bankWith({1001, 1002, 1003}, {4001, 4002}));
    practise(l);
    l.Exec({QStringLiteral("update Sub set WrongMark=1 where SubID=4001"),
            QStringLiteral("insert into SubRecord values(4001,0,1,0,1,null)"),
            QStringLiteral("insert into LastOrderSub values(4002,'对',3)"),
            QStringLiteral("insert into ExamRecord values(2,'2026-12-03T09:00:00',3,1,1,80,0,1500,2,0)"),
            QStringLiteral("insert into ExamRecordChapter values(2,2,20)")});
    const QByteArray settings = readAll(l.files.settings);

    const TProgressOutcome r = ResetBankProgress(l.files, TBankScope{1, 1, 1});
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(l.Rows(QStringLiteral("select SubID from Sub where WrongMark=1")), QStringList{"4001"});
    EXPECT_EQ(l.Rows(QStringLiteral("select SubID from SubRecord")), QStringList{"4001"});
    EXPECT_EQ(l.Rows(QStringLiteral("select SubID from LastOrderSub")), QStringList{"4002"});
    EXPECT_EQ(l.Rows(QStringLiteral("select ExamID from ExamRecord")), QStringList{"2"});
    EXPECT_EQ(l.Rows(QStringLiteral("select ExamID from ExamRecordChapter")), QStringList{"2"});
    EXPECT_TRUE(l.Rows(QStringLiteral("select SubID from SubMemory")).isEmpty());
    EXPECT_TRUE(l.Rows(QStringLiteral("select SubID from MemoryLog")).isEmpty());
    EXPECT_EQ(readAll(l.files.settings), settings);

    // A learner who never practised: nothing to clear, and no error.
    const Learner fresh(Path(QStringLiteral("fresh")), bankWith({1001}));
    EXPECT_TRUE(ResetBankProgress(fresh.files, TBankScope{1, 1, 1}).ok);
}

} // namespace
