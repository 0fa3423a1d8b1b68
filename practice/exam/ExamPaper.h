#pragma once
// The mock exam paper: the composition of the selected bank, the resets of the exclusion lists,
// and the one statement that draws the whole paper at random, part by part.
#include "BankSql.h"

#include <QString>
#include <vector>

class TLocalQuery;

// One chapter's exam composition (a row of the composition statement).
struct TChapter {
    int ChapterID = 0;
    QString ChapterMark;
    int JudgeCount = 0;
    int OneCount = 0;
    int MoreCount = 0;
    int JudgeCurCount = 0;
    int OneCurCount = 0;
    int MoreCurCount = 0;
    int JudgeFactCount = 0;
    int OneFactCount = 0;
    int MoreFactCount = 0;

    // By question format: 1 judgement, 2 single choice, 3 multiple choice.
    int Count(int format) const;
    int CurCount(int format) const;
    int FactCount(int format) const;
};

// The composition of one bank: every chapter with its nine counts, in ChapterID order.
QString ExamCompositionSql(const TBankScope& bank);

// Reads every row of an open composition result, in order.
std::vector<TChapter> ReadExamComposition(TLocalQuery& query);

// A chapter and format whose remaining questions (fact count less current count) no longer fill
// their share of a paper start over: their exclusions go and their current count is zeroed.
// The comparison is signed, so a current count above the fact count always resets.
bool ExamNeedsReset(const TChapter& chapter, int format);

// The reset statements for a composition, in execution order: for each chapter and format that
// needs it, the delete of its exclusions followed by the zeroing of its current count.
std::vector<QString> ExamResetStatements(const std::vector<TChapter>& chapters);

// The paper statement: the chapter parts (at most N random questions per chapter and format, the
// FinishedSub rows of that chapter skipped) and the extra parts, as one union ordered by format
// and chapter. With no part at all the statement is not valid SQL and fails when run, as a
// failing paper statement does.
QString ExamPaperSql(const std::vector<TChapter>& chapters, const TBankScope& bank);
// False when the composition asks for no question at all (a bank with no shares): there is no
// paper to draw, and no statement for one.
bool ExamPaperDrawsAny(const std::vector<TChapter>& chapters, const TBankScope& bank);

// What a generation does to the question set, in the main form's terms.
class TExamPaperTarget {
public:
    virtual ~TExamPaperTarget() = default;
    // Replaces the question set by the rows of an open result (options of choice questions shuffled).
    virtual void LoadQuestionSet(TLocalQuery& query) = 0;
    // Number of questions in the set.
    virtual int QuestionCount() const = 0;
    // The opening steps of a new set: question 1 shown, right answer hidden.
    virtual void BeginQuestionSet() = 0;
    // Nothing usable was drawn: the page must not offer the old or empty set as an exam paper.
    virtual void DropExamPaper() = 0;
};

// Composes, draws and loads a paper for the selected bank (TDriverInfo) on the shared query.
// True when a paper of at least one question was loaded and shown.
bool BuildExamPaper(TExamPaperTarget& target);
