#pragma once
// The learner's starred questions (收藏), kept in the learner's table SubStar beside SubRecord:
// one row per starred question with the time it was starred. An installed program carries the table
// into a newer bank (it is not one of the bank's tables); questions the new bank no longer asks are
// simply never listed.
#include "BankSql.h"

#include <QDateTime>
#include <QString>
#include <vector>

class TLocalConnection;

inline constexpr char kStarTable[] = "SubStar";
// "create table if not exists SubStar(...)": among the learner's tables (CreateLearnerTablesSql).
QString CreateStarTableSql();

bool IsStarred(TLocalConnection& conn, int subID);
// Stars or unstars a question; false with `error` when it could not be written.
bool SetStarred(TLocalConnection& conn, int subID, bool starred, const QDateTime& when,
                QString* error = nullptr);

// One chapter of the starred questions of the selected bank.
struct TStarChapter {
    int chapterID = 0;
    QString mark;
    QString name;
    int count = 0;
    bool operator==(const TStarChapter&) const = default;
};
// The chapters of the bank with starred questions, in chapter order (none without the table).
QString StarChaptersSql(const TBankScope& bank);
std::vector<TStarChapter> ReadStarChapters(TLocalConnection& conn, const TBankScope& bank);
// The starred questions as a practice set, of one chapter or all (`chapterID` 0), in chapter and
// question order.
QString StarSetSql(const TBankScope& bank, int chapterID);
