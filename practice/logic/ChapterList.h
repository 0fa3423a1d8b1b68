#pragma once
// The chapter list of the selected bank and the texts of chapter practice: one tile per chapter
// with its caption, the tile's hint, and the page title cut from that hint.
#include "PracticeSql.h"

#include <QString>
#include <vector>

class TLocalQuery;

// What a chapter tile shows and carries.
struct TChapterEntry {
    int ChapterID = 0;
    QString Caption; // mark "." name "：" description "(" count "题)"
    QString Hint;    // "章节练习：" + caption
};

// The chapters of the bank in ChapterID order, each with the sum of its fact counts as SubCount.
QString ChapterListSql(const TBankScope& b);

QString ChapterCaption(const QString& mark, const QString& name, const QString& desc,
                       const QString& subCount);
QString ChapterHint(const QString& caption);

// One entry per row of an open ChapterListSql result, in order.
std::vector<TChapterEntry> ReadChapterEntries(TLocalQuery& q);

// The extra condition of chapter practice for LoadPracticeSet.
QString ChapterCondition(int chapterID);

// The title of chapter practice from a tile's hint: the hint cut before its first "(", the part after
// its first ".", kept to 35 characters (any character counts one) and then "...".
QString ChapterTitle(const QString& hint);
inline constexpr int kChapterTitleMax = 35;
