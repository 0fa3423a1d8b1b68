#pragma once
// Finding a question by words of its stem, options or explanation (搜索). The stored stem and options
// are encoded by the field cipher, so nothing can be matched in the database: the index decodes
// every question once, on first use, and keeps the plain texts in memory. The learner's words never
// reach a statement; only question numbers do.
#include "BankSql.h"

#include <QString>
#include <QStringList>
#include <vector>

class TLocalConnection;

struct TSearchEntry {
    int subID = 0;
    int chapterID = 0;
    QString chapter; // "一.道路交通安全法律、法规和规章"
    QString stem;    // plain
    QString text;    // stem, options and explanation, folded for matching
};

// Full-width letters, digits and signs as their ASCII forms, letters in lower case, every run of
// blanks one space: "５０ＫＭ" and "50km" match each other, "50" matches no "５" alone.
QString FoldForSearch(const QString& s);
// The stem's start for a result row: at most `length` characters, "…" when cut.
QString StemStart(const QString& stem, int length = 36);

class TSearchIndex {
public:
    // Reads and decodes every question of the database (SubID order). Throws DbError on failure.
    void Load(TLocalConnection& conn);
    void Add(int subID, int chapterID, const QString& chapter, const QString& stem,
             const QStringList& options, const QString& explain);
    bool Loaded() const { return loaded_; }
    int Size() const { return static_cast<int>(entries_.size()); }
    const TSearchEntry& Entry(int i) const { return entries_[static_cast<std::size_t>(i)]; }

    // Limits the next searches to these questions (the selected bank's); `all` lifts the limit.
    void SetScope(const std::vector<int>& subIDs);
    void ClearScope();

    // The entries (indexes) whose text holds every blank-separated word of `query`, in SubID order;
    // empty for a query without words. A query that extends the previous one searches only the
    // previous hits, so typing one more character costs less than the first.
    const std::vector<int>& Find(const QString& query);

private:
    std::vector<TSearchEntry> entries_;
    std::vector<char> inScope_; // parallel to entries_; empty: every entry
    bool loaded_ = false;
    QString lastQuery_; // folded; valid while lastValid_
    bool lastValid_ = false;
    std::vector<int> hits_;
};

// The selected bank's questions as practice gives them (SubID).
QString BankQuestionIdsSql(const TBankScope& bank);
std::vector<int> ReadBankQuestionIds(TLocalConnection& conn, const TBankScope& bank);
// The found questions as a practice set (columns of the practice statements), in SubID order.
QString FoundSetSql(const std::vector<int>& subIDs);
