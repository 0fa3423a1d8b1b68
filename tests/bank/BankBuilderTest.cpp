#include "BankBuilder.h"
#include "FieldCipher.h"
#include "LocalDatabase.h"
#include "Schema.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QString kPassword = QStringLiteral("test-pw");

QString Judge(int id, int chapter, const QString& answer = QStringLiteral("对")) {
    return QStringLiteral(
               "@question %1\nchapter: %2\nformat: 判断\nstem: 判断题%1\nanswer: %3\nexplain: 说明%1\n\n")
        .arg(id)
        .arg(chapter)
        .arg(answer);
}

QString Single(int id, int chapter, int format = 2, const QString& answer = QStringLiteral("A")) {
    return QStringLiteral(
               "@question %1\nchapter: %2\nformat: %3\nstem: 选择题%1\nA: 甲%1\nB: 乙%1\nC: 丙%1\nD: 丁%1\n"
               "answer: %4\nexplain: 说明%1\n\n")
        .arg(id)
        .arg(chapter)
        .arg(format)
        .arg(answer);
}

QString Chapter(int id) {
    return QStringLiteral("@chapter %1\nname: 第%1章\n\n").arg(id);
}

QString Exam(int chapter, int subject, int carType, int area, const QString& paper,
             const QString& extra = QString()) {
    return QStringLiteral("@exam %1\nsubject: %2\ncartype: %3\narea: %4\npaper: %5\n%6\n")
        .arg(chapter)
        .arg(subject)
        .arg(carType)
        .arg(area)
        .arg(paper, extra);
}

// Seven lines of a valid bank that every bad case below is appended to.
const QString kBase =
    QStringLiteral("@chapter 1\nname: 法规\n\n@chapter 2\nname: 信号\n\n") + Judge(1, 1) + Single(2, 1);

int Lines(const QString& s) {
    return static_cast<int>(s.count(u'\n'));
}

class BankTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString Out() const { return dir.filePath(QStringLiteral("DriveDB.mdb")); }
    std::vector<BankError> Build(const QString& text, bool totals = false, const QString& media = QString()) {
        BankBuildOptions o;
        o.password = kPassword;
        o.checkExamTotals = totals;
        o.mediaRoot = media;
        o.notes = &notes;
        return BuildBankFromText(text, Out(), o);
    }
    static std::string Dump(const std::vector<BankError>& errors) {
        std::string s;
        for (const BankError& e : errors)
            s += FormatBankError(e).toStdString() + "\n";
        return s;
    }
    // True when some error carries `fragment` on `line`.
    static bool Has(const std::vector<BankError>& errors, const QString& fragment, int line) {
        for (const BankError& e : errors)
            if (e.message.contains(fragment) && e.line == line) return true;
        return false;
    }

    QTemporaryDir dir;
    QStringList notes;
};

TEST_F(BankTest, BaseIsValid) {
    const auto errors = Build(kBase);
    EXPECT_TRUE(errors.empty()) << Dump(errors);
}

