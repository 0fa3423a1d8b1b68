#include "MemoryRecord.h"

#include "LearnerRecord.h"

#include "BankSql.h"
#include "LocalDatabase.h"
#include "PracticeSql.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace {

QString n(qint64 v) {
    return QString::number(v);
}

QString real(double v) {
    return QString::number(v, 'g', 17);
}

void exec(TLocalConnection& conn, const QString& sql) {
    TLocalQuery q;
    q.SQL = sql;
    q.ExecSQL(conn);
}

constexpr const char* kColumns = "SubID, Difficulty, Stability, LastReview, Reviews, Lapses, FirstKnown, "
                                 "ForeseenSum, LaterReviews, LaterKnown";
// What the forecast and the smart practice read of every question: the state without the running
// sums of foreseen answers, which the answer log has taken over from.
constexpr const char* kForecastColumns =
    "SubID, Difficulty, Stability, LastReview, Reviews, Lapses, FirstKnown";

// The columns of kColumns by position, read without a lookup per row; those not selected stay 0.
struct TMemoryColumns {
    explicit TMemoryColumns(const TLocalQuery& q) {
        const char* names[] = {"SubID",  "Difficulty", "Stability",   "LastReview",   "Reviews",
                               "Lapses", "FirstKnown", "ForeseenSum", "LaterReviews", "LaterKnown"};
        for (int i = 0; i < 10; ++i)
            at[i] = q.FieldIndex(QLatin1String(names[i]));
    }
    TMemoryState Read(const TLocalQuery& q) const {
        TMemoryState s;
        s.difficulty = q.FieldAt(at[1]).AsFloat();
        s.stability = q.FieldAt(at[2]).AsFloat();
        s.lastReview = q.FieldAt(at[3]).AsInt64();
        s.reviews = q.FieldAt(at[4]).AsInteger();
        s.lapses = q.FieldAt(at[5]).AsInteger();
        s.firstKnown = q.FieldAt(at[6]).AsInteger() != 0;
        if (at[7] >= 0) s.foreseenSum = q.FieldAt(at[7]).AsFloat();
        if (at[8] >= 0) s.laterReviews = q.FieldAt(at[8]).AsInteger();
        if (at[9] >= 0) s.laterKnown = q.FieldAt(at[9]).AsInteger();
        // A row that cannot be a state (edited by hand, cut short) counts as never answered.
        if (s.reviews < 0 || !(s.stability > 0) || s.difficulty < 1 || s.difficulty > 10) return {};
        return s;
    }
    int at[10];
};

int formatOf(TLocalConnection& conn, int subID) {
    TLocalQuery q;
    q.SQL = QStringLiteral("select SubFormatID from Sub where SubID=") + n(subID);
    q.Open(conn);
    return q.Eof() ? 2 : q.FieldAt(0).AsInteger();
}

} // namespace

QString CreateMemoryTableSql() {
    return QStringLiteral("create table if not exists SubMemory(SubID integer primary key, "
                          "Difficulty real not null, Stability real not null, LastReview integer not null, "
                          "Reviews integer not null, Lapses integer not null default 0, "
                          "FirstKnown integer not null default 0, ForeseenSum real not null default 0, "
                          "LaterReviews integer not null default 0, LaterKnown integer not null default 0)");
}

QString CreateMemoryLogTableSql() {
    return QStringLiteral(
        "create table if not exists MemoryLog(Seq integer primary key, SubID integer not null, "
        "Answered integer not null, Recall real not null, Guess real not null, "
        "Known integer not null, Stability real not null, Elapsed real not null)");
}

TMemoryState ReadMemoryState(TLocalConnection& conn, int subID) {
    if (!LearnerTableExists(conn, "SubMemory")) return {};
    TLocalQuery q;
    q.SQL = QStringLiteral("select ") + QLatin1String(kColumns) +
            QStringLiteral(" from SubMemory where SubID=") + n(subID);
    q.Open(conn);
    if (q.Eof()) return {};
    return TMemoryColumns(q).Read(q);
}

void WriteMemoryAnswer(TLocalConnection& conn, int subID, bool known, qint64 now) {
    const TMemoryState before = ReadMemoryState(conn, subID);
    const double guess = GuessChance(formatOf(conn, subID));
    if (const std::optional<TRecallRecord> r = RecallRecordOf(before, known, now, guess)) {
        // Written by a program that had no log yet: the table comes with the first later answer.
        exec(conn, CreateMemoryLogTableSql());
        exec(conn, QStringLiteral("insert into MemoryLog(SubID, Answered, Recall, Guess, Known, Stability, "
                                  "Elapsed) values(") +
                       n(subID) + u',' + n(now) + u',' + real(r->recall) + u',' + real(r->guess) + u',' +
                       n(r->known ? 1 : 0) + u',' + real(r->stability) + u',' + real(r->elapsed) + u')');
        exec(conn, QStringLiteral("delete from MemoryLog where Seq <= (select max(Seq) from MemoryLog) - ") +
                       n(kMemoryLogKept));
    }
    const TMemoryState s = NextMemoryState(before, known, now, guess);
    exec(conn, QStringLiteral("insert or replace into SubMemory(") + QLatin1String(kColumns) +
                   QStringLiteral(") values(") + n(subID) + u',' + real(s.difficulty) + u',' +
                   real(s.stability) + u',' + n(s.lastReview) + u',' + n(s.reviews) + u',' + n(s.lapses) +
                   u',' + n(s.firstKnown ? 1 : 0) + u',' + real(s.foreseenSum) + u',' + n(s.laterReviews) +
                   u',' + n(s.laterKnown) + u')');
}

