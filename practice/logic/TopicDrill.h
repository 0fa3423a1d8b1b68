#pragma once
// Topic drills (专项练习): the bank's questions by topic tag. The tags live in two tables the bank
// builder writes (SubTagName, SubTag); a bank built without them has no drills, and nothing else
// changes.
#include "BankSql.h"

#include <QString>
#include <vector>

class TLocalConnection;

struct TTagCount {
    int tagID = 0;
    QString name;
    int count = 0; // the bank's non-surplus questions with the tag
    bool operator==(const TTagCount&) const = default;
};

// Whether the database holds the tag tables at all.
bool BankHasTags(TLocalConnection& conn);
// Every tag with at least one question of the bank, in tag order.
QString TagCountsSql(const TBankScope& bank);
std::vector<TTagCount> ReadTagCounts(TLocalConnection& conn, const TBankScope& bank);
// The practice set's extra condition for one tag (PracticeSetSql).
QString TagCondition(int tagID);
// The tile caption of a tag: "速度（12题）".
QString TagCaption(const TTagCount& t);