// Each bad source: the text appended to kBase, a fragment of the expected message and its line
// counted from the first line of the appended text.
TEST_F(BankTest, EveryErrorIsReportedWithItsLine) {
    const struct {
        const char* name;
        QString text;
        QString fragment;
        int line;
    } cases[] = {
        {"duplicate SubID", Judge(1, 1), "question 1 is defined twice", 1},
        {"duplicate chapter", Chapter(2), "chapter 2 is defined twice", 1},
        {"format out of range", Single(3, 1, 4), "format must be", 3},
        {"unknown chapter", Judge(3, 9), "chapter 9 is not defined", 1},
        {"option missing",
         "@question 3\nchapter: 1\nformat: 单选\nstem: s\nA: a\nB: b\nC: c\nanswer: A\nexplain: e\n",
         "option D is missing", 1},
        {"option empty",
         "@question 3\nchapter: 1\nformat: 单选\nstem: s\nA: a\nB:\nC: c\nD: d\nanswer: A\nexplain: e\n",
         "option B is empty", 6},
        {"options repeat",
         "@question 3\nchapter: 1\nformat: 多选\nstem: s\nA: a\nB: b\nC: a\nD: d\nanswer: AB\nexplain: e\n",
         "options A and C are the same", 7},
        {"judgement with options",
         "@question 3\nchapter: 1\nformat: 判断\nstem: s\nA: a\nanswer: 对\nexplain: e\n", "takes no options",
         5},
        {"judgement answer", Judge(3, 1, QStringLiteral("是")), "must be 对 or 错", 5},
        {"single answer of two letters", Single(3, 1, 2, QStringLiteral("AB")), "one letter A-D", 9},
        {"single answer not a letter", Single(3, 1, 2, QStringLiteral("E")), "one letter A-D", 9},
        {"multiple answer out of order", Single(3, 1, 3, QStringLiteral("CA")), "alphabetical order", 9},
        {"multiple answer of one letter", Single(3, 1, 3, QStringLiteral("A")), "alphabetical order", 9},
        {"multiple answer repeats a letter", Single(3, 1, 3, QStringLiteral("AAB")), "alphabetical order", 9},
        {"stem outside GBK", "@question 3\nchapter: 1\nformat: 1\nstem: 看 😀\nanswer: 错\nexplain: e\n",
         "outside GBK", 4},
        {"option outside GBK",
         "@question 3\nchapter: 1\nformat: 2\nstem: s\nA: a\nB: b\nC: c\nD: \u20AC\u20A9\nanswer: "
         "A\nexplain: e\n",
         "outside GBK", 8},
        {"facts differ from the questions", Exam(1, 1, 1, -1, "1 1 0", "facts: 1 2 0\n"), "but facts says 2",
         6},
        {"paper above the fact count", Exam(1, 1, 1, -1, "2 1 0"), "the chapter has only 1", 1},
        {"exam row of an unknown chapter", Exam(7, 1, 1, -1, "0 0 0"), "chapter 7 is not defined", 1},
        {"class and area row in one bank", Exam(1, 1, 2, -1, "1 0 0") + Exam(1, 1, -1, 1, "0 1 0"),
         "has two exam rows in the bank of subject 1, class 2, area 1", 7},
        {"exam row repeated", Exam(1, 1, 2, -1, "1 0 0") + Exam(1, 1, 2, -1, "0 1 0"), "repeats the row at",
         7},
        {"subject other than 1 and 3", Exam(1, 2, 1, -1, "0 0 0"), "subject must be 1 or 3", 2},
        {"cartype out of range", Exam(1, 1, 4, -1, "0 0 0"), "cartype must be", 3},
        {"paper not three counts", Exam(1, 1, 1, -1, "1 1"), "expected three counts", 5},
        {"negative count", Exam(1, 1, 1, -1, "-1 18 0"), "counts must not be negative", 5},
        {"finished of an unknown question", "@finished 4242\nchapter: 1\n", "question 4242 is not defined",
         1},
        {"finished under an unknown chapter", "@finished 1\nchapter: 103\n", "chapter 103 is not defined", 1},
        {"finished repeated", "@finished 1\nchapter: 1\n\n@finished 1\nchapter: 1\n", "repeats the row", 4},
        {"topic area", "@topic 1\narea: 学习资料\ntitle: t\n", "area must be", 2},
        {"item type", "@topic 1\narea: 交通法规\ntitle: t\nitem: law.doc | 文档 |\n", "item type \"doc\"", 4},
        {"item without caption", "@topic 1\narea: 交通法规\ntitle: t\nitem: law.txt\n",
         "name.ext | caption | hint", 4},
        {"topic repeated", "@topic 1\narea: 交通法规\ntitle: t\n\n@topic 1\narea: 交通标志\ntitle: u\n",
         "defined twice", 5},
        {"question media not a picture",
         Judge(3, 1) + "@question 4\nchapter: 1\nformat: 1\nstem: s\nanswer: 对\nexplain: "
                       "e\nmedia: page.txt\n",
         "is not a picture", 14},
        {"media without extension",
         "@question 3\nchapter: 1\nformat: 1\nstem: s\nanswer: 对\nexplain: e\nmedia: w01\n",
         "must be name.ext", 7},
        {"unknown kind", "@questoin 3\nchapter: 1\n", "unknown kind \"@questoin\"", 1},
        {"key not a number", "@question x3\nchapter: 1\n", "not a positive integer", 1},
        {"key missing", "@chapter\nname: n\n", "needs a number", 1},
        {"unknown field", "@chapter 3\nname: n\ntitle: t\n", "unknown field \"title\"", 3},
        {"duplicate field", "@chapter 3\nname: n\nname: m\n", "duplicate field \"name\" (first on line", 3},
        {"missing field", "@question 3\nchapter: 1\nformat: 1\nstem: s\nexplain: e\n",
         "missing field \"answer\"", 1},
        {"empty required value", "@chapter 3\nname:\n", "name is empty", 2},
        {"no field separator", "@chapter 3\nname n\n", "expected \"field: value\"", 2},
        {"text outside a block", "name: stray\n", "text outside a block", 1},
        {"continuation before a field", "@chapter 3\n  more\n", "continuation line", 2},
        {"surplus not yes or no",
         "@question 3\nchapter: 1\nformat: 1\nstem: s\nanswer: 对\nexplain: e\nsurplus: 是的\n",
         "expected yes or no", 7},
        {"tag not in the list",
         "@question 3\nchapter: 1\ntags: 速度、限速\nformat: 1\nstem: s\nanswer: 对\nexplain: e\n",
         "unknown tag \"限速\"", 3},
        {"tag given twice",
         "@question 3\nchapter: 1\ntags: 速度，距离, 速度\nformat: 1\nstem: s\nanswer: 对\nexplain: e\n",
         "\"速度\" is given twice", 3},
        {"empty tag",
         "@question 3\nchapter: 1\ntags: 速度,,距离\nformat: 1\nstem: s\nanswer: 对\nexplain: e\n",
         "an empty tag", 3},
    };
    const int offset = Lines(kBase);
    for (const auto& c : cases) {
        const auto errors = Build(kBase + c.text);
        EXPECT_TRUE(Has(errors, c.fragment, offset + c.line))
            << c.name << ": expected \"" << c.fragment.toStdString() << "\" on line " << offset + c.line
            << ", got\n"
            << Dump(errors);
        for (const BankError& e : errors)
            EXPECT_EQ(e.file, QStringLiteral("<text>")) << c.name;
        EXPECT_FALSE(QFile::exists(Out())) << c.name;
    }
}