TPaperLayout ReadPaperLayout(TLocalConnection& conn, const TBankScope& bank) {
    std::vector<TLayoutQuestion> questions;
    std::unordered_set<int> have;
    auto read = [&](const QString& sql, bool sort) {
        TLocalQuery q;
        q.SQL = sql;
        q.Open(conn);
        std::vector<TLayoutQuestion> rows;
        rows.reserve(static_cast<std::size_t>(q.RecordCount()));
        for (; !q.Eof(); q.Next())
            rows.push_back({q.FieldAt(0).AsInteger(), q.FieldAt(1).AsInteger(), q.FieldAt(2).AsInteger()});
        if (sort)
            std::sort(rows.begin(), rows.end(), [](const TLayoutQuestion& a, const TLayoutQuestion& b) {
                return a.chapterID != b.chapterID ? a.chapterID < b.chapterID : a.subID < b.subID;
            });
        for (const TLayoutQuestion& lq : rows)
            if (have.insert(lq.subID).second) questions.push_back(lq);
    };
    // The bank's chapters first, then their questions: asked for in chapter order, the planner
    // walks the questions of every bank in the file instead, and a big file holds many. The order
    // is made here.
    read(QStringLiteral("select s.SubID, s.ChapterID, s.SubFormatID from ExamInfo e cross join Chapter c on "
                        "c.ChapterID=e.ChapterID cross join Sub s on s.ChapterID=c.ChapterID where "
                        "s.IsSurplus=0 and ") +
             BankFilter(QStringLiteral("e"), bank),
         true);
    const std::vector<TExamPaperExtra> extras = ExamPaperExtras(bank);
    if (!extras.empty()) {
        QStringList chapters;
        for (const TExamPaperExtra& x : extras)
            chapters << n(x.ChapterID);
        read(QStringLiteral(
                 "select SubID, ChapterID, SubFormatID from Sub where IsSurplus=0 and ChapterID in (") +
                 chapters.join(u',') + QStringLiteral(") order by ChapterID, SubID"),
             false);
    }
    TLocalQuery c;
    c.SQL = ExamCompositionSql(bank);
    c.Open(conn);
    TPaperLayout layout = MakePaperLayout(std::move(questions), ReadExamComposition(c), extras, bank.subject);
    TLocalQuery names;
    names.SQL = QStringLiteral("select ChapterID, ChapterName from Chapter");
    names.Open(conn);
    for (; !names.Eof(); names.Next())
        layout.chapterNames[names.FieldAt(0).AsInteger()] = names.FieldAt(1).AsString();
    return layout;
}

std::vector<TMemoryState> ReadMemoryStates(TLocalConnection& conn, const TPaperLayout& layout) {
    std::vector<TMemoryState> states(layout.questions.size());
    if (!LearnerTableExists(conn, "SubMemory")) return states;
    std::unordered_map<int, std::size_t> at;
    at.reserve(layout.questions.size());
    for (std::size_t i = 0; i < layout.questions.size(); ++i)
        at.emplace(layout.questions[i].subID, i);
    TLocalQuery q;
    q.SQL = QStringLiteral("select ") + QLatin1String(kForecastColumns) + QStringLiteral(" from SubMemory");
    q.Open(conn);
    const TMemoryColumns cols(q);
    for (; !q.Eof(); q.Next()) {
        const auto i = at.find(q.FieldAt(cols.at[0]).AsInteger());
        if (i != at.end()) states[i->second] = cols.Read(q);
    }
    return states;
}

std::vector<TRecallRecord> ReadRecallLog(TLocalConnection& conn, const TPaperLayout& layout) {
    std::vector<TRecallRecord> log;
    if (!LearnerTableExists(conn, "MemoryLog")) return log;
    std::unordered_set<int> ids;
    ids.reserve(layout.questions.size());
    for (const TLayoutQuestion& q : layout.questions)
        ids.insert(q.subID);
    TLocalQuery q;
    // The newest first, no more than the log keeps (a restored file may hold more until the next answer).
    q.SQL =
        QStringLiteral("select SubID, Recall, Guess, Known, Stability, Elapsed from MemoryLog order by Seq "
                       "desc limit ") +
        n(kMemoryLogKept);
    q.Open(conn);
    for (; !q.Eof(); q.Next()) {
        if (!ids.contains(q.FieldAt(0).AsInteger())) continue;
        const TRecallRecord r{q.FieldAt(1).AsFloat(), q.FieldAt(2).AsFloat(), q.FieldAt(3).AsInteger() != 0,
                              q.FieldAt(4).AsFloat(), q.FieldAt(5).AsFloat()};
        // A row that cannot be a record (edited by hand) is left out.
        if (r.recall >= 0 && r.recall <= 1 && r.guess >= 0 && r.guess < 1 && r.stability > 0 &&
            r.elapsed >= 0)
            log.push_back(r);
    }
    std::reverse(log.begin(), log.end());
    return log;
}

TPassForecast ReadPassForecast(TLocalConnection& conn, const TBankScope& bank, qint64 now) {
    const TPaperLayout layout = ReadPaperLayout(conn, bank);
    return ForecastPass(layout, ReadMemoryStates(conn, layout), ReadRecallLog(conn, layout), now);
}

QString SmartSetSql(const std::vector<int>& subIDs) {
    QString ids, order;
    for (std::size_t k = 0; k < subIDs.size(); ++k) {
        if (k > 0) ids += u',';
        ids += n(subIDs[k]);
        order +=
            QStringLiteral(" when ") + n(subIDs[k]) + QStringLiteral(" then ") + n(static_cast<qint64>(k));
    }
    if (subIDs.empty()) return QStringLiteral("select s.* from Sub s where 0");
    return QStringLiteral("select s.* from Sub s where s.SubID in (") + ids +
           QStringLiteral(") order by case s.SubID") + order + QStringLiteral(" end");
}
