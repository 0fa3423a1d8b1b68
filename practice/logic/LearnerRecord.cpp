#include "LearnerRecord.h"

#include "Bookmarks.h"

#include "BankSql.h"
#include "ExamScore.h"
#include "LocalDatabase.h"
#include "MemoryRecord.h"
#include "RunLocalQuery.h"

#include <algorithm>
#include <map>

namespace {

QString n(qint64 v) {
    return QString::number(v);
}

QString stamp(const QDateTime& t) {
    return QuotedStr(t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
}

void exec(TLocalConnection& conn, const QString& sql) {
    TLocalQuery q;
    q.SQL = sql;
    q.ExecSQL(conn);
}

// Runs `body` between begin and commit; any failure rolls everything back.
// `errorCode` gets the database's code of the failing statement, taken before the rollback.
template <typename Body>
bool inTransaction(TLocalConnection& conn, QString* error, Body body, int* errorCode = nullptr) {
    try {
        for (const QString& s : CreateLearnerTablesSql())
            exec(conn, s);
        exec(conn, QStringLiteral("begin immediate"));
    } catch (const std::exception& e) {
        if (error) *error = QString::fromUtf8(e.what());
        if (errorCode) *errorCode = conn.LastErrorCode();
        return false;
    }
    try {
        body();
        exec(conn, QStringLiteral("commit"));
        return true;
    } catch (const std::exception& e) {
        if (error) *error = QString::fromUtf8(e.what());
        if (errorCode) *errorCode = conn.LastErrorCode();
        try {
            exec(conn, QStringLiteral("rollback"));
        } catch (const std::exception&) {
        }
        return false;
    }
}

// "yyyy-MM-dd HH:mm:ss" as stamp() writes it, read without the format parser (hundreds of rows
// are read for one page); anything else is an invalid time.
QDateTime readStamp(const QString& s) {
    if (s.size() != 19 || s[4] != u'-' || s[7] != u'-' || s[10] != u' ' || s[13] != u':' || s[16] != u':')
        return {};
    auto num = [&s](int from, int len) { return QStringView(s).mid(from, len).toInt(); };
    return QDateTime(QDate(num(0, 4), num(5, 2), num(8, 2)), QTime(num(11, 2), num(14, 2), num(17, 2)));
}

} // namespace

bool LearnerTableExists(TLocalConnection& conn, const char* name) {
    TLocalQuery q;
    q.SQL = QStringLiteral("select name from sqlite_master where type='table' and name=") +
            QuotedStr(QString::fromLatin1(name));
    q.Open(conn);
    return q.RecordCount() > 0;
}

// A local chapter may have no ExamInfo row for the bank's area, yet its questions are on the papers.
QString BookChaptersOf(const TBankScope& b) {
    QString sql =
        QStringLiteral("(select e.ChapterID from ExamInfo e where ") + BankFilter(QStringLiteral("e"), b);
    for (const TExamPaperExtra& x : ExamPaperExtras(b))
        sql += QStringLiteral(" union select ") + n(x.ChapterID);
    return sql + u')';
}

namespace {

QString bankTables(const TBankScope& b) {
    return QStringLiteral("from Sub s, Chapter c where s.ChapterID=c.ChapterID and s.IsSurplus=0 and "
                          "c.ChapterID in ") +
           BookChaptersOf(b);
}

} // namespace

TSubRecord NextSubRecord(TSubRecord r, bool right, TAnswerPlace where) {
    if (!right) {
        ++r.wrong;
        r.streak = 0;
        r.book = TBookMark::Red;
        return r;
    }
    ++r.right;
    ++r.streak;
    if (where == TAnswerPlace::Book) {
        if (r.book == TBookMark::Red)
            r.book = TBookMark::Yellow;
        else if (r.book == TBookMark::Yellow)
            r.book = TBookMark::Green;
    }
    return r;
}

QStringList CreateLearnerTablesSql() {
    return {QStringLiteral("create table if not exists SubRecord(SubID integer primary key, "
                           "RightCount integer not null default 0, WrongCount integer not null default 0, "
                           "Streak integer not null default 0, Book integer not null default 0 "
                           "check (Book in (0, 1, 2, 3)), LastAnswered text)"),
            QStringLiteral(
                "create table if not exists ExamRecord(ExamID integer primary key, Taken text not null, "
                "SubjectID integer not null, CarTypeSubID integer not null, AreaSubID integer not null, "
                "Score integer not null, Passed integer not null, SecondsUsed integer not null, "
                "Unanswered integer not null, TimedOut integer not null default 0)"),
            QStringLiteral(
                "create table if not exists ExamRecordChapter(ExamID integer not null, "
                "ChapterID integer not null, LostPoints integer not null, primary key (ExamID, ChapterID))"),
            CreateMemoryTableSql(),
            CreateMemoryLogTableSql(),
            CreateStarTableSql()};
}

TSubRecord ReadSubRecord(TLocalConnection& conn, int subID) {
    TSubRecord r;
    if (!LearnerTableExists(conn, "SubRecord")) return r;
    TLocalQuery q;
    q.SQL =
        QStringLiteral("select RightCount, WrongCount, Streak, Book from SubRecord where SubID=") + n(subID);
    q.Open(conn);
    if (q.Eof()) return r;
    r.right = q.FieldByName(QStringLiteral("RightCount")).AsInteger();
    r.wrong = q.FieldByName(QStringLiteral("WrongCount")).AsInteger();
    r.streak = q.FieldByName(QStringLiteral("Streak")).AsInteger();
    const int b = q.FieldByName(QStringLiteral("Book")).AsInteger();
    r.book = b >= 0 && b <= 3 ? static_cast<TBookMark>(b) : TBookMark::None;
    return r;
}

namespace {

void writeAnswer(TLocalConnection& conn, int subID, bool right, TAnswerPlace where, const QDateTime& when,
                 bool known) {
    WriteMemoryAnswer(conn, subID, known, when.toSecsSinceEpoch());
    const TSubRecord r = NextSubRecord(ReadSubRecord(conn, subID), right, where);
    exec(conn, QStringLiteral("insert or replace into SubRecord(SubID, RightCount, WrongCount, Streak, Book, "
                              "LastAnswered) values(") +
                   n(subID) + u',' + n(r.right) + u',' + n(r.wrong) + u',' + n(r.streak) + u',' +
                   n(static_cast<int>(r.book)) + u',' + stamp(when) + u')');
}

void insertExam(TLocalConnection& conn, const TExamRecord& x, const std::vector<TChapterLoss>& losses) {
    exec(conn,
         QStringLiteral("insert into ExamRecord(Taken, SubjectID, CarTypeSubID, AreaSubID, Score, Passed, "
                        "SecondsUsed, Unanswered, TimedOut) values(") +
             stamp(x.taken) + u',' + n(x.subject) + u',' + n(x.carType) + u',' + n(x.area) + u',' +
             n(x.score) + u',' + n(x.passed ? 1 : 0) + u',' + n(x.secondsUsed) + u',' + n(x.unanswered) +
             u',' + n(x.timedOut ? 1 : 0) + u')');
    TLocalQuery id;
    id.SQL = QStringLiteral("select last_insert_rowid() as ExamID");
    id.Open(conn);
    const QString examID = n(id.FieldByName(QStringLiteral("ExamID")).AsInteger());
    for (const TChapterLoss& l : losses)
        exec(conn, QStringLiteral("insert into ExamRecordChapter(ExamID, ChapterID, LostPoints) values(") +
                       examID + u',' + n(l.chapterID) + u',' + n(l.lost) + u')');
}

} // namespace

bool RecordAnswer(TLocalConnection& conn, int subID, bool right, TAnswerPlace where, const QDateTime& when,
                  const QStringList& alongside, QString* error, int* errorCode, bool revealed) {
    return inTransaction(
        conn, error,
        [&] {
            for (const QString& s : alongside)
                exec(conn, s);
            writeAnswer(conn, subID, right, where, when, right && !revealed);
        },
        errorCode);
}

bool PutInBook(TLocalConnection& conn, const std::vector<int>& subIDs, QString* error,
               std::vector<int>* added) {
    std::vector<int> fresh;
    const bool ok = inTransaction(conn, error, [&] {
        for (int id : subIDs) {
            const TBookMark before = ReadSubRecord(conn, id).book;
            if (before == TBookMark::Red || before == TBookMark::Yellow) continue;
            exec(conn, QStringLiteral("insert or ignore into SubRecord(SubID) values(") + n(id) + u')');
            exec(conn, QStringLiteral("update SubRecord set Book=1 where SubID=") + n(id));
            fresh.push_back(id);
        }
    });
    if (ok && added) *added = std::move(fresh);
    return ok;
}

QString PutInBookText(int wrongAdded, int unansweredAdded, int alreadyIn) {
    QStringList parts;
    if (wrongAdded > 0) parts << QStringLiteral("%1道错题").arg(wrongAdded);
    if (unansweredAdded > 0) parts << QStringLiteral("%1道未答的题").arg(unansweredAdded);
    if (parts.isEmpty()) return QStringLiteral("本次考试答错和未答的题都已在错题本中。");
    QString text = QStringLiteral("已将") + parts.join(QStringLiteral("和")) + QStringLiteral("加入错题本");
    if (alreadyIn > 0) text += QStringLiteral("，另有%1道题已在错题本中").arg(alreadyIn);
    return text + QStringLiteral("。");
}

int StepToWrong(const TSubs& subs, int from, int direction) {
    const int count = static_cast<int>(subs.size()) - 1;
    for (int k = from + direction; k >= 1 && k <= count; k += direction)
        if (!subs[static_cast<std::size_t>(k)].AnsweredRight()) return k;
    return 0;
}

QString BookChaptersSql(const TBankScope& b) {
    return QStringLiteral("select c.ChapterID, c.ChapterMark, c.ChapterName, "
                          "sum(case when r.Book=1 then 1 else 0 end) as Red, "
                          "sum(case when r.Book=2 then 1 else 0 end) as Yellow, "
                          "sum(case when r.Book=3 then 1 else 0 end) as Green ") +
           QStringLiteral("from Chapter c left join Sub s on s.ChapterID=c.ChapterID and s.IsSurplus=0 "
                          "left join SubRecord r on r.SubID=s.SubID where c.ChapterID in ") +
           BookChaptersOf(b) +
           QStringLiteral(" group by c.ChapterID, c.ChapterMark, c.ChapterName order by c.ChapterID");
}

std::vector<TBookChapter> ReadBookChapters(TLocalConnection& conn, const TBankScope& bank) {
    TLocalQuery q;
    // Before the first answer there is no record yet (and a read-only database gets none).
    q.SQL = LearnerTableExists(conn, "SubRecord")
                ? BookChaptersSql(bank)
                : QStringLiteral("select c.ChapterID, c.ChapterMark, c.ChapterName, 0 as Red, 0 as Yellow, "
                                 "0 as Green from Chapter c where c.ChapterID in ") +
                      BookChaptersOf(bank) + QStringLiteral(" order by c.ChapterID");
    q.Open(conn);
    std::vector<TBookChapter> out;
    out.reserve(static_cast<std::size_t>(q.RecordCount()));
    for (; !q.Eof(); q.Next()) {
        TBookChapter c;
        c.chapterID = q.FieldByName(QStringLiteral("ChapterID")).AsInteger();
        c.mark = q.FieldByName(QStringLiteral("ChapterMark")).AsString();
        c.name = q.FieldByName(QStringLiteral("ChapterName")).AsString();
        c.red = q.FieldByName(QStringLiteral("Red")).AsInteger();
        c.yellow = q.FieldByName(QStringLiteral("Yellow")).AsInteger();
        c.green = q.FieldByName(QStringLiteral("Green")).AsInteger();
        out.push_back(c);
    }
    return out;
}

QString BookQuestionsSql(const TBankScope& b, int chapterID) {
    return QStringLiteral("select s.SubID, r.Book from SubRecord r inner join (select s.* ") + bankTables(b) +
           QStringLiteral(") s on s.SubID=r.SubID where r.Book>0 and s.ChapterID=") + n(chapterID) +
           QStringLiteral(" order by s.SubID");
}

QString BookSetSql(const TBankScope& b, int chapterID) {
    return QStringLiteral("select s.* ") + bankTables(b) +
           QStringLiteral(" and s.SubID in (select SubID from SubRecord where Book in (1, 2))") +
           (chapterID > 0 ? QStringLiteral(" and s.ChapterID=") + n(chapterID) : QString()) +
           QStringLiteral(" order by s.ChapterID, s.SubID");
}

std::vector<TChapterLoss> PaperLosses(const TSubs& paper, int subject) {
    std::map<int, int> lost;
    const int points = ExamPoints(1, subject);
    for (std::size_t i = 1; i < paper.size(); ++i) {
        const TSub& s = paper[i];
        if (!ExamAnswerRight(s.MyAnswer, s.SubAnswer)) lost[s.ChapterID] += points;
    }
    std::vector<TChapterLoss> out;
    for (const auto& [chapter, p] : lost)
        out.push_back({chapter, QString(), p});
    return out;
}

bool SaveExamRecord(TLocalConnection& conn, const TExamRecord& x, const std::vector<TChapterLoss>& losses,
                    QString* error) {
    return inTransaction(conn, error, [&] { insertExam(conn, x, losses); });
}

TExamRecord HandedInExam(const TSubs& paper, const TBankScope& bank, int score, const QDateTime& taken,
                         int secondsUsed) {
    TExamRecord x;
    x.taken = taken;
    x.subject = bank.subject;
    x.carType = bank.carType;
    x.area = bank.area;
    x.score = score;
    x.passed = ExamPassed(score);
    x.secondsUsed = std::max(0, secondsUsed);
    for (std::size_t i = 1; i < paper.size(); ++i)
        if (!paper[i].Answered()) ++x.unanswered;
    return x;
}

std::vector<int> WrongAnswersOf(const TSubs& paper) {
    std::vector<int> out;
    for (std::size_t i = 1; i < paper.size(); ++i)
        if (paper[i].Answered() && !ExamAnswerRight(paper[i].MyAnswer, paper[i].SubAnswer))
            out.push_back(paper[i].SubID);
    return out;
}

std::vector<int> RightAnswersOf(const TSubs& paper) {
    std::vector<int> out;
    for (std::size_t i = 1; i < paper.size(); ++i)
        if (paper[i].Answered() && ExamAnswerRight(paper[i].MyAnswer, paper[i].SubAnswer))
            out.push_back(paper[i].SubID);
    return out;
}

bool SaveHandedInExam(TLocalConnection& conn, const TExamRecord& exam,
                      const std::vector<TChapterLoss>& losses, const std::vector<int>& wrongSubIDs,
                      QString* error, int* errorCode, const std::vector<int>& rightSubIDs) {
    return inTransaction(
        conn, error,
        [&] {
            for (int subID : wrongSubIDs)
                writeAnswer(conn, subID, false, TAnswerPlace::Exam, exam.taken, false);
            // Right answers of a paper leave the record and the book as they are; only the memory learns.
            for (int subID : rightSubIDs)
                WriteMemoryAnswer(conn, subID, true, exam.taken.toSecsSinceEpoch());
            insertExam(conn, exam, losses);
        },
        errorCode);
}

std::vector<TExamRecord> ReadExamRecords(TLocalConnection& conn, int subject, int limit, int dated) {
    std::vector<TExamRecord> out;
    if (!LearnerTableExists(conn, "ExamRecord")) return out;
    TLocalQuery q;
    q.SQL = QStringLiteral("select * from ExamRecord where SubjectID=") + n(subject) +
            QStringLiteral(" order by Taken desc, ExamID desc") +
            (limit > 0 ? QStringLiteral(" limit ") + n(limit) : QString());
    q.Open(conn);
    out.reserve(static_cast<std::size_t>(q.RecordCount()));
    if (q.Eof()) return out;
    // Columns looked up once: a learner may have a thousand exams.
    auto at = [&q](const char* name) {
        const int i = q.FieldIndex(QString::fromLatin1(name));
        if (i < 0) throw DbError(QStringLiteral("field %1 not found").arg(QLatin1String(name)));
        return i;
    };
    const int id = at("ExamID"), taken = at("Taken"), subjectID = at("SubjectID"),
              carType = at("CarTypeSubID"), area = at("AreaSubID"), score = at("Score"),
              passed = at("Passed"), used = at("SecondsUsed"), unanswered = at("Unanswered"),
              timedOut = at("TimedOut");
    for (; !q.Eof(); q.Next()) {
        TExamRecord x;
        x.id = q.FieldAt(id).AsInteger();
        if (dated < 0 || static_cast<int>(out.size()) < dated)
            x.taken = readStamp(q.FieldAt(taken).AsString());
        x.subject = q.FieldAt(subjectID).AsInteger();
        x.carType = q.FieldAt(carType).AsInteger();
        x.area = q.FieldAt(area).AsInteger();
        x.score = q.FieldAt(score).AsInteger();
        x.passed = q.FieldAt(passed).AsBoolean();
        x.secondsUsed = q.FieldAt(used).AsInteger();
        x.unanswered = q.FieldAt(unanswered).AsInteger();
        x.timedOut = q.FieldAt(timedOut).AsBoolean();
        out.push_back(x);
    }
    std::reverse(out.begin(), out.end());
    return out;
}

std::vector<TChapterLoss> ReadWorstChapters(TLocalConnection& conn, int subject, int top) {
    std::vector<TChapterLoss> out;
    if (!LearnerTableExists(conn, "ExamRecord") || !LearnerTableExists(conn, "ExamRecordChapter")) return out;
    TLocalQuery q;
    q.SQL = QStringLiteral(
                "select l.ChapterID, c.ChapterName, sum(l.LostPoints) as Lost from ExamRecordChapter l "
                "inner join ExamRecord x on x.ExamID=l.ExamID left join Chapter c on c.ChapterID=l.ChapterID "
                "where x.SubjectID=") +
            n(subject) +
            QStringLiteral(" group by l.ChapterID, c.ChapterName having sum(l.LostPoints)>0 "
                           "order by Lost desc, l.ChapterID limit ") +
            n(top);
    q.Open(conn);
    for (; !q.Eof(); q.Next())
        out.push_back({q.FieldByName(QStringLiteral("ChapterID")).AsInteger(),
                       q.FieldByName(QStringLiteral("ChapterName")).AsString(),
                       q.FieldByName(QStringLiteral("Lost")).AsInteger()});
    return out;
}

THistorySummary SummarizeHistory(const std::vector<TExamRecord>& oldestFirst) {
    THistorySummary s;
    s.count = static_cast<int>(oldestFirst.size());
    if (oldestFirst.empty()) return s;
    s.last = oldestFirst.back().score;
    for (const TExamRecord& x : oldestFirst)
        s.best = std::max(s.best, x.score);
    const std::size_t from = oldestFirst.size() > 5 ? oldestFirst.size() - 5 : 0;
    for (std::size_t i = from; i < oldestFirst.size(); ++i) {
        ++s.recentCount;
        if (oldestFirst[i].passed) ++s.recentPassed;
    }
    return s;
}

int TBookView::Open() const {
    int n = 0;
    for (const TBookChapter& c : chapters)
        n += c.Open();
    return n;
}

bool TBookView::Empty() const {
    return std::all_of(chapters.begin(), chapters.end(),
                       [](const TBookChapter& c) { return c.Open() + c.green == 0; });
}

QString BookMarksSql(const TBankScope& b) {
    return QStringLiteral(
               "select s.ChapterID as ChapterID, s.SubID as SubID, r.Book as Book from SubRecord r "
               "inner join (select s.SubID, s.ChapterID ") +
           bankTables(b) +
           QStringLiteral(") s on s.SubID=r.SubID where r.Book>0 order by s.ChapterID, s.SubID");
}

TBookView ReadBookView(TLocalConnection& conn, const TBankScope& bank) {
    TBookView v;
    v.chapters = ReadBookChapters(conn, bank);
    v.marks.resize(v.chapters.size());
    if (!LearnerTableExists(conn, "SubRecord")) return v;
    std::map<int, std::size_t> at;
    for (std::size_t i = 0; i < v.chapters.size(); ++i)
        at[v.chapters[i].chapterID] = i;
    TLocalQuery q;
    q.SQL = BookMarksSql(bank);
    q.Open(conn);
    for (; !q.Eof(); q.Next()) {
        const auto c = at.find(q.FieldByName(QStringLiteral("ChapterID")).AsInteger());
        const int b = q.FieldByName(QStringLiteral("Book")).AsInteger();
        if (c != at.end() && b >= 1 && b <= 3) v.marks[c->second].push_back(static_cast<TBookMark>(b));
    }
    return v;
}