TEST_F(BankTest, ARowOutsideEveryBankIsANoteNotAnError) {
    const auto errors = Build(kBase + Exam(1, 1, -1, -1, "0 0 0") + Exam(2, 1, 1, 1, "0 0 0"));
    EXPECT_TRUE(errors.empty()) << Dump(errors);
    EXPECT_EQ(notes.filter(QStringLiteral("belongs to no bank")).size(), 2)
        << notes.join(u'\n').toStdString();
}

TEST_F(BankTest, BadSourceLeavesTheExistingDatabaseUntouched) {
    {
        QFile f(Out());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("previous bank");
    }
    EXPECT_FALSE(Build(kBase + Judge(1, 1)).empty());
    QFile f(Out());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("previous bank"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    f.close();

    // A good source replaces it, and leaves no temporary file behind.
    EXPECT_TRUE(Build(kBase).empty());
    TLocalConnection conn;
    EXPECT_NO_THROW(conn.Open(Out(), kPassword, QuestionTableNames()));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("DriveDB.mdb")});
}

TEST_F(BankTest, UnwritableTargetIsAnError) {
    BankBuildOptions o;
    o.password = kPassword;
    o.checkExamTotals = false;
    auto errors = BuildBankFromText(kBase, dir.filePath(QStringLiteral("no/such/DriveDB.mdb")), o);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors[0].message.contains(QStringLiteral("does not exist")));
    o.password.clear();
    errors = BuildBankFromText(kBase, Out(), o);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors[0].message.contains(QStringLiteral("password")));
    EXPECT_FALSE(QFile::exists(Out()));
}

TEST_F(BankTest, OutputIsEncryptedWithThePassword) {
    ASSERT_TRUE(Build(kBase).empty());
    QFile f(Out());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray head = f.read(16);
    EXPECT_FALSE(head.startsWith("SQLite format 3"));
    TLocalConnection conn;
    EXPECT_THROW(conn.Open(Out(), QStringLiteral("KW/4737")), DbError);
    EXPECT_NO_THROW(conn.Open(Out(), kPassword, QuestionTableNames()));
}

// A folder of sources, read in name order, written and read back through the query object and
// the field cipher.
TEST_F(BankTest, RoundTrip) {
    QTemporaryDir src;
    auto write = [&](const char* name, const QString& text) {
        QFile f(src.filePath(QLatin1String(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.toUtf8());
    };
    write("a.bank", QStringLiteral(
                        "\uFEFF# chapters first\r\n@chapter 1\r\nmark: 一\r\nname: 法规\r\ndesc: 法律法规\r\n"
                        "short: 法\r\n\r\n@chapter 103\r\nname: 已练\r\n"));
    write("b.bank",
          QStringLiteral(
              "@exam 1\nsubject: 1\ncartype: 2\narea: -1\npaper: 1 1 1\ncurrent: 1 0 0\nfacts: 2 1 1\n\n"
              "@question 10\nchapter：1\nformat: 判断\nstem: 第一行\n  第二行\n# a comment inside the block\n"
              "answer: 错\nexplain: 说明\nmedia: s01.JPG\nmark: M\nwrong: yes\n\n") +
              Judge(11, 1).trimmed() + QStringLiteral("\nsurplus: yes\n\n") +
              Single(12, 1, 2, QStringLiteral("D")) + Single(13, 1, 3, QStringLiteral("ACD")) +
              QStringLiteral("@finished 13\nchapter: 103\n\n@topic 7\narea: 交通标志\ntitle: 复习\n"
                             "item: p02.png | 减速让行 | 让干路先行\nitem: m01.png | 直行 |\n"));
    write("ignored.txt", QStringLiteral("not a bank"));
    BankBuildOptions o;
    o.password = kPassword;
    o.checkExamTotals = false;
    const auto errors = BuildBank({src.path()}, Out(), o);
    ASSERT_TRUE(errors.empty()) << Dump(errors);

    TLocalConnection conn;
    conn.Open(Out(), kPassword, QuestionTableNames());
    TLocalQuery q;
    q.SQL = QStringLiteral("select * from Sub order by SubID");
    q.Open(conn);
    ASSERT_EQ(q.RecordCount(), 4);
    auto text = [&](const char* f) { return q.FieldByName(QLatin1String(f)).AsString(); };
    EXPECT_EQ(CodeToStr(text("SubContent")), QStringLiteral("第一行\n第二行"));
    EXPECT_NE(text("SubContent"), QStringLiteral("第一行\n第二行"));
    EXPECT_EQ(CodeToStr(text("SubAnswer")), QStringLiteral("错"));
    EXPECT_EQ(text("SubContentPic"), QStringLiteral("s01"));
    EXPECT_EQ(text("SubContentPicType"), QStringLiteral("jpg"));
    EXPECT_EQ(text("SubMark"), QStringLiteral("M"));
    EXPECT_TRUE(q.FieldByName(QStringLiteral("WrongMark")).AsBoolean());
    EXPECT_FALSE(q.FieldByName(QStringLiteral("IsSurplus")).AsBoolean());
    q.Next();
    EXPECT_TRUE(q.FieldByName(QStringLiteral("IsSurplus")).AsBoolean());
    EXPECT_EQ(text("SubContentPic"), QString());
    q.Next();
    EXPECT_EQ(q.FieldByName(QStringLiteral("SubFormatID")).AsString(), QStringLiteral("2"));
    EXPECT_EQ(CodeToStr(text("DAnswer")), QStringLiteral("丁12"));
    EXPECT_EQ(CodeToStr(text("SubAnswer")), QStringLiteral("D"));
    q.Next();
    EXPECT_EQ(CodeToStr(text("SubAnswer")), QStringLiteral("ACD"));
    // The exam's shuffle re-encodes single letters and concatenates them.
    EXPECT_EQ(text("SubAnswer"), StrToCode(QStringLiteral("A")) + StrToCode(QStringLiteral("C")) +
                                     StrToCode(QStringLiteral("D")));

    q.SQL = QStringLiteral("select * from Chapter order by ChapterID");
    q.Open(conn);
    EXPECT_EQ(q.RecordCount(), 2);
    EXPECT_EQ(text("ChapterMark") + text("ChapterName") + text("ChapterDesc") + text("ChapterShortDesc"),
              QStringLiteral("一法规法律法规法"));

    // Fact counts include the surplus question; the current counts are as written.
    q.SQL = QStringLiteral("select * from ExamInfo");
    q.Open(conn);
    ASSERT_EQ(q.RecordCount(), 1);
    QStringList counts;
    for (const char* f :
         {"JudgeCount", "OneCount", "MoreCount", "JudgeCurCount", "OneCurCount", "MoreCurCount",
          "JudgeFactCount", "OneFactCount", "MoreFactCount", "CarTypeSubID", "AreaSubID"})
        counts << text(f);
    EXPECT_EQ(counts.join(u' '), QStringLiteral("1 1 1 1 0 0 2 1 1 2 -1"));

    q.SQL = QStringLiteral("select SubID, ChapterID, SubFormatID from FinishedSub");
    q.Open(conn);
    ASSERT_EQ(q.RecordCount(), 1);
    EXPECT_EQ(text("SubID") + u' ' + text("ChapterID") + u' ' + text("SubFormatID"),
              QStringLiteral("13 103 3"));

    q.SQL =
        QStringLiteral("select b.DriveTeachFirstName,a.* from DriveTeachList a inner join DriveTeach b on "
                       "a.DriveTeachID=b.DriveTeachID where b.DriveTeachID= 7 order by a.rowid");
    q.Open(conn);
    ASSERT_EQ(q.RecordCount(), 2);
    EXPECT_EQ(text("DriveTeachFirstName"), QStringLiteral("交通标志"));
    EXPECT_EQ(text("TeachName") + u'.' + text("TeachType") + u'|' + text("TeachCaption") + u'|' +
                  text("TeachDesc"),
              QStringLiteral("p02.png|减速让行|让干路先行"));
    q.Next();
    EXPECT_EQ(text("TeachName") + u'|' + text("TeachDesc"), QStringLiteral("m01|"));

    q.SQL = QStringLiteral("select * from LastOrderSub");
    EXPECT_NO_THROW(q.Open(conn));
}

TEST_F(BankTest, SourceFilesAreNamedInErrors) {
    QTemporaryDir src;
    QFile f(src.filePath(QStringLiteral("bad.bank")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("@chapter 1\nname: ok\n\n@chapter 2\nname: \xFF\xFE\n");
    f.close();
    BankBuildOptions o;
    o.password = kPassword;
    auto errors = BuildBank({f.fileName(), src.filePath(QStringLiteral("missing.bank"))}, Out(), o);
    ASSERT_EQ(errors.size(), 2u) << Dump(errors);
    EXPECT_TRUE(Has(errors, QStringLiteral("no such file"), 0));
    EXPECT_TRUE(Has(errors, QStringLiteral("not valid UTF-8"), 5));
    EXPECT_EQ(
        FormatBankError(errors[1]),
        f.fileName() +
            QStringLiteral(":5: line is not valid UTF-8; the whole file is left out: 2 chapter block(s)"));
    QTemporaryDir empty;
    errors = BuildBank({empty.path()}, Out(), o);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors[0].message.contains(QStringLiteral("no *.bank file")));
}

// One bad line in the file of the chapters: one error that says what it cost, not one for every
// question whose chapter is now missing.
TEST_F(BankTest, AFileInTheWrongEncodingIsOneErrorNotAHundred) {
    QTemporaryDir src;
    auto write = [&](const char* name, const QByteArray& bytes) {
        QFile f(src.filePath(QLatin1String(name)));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    };
    QString questions;
    for (int i = 1; i <= 100; ++i)
        questions += Judge(i, 1 + i % 2);
    const QString chapters =
        write("1-chapters.bank", "@chapter 1\nname: \xB7\xA8\xB9\xE6\n\n@chapter 2\nname: \xD0\xC5\n"
                                 "\n@chapter 3\nname: \xBA\xC5\n");
    write("2-questions.bank", questions.toUtf8());
    BankBuildOptions o;
    o.password = kPassword;
    o.notes = &notes;
    const auto errors = BuildBank({src.path()}, Out(), o);
    ASSERT_EQ(errors.size(), 1u) << Dump(errors);
    EXPECT_EQ(FormatBankError(errors[0]),
              chapters + QStringLiteral(":2: line is not valid UTF-8 (nor are 2 more lines of this file); "
                                        "the whole file is left out: 3 chapter block(s)"));
    EXPECT_EQ(notes.filter(QStringLiteral("not checked: 1 source file(s) left out")).size(), 1);
    EXPECT_FALSE(QFile::exists(Out()));
}

TEST_F(BankTest, MediaNamesAreCheckedAgainstTheGeneratedPacks) {
    QTemporaryDir media;
    QDir root(media.path());
    root.mkpath(QStringLiteral("QuestionArt"));
    root.mkpath(QStringLiteral("RoadMarkerPack"));
    root.mkpath(QStringLiteral("../law/src"));
    for (const char* p :
         {"QuestionArt/w01.png", "QuestionArt/s01.jpeg", "RoadMarkerPack/p01.png", "RoadMarkerPack/J1.jpg"})
        QFile(root.filePath(QLatin1String(p))).open(QIODevice::WriteOnly);
    const QString sources =
        kBase + QStringLiteral(
                    "@question 3\nchapter: 1\nformat: 1\nstem: s\nanswer: 对\nexplain: e\nmedia: W01.png\n\n"
                    "@question 4\nchapter: 1\nformat: 1\nstem: s\nanswer: 对\nexplain: e\nmedia: s01.jpg\n\n"
                    "@question 5\nchapter: 1\nformat: 1\nstem: s\nanswer: 对\nexplain: e\nmedia: a01.swf\n\n"
                    "@topic 1\narea: 交通标志\ntitle: 禁令\nitem: p01.png | 停 |\nitem: p02.png | 让 |\n\n"
                    "@topic 2\narea: 交通标志\ntitle: 指示\n\n"
                    "@topic 15\narea: 交通法规\ntitle: 法\nitem: law15.rtf | 法 |\n");
    const int offset = Lines(kBase);
    auto errors = Build(sources, false, media.path());
    EXPECT_EQ(errors.size(), 3u) << Dump(errors);
    EXPECT_TRUE(Has(errors, QStringLiteral("a01.swf is not in QuestionArt"), offset + 23)) << Dump(errors);
    EXPECT_TRUE(Has(errors, QStringLiteral("p02.png is not in RoadMarkerPack"), offset + 29)) << Dump(errors);
    EXPECT_TRUE(Has(errors, QStringLiteral("J2.jpg"), offset + 31)) << Dump(errors);
    EXPECT_EQ(notes.filter(QStringLiteral("LawPagePack")).size(), 1); // its folder is not there yet

    // Law pages are accepted from their hand-written sources; a .page source becomes a picture.
    root.mkpath(QStringLiteral("LawPagePack"));
    QFile(root.filePath(QStringLiteral("../law/src/law15.rtf"))).open(QIODevice::WriteOnly);
    QFile(root.filePath(QStringLiteral("../law/src/law19.page"))).open(QIODevice::WriteOnly);
    QFile(root.filePath(QStringLiteral("QuestionArt/a01.swf"))).open(QIODevice::WriteOnly);
    QFile(root.filePath(QStringLiteral("RoadMarkerPack/p02.png"))).open(QIODevice::WriteOnly);
    QFile(root.filePath(QStringLiteral("RoadMarkerPack/J2.jpg"))).open(QIODevice::WriteOnly);
    errors = Build(sources +
                       QStringLiteral("\n@topic 19\narea: 交通法规\ntitle: 检验\nitem: law19.jpg | 检验 |\n"),
                   false, media.path());
    EXPECT_TRUE(errors.empty()) << Dump(errors);

    // Without a media root nothing is checked, and a note says so; a root that is not there is an
    // error, not a silent skip.
    notes.clear();
    QFile::remove(Out());
    EXPECT_TRUE(Build(sources).empty());
    EXPECT_EQ(notes.filter(QStringLiteral("media names not checked")).size(), 1);
    QFile::remove(Out());
    const QString nowhere = dir.filePath(QStringLiteral("nowhere"));
    errors = Build(sources, false, nowhere);
    ASSERT_EQ(errors.size(), 1u) << Dump(errors);
    EXPECT_EQ(FormatBankError(errors[0]),
              nowhere + QStringLiteral(":0: media root ") + nowhere +
                  QStringLiteral(" is not a folder: no media name could be checked"));
    EXPECT_FALSE(QFile::exists(Out()));
}

// Exam totals: subject 1 with class rows summing to 90 and the area-1 extras from chapter 101.
class ExamTotalsTest : public BankTest {
protected:
    static QString Questions(int chapter, int firstId, int judge, int single) {
        QString s;
        for (int i = 0; i < judge; ++i)
            s += Judge(firstId + i, chapter);
        for (int i = 0; i < single; ++i)
            s += Single(firstId + judge + i, chapter);
        return s;
    }
    static QString SubjectOne(const QString& paper1 = QStringLiteral("40 50 0")) {
        return Chapter(1) + Chapter(101) + Chapter(103) + Questions(1, 1000, 40, 50) +
               Questions(101, 2000, 6, 6) + Exam(1, 1, 1, -1, paper1) +
               Exam(1, 1, 3, -1, QStringLiteral("40 50 0")) + Exam(101, 1, -1, 1, QStringLiteral("0 0 0"));
    }
};

TEST_F(ExamTotalsTest, PapersOfEveryClassAndAreaAddUp) {
    auto errors = Build(SubjectOne(), true);
    EXPECT_TRUE(errors.empty()) << Dump(errors);

    // Class 1 one question short; class 3 still right. The error names the class row.
    QFile::remove(Out());
    const QString text = SubjectOne(QStringLiteral("39 50 0"));
    errors = Build(text, true);
    ASSERT_EQ(errors.size(), 1u) << Dump(errors);
    EXPECT_TRUE(
        errors[0].message.contains(QStringLiteral("subject 1, class 1, area 1: a paper draws 99 questions "
                                                  "(chapters 89, extra draws 10), expected 100")))
        << Dump(errors);
    EXPECT_EQ(errors[0].line, Lines(text.left(text.indexOf(QStringLiteral("@exam 1\n")))) + 1);
    // Without the totals check the same bank is written.
    EXPECT_TRUE(Build(text, false).empty());
}

TEST_F(ExamTotalsTest, ExtraPartsNeedEnoughEligibleQuestions) {
    // Two of chapter 101's six judgement questions are recorded as finished under 103, one is surplus.
    const QString text = SubjectOne() +
                         QStringLiteral("@finished 2000\nchapter: 103\n\n@finished 2001\nchapter: 103\n\n") +
                         QStringLiteral("@finished 2006\nchapter: 101\n\n");
    auto errors = Build(text, true);
    ASSERT_EQ(errors.size(), 2u) << Dump(errors); // classes 1 and 3
    EXPECT_TRUE(errors[0].message.contains(
        QStringLiteral("draws 5 judgement questions from chapter 101, but only 4")))
        << Dump(errors);
}

TEST_F(ExamTotalsTest, ChapterDrawsCountFinishedQuestionsUnlessTheyAreReset) {
    // Subject four without area rows: 50 questions from the class rows alone. Two of chapter 31's
    // six judgement questions are finished.
    const QString base = Chapter(31) + Chapter(32) + Questions(31, 300, 6, 0) + Questions(32, 400, 21, 24) +
                         QStringLiteral("@finished 300\nchapter: 31\n\n@finished 301\nchapter: 31\n\n") +
                         Exam(32, 3, 2, -1, QStringLiteral("21 24 0"));
    // facts 6 - current 0 >= paper 5: the exclusions stay, so only 4 can be drawn.
    auto errors = Build(base + Exam(31, 3, 2, -1, QStringLiteral("5 0 0")), true);
    ASSERT_EQ(errors.size(), 1u) << Dump(errors);
    EXPECT_TRUE(errors[0].message.contains(QStringLiteral(
        "subject 3, class 2, area 0: chapter 31 draws 5 judgement questions, but only 4 can be drawn")))
        << Dump(errors);
    // facts 6 - current 2 < paper 5: every generation deletes the exclusions first.
    errors =
        Build(base + Exam(31, 3, 2, -1, QStringLiteral("5 0 0"), QStringLiteral("current: 2 0 0\n")), true);
    EXPECT_TRUE(errors.empty()) << Dump(errors);
}

} // namespace

namespace {

// Tags go into their own tables, numbered by the list; untagged questions are noted.
TEST_F(BankTest, TagsAreStoredAndUntaggedQuestionsNoted) {
    const QString text =
        kBase + QStringLiteral("@question 3\nchapter: 2\ntags: 信号灯、 速度\nformat: 1\nstem: s\nanswer: "
                               "对\nexplain: e\n\n@question 4\nchapter: 2\ntags: 速度\nformat: 1\nstem: "
                               "t\nanswer: 错\nexplain: e\n");
    auto errors = Build(text);
    ASSERT_TRUE(errors.empty()) << Dump(errors);
    EXPECT_EQ(notes.filter(QStringLiteral("2 question(s) without tags: 1 2")).size(), 1)
        << notes.join(u'\n').toStdString();
    TLocalConnection conn;
    conn.Open(Out(), kPassword, QuestionTableNames());
    TLocalQuery q;
    q.SQL = QStringLiteral("select group_concat(TagID || '=' || TagName, ' ') as Tags from (select * from "
                           "SubTagName order by TagID)");
    q.Open(conn);
    EXPECT_EQ(q.FieldByName(QStringLiteral("Tags")).AsString(), QStringLiteral("1=速度 10=信号灯"));
    q.SQL =
        QStringLiteral("select group_concat(SubID || ':' || TagID, ' ') as Tags from (select * from SubTag "
                       "order by SubID, TagID)");
    q.Open(conn);
    EXPECT_EQ(q.FieldByName(QStringLiteral("Tags")).AsString(), QStringLiteral("3:1 3:10 4:1"));
    conn.Close();

    // Without any tag the bank still builds, with empty tag tables and one note.
    notes.clear();
    errors = Build(kBase);
    ASSERT_TRUE(errors.empty()) << Dump(errors);
    EXPECT_EQ(notes.filter(QStringLiteral("no question has tags")).size(), 1);
}

} // namespace
