#pragma once
// The learner's own record, kept in tables of the local database beside the bank's tables (the
// bank's statements never read them; an installed program carries them into a newer bank):
//  - SubRecord: per question the right and wrong answers, the current run of right answers, the
//    time of the last answer and the question's place in the wrong-question book (错题本);
//  - ExamRecord and ExamRecordChapter: every handed-in mock exam and the points it lost per chapter.
// One answer is written in one transaction together with the answer's own statements (the
// sequential progress, the wrong mark), so a killed program loses nothing half-written.
#include "PracticeSql.h"
#include "QuestionSet.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <vector>

class TLocalConnection;

// The book: every wrong answer puts a question in (red); while the learner practises the book, a
// right answer makes it yellow and a second right answer in a row takes it out (green, kept for
// the record). A wrong answer anywhere puts it back to red.
enum class TBookMark { None = 0, Red = 1, Yellow = 2, Green = 3 };
// Where an answer was given: ordinary practice, practice of the book, or found at an exam hand-in.
enum class TAnswerPlace { Practice, Book, Exam };

struct TSubRecord {
    int right = 0;
    int wrong = 0;
    int streak = 0; // right answers in a row, any place
    TBookMark book = TBookMark::None;
    bool operator==(const TSubRecord&) const = default;
};

TSubRecord NextSubRecord(TSubRecord r, bool right, TAnswerPlace where);
inline bool InBook(TBookMark m) {
    return m == TBookMark::Red || m == TBookMark::Yellow;
}

// The tables and their index, each "create ... if not exists": run before the first write.
QStringList CreateLearnerTablesSql();
// Whether the learner's table `name` exists yet (before the first answer it does not).
bool LearnerTableExists(TLocalConnection& conn, const char* name);
// The chapters whose questions a bank's practice or papers give, as a subquery "(select …)": the
// bank's own chapters and those its papers draw extras from.
QString BookChaptersOf(const TBankScope& bank);

// Records one answer: reads the question's record, applies NextSubRecord and writes it back, after
// `alongside` (the answer's own statements), all in one transaction. False with `error` set when
// anything failed; then nothing of it is in the database, and `errorCode` holds the database's
// code of the failing statement. The question's memory (SubMemory) learns from it too; a right
// answer given after the right answer was shown (`revealed`) counts there as not known.
bool RecordAnswer(TLocalConnection& conn, int subID, bool right, TAnswerPlace where, const QDateTime& when,
                  const QStringList& alongside, QString* error = nullptr, int* errorCode = nullptr,
                  bool revealed = false);
TSubRecord ReadSubRecord(TLocalConnection& conn, int subID); // a question never answered: all zero

// Puts questions into the book (red) without counting an answer: the review's one click for the
// wrong answers of a paper. Questions already in it stay as they are; `added` gets those that were
// not. False with `error` on failure.
bool PutInBook(TLocalConnection& conn, const std::vector<int>& subIDs, QString* error = nullptr,
               std::vector<int>* added = nullptr);
// What the review's click did: wrong and unanswered questions newly put in the book, and how many of
// the paper's questions not answered right were in it already.
QString PutInBookText(int wrongAdded, int unansweredAdded, int alreadyIn);

// The next question from `from` in `direction` (+1 or -1) that is not answered right; 0 when none.
int StepToWrong(const TSubs& subs, int from, int direction);

// One chapter of the book for the selected bank.
struct TBookChapter {
    int chapterID = 0;
    QString mark;
    QString name;
    int red = 0;
    int yellow = 0;
    int green = 0;
    int Open() const { return red + yellow; } // still to be mastered
};
// Every chapter of the bank in chapter order, also those with nothing in the book.
QString BookChaptersSql(const TBankScope& bank);
std::vector<TBookChapter> ReadBookChapters(TLocalConnection& conn, const TBankScope& bank);
// The book's questions of one chapter (SubID, Book) in question order, green ones included.
QString BookQuestionsSql(const TBankScope& bank, int chapterID);
// The questions still in the book (red and yellow) as a practice set (the columns of the practice
// statements), of one chapter or of all (`chapterID` 0), in chapter and question order.
QString BookSetSql(const TBankScope& bank, int chapterID);

// One handed-in mock exam.
struct TExamRecord {
    qint64 id = 0;
    QDateTime taken;
    int subject = 1;
    int carType = 1;
    int area = 1;
    int score = 0;
    bool passed = false;
    int secondsUsed = 0;
    int unanswered = 0;
    bool timedOut = false;
};
struct TChapterLoss {
    int chapterID = 0;
    QString name;
    int lost = 0; // points
    bool operator==(const TChapterLoss&) const = default;
};

// Points a handed-in paper lost per chapter (unanswered and wrong questions), in chapter order.
std::vector<TChapterLoss> PaperLosses(const TSubs& paper, int subject);
bool SaveExamRecord(TLocalConnection& conn, const TExamRecord& exam, const std::vector<TChapterLoss>& losses,
                    QString* error = nullptr);
// The record of a paper handed in now: score and verdict, the bank, the unanswered questions.
TExamRecord HandedInExam(const TSubs& paper, const TBankScope& bank, int score, const QDateTime& taken,
                         int secondsUsed);
// The questions of a handed-in paper answered wrongly (unanswered ones are not answers).
std::vector<int> WrongAnswersOf(const TSubs& paper);
std::vector<int> RightAnswersOf(const TSubs& paper);
// A hand-in in one transaction: every wrong answer into the book (place Exam), every answer into the
// memory of its question, then the exam.
bool SaveHandedInExam(TLocalConnection& conn, const TExamRecord& exam,
                      const std::vector<TChapterLoss>& losses, const std::vector<int>& wrongSubIDs,
                      QString* error = nullptr, int* errorCode = nullptr,
                      const std::vector<int>& rightSubIDs = {});
// The exams of a subject, oldest first; at most `limit` of the newest (0: all). Only the `dated`
// newest carry their time (-1: all), the others an invalid one: each local time costs the C
// library a look at the time zone file, and a page that lists ten of a thousand exams needs ten.
std::vector<TExamRecord> ReadExamRecords(TLocalConnection& conn, int subject, int limit = 0, int dated = -1);
// The chapters where the exams of a subject lost most points, most first, at most `top`.
std::vector<TChapterLoss> ReadWorstChapters(TLocalConnection& conn, int subject, int top);

struct THistorySummary {
    int count = 0;
    int recentCount = 0;  // exams among the last five
    int recentPassed = 0; // passed among them
    int best = 0;
    int last = 0;
    int PassRatePercent() const {
        return recentCount ? (recentPassed * 100 + recentCount / 2) / recentCount : 0;
    }
};
THistorySummary SummarizeHistory(const std::vector<TExamRecord>& oldestFirst);

// The book of the selected bank as its page shows it: every chapter, and per chapter the marks of
// its questions in the book (green ones included), in question order.
struct TBookView {
    std::vector<TBookChapter> chapters;
    std::vector<std::vector<TBookMark>> marks; // parallel to chapters
    int Open() const;                          // still to be mastered, all chapters
    bool Empty() const;                        // nothing was ever wrong here
};
// All marks of the bank's questions in the book (ChapterID, SubID, Book), chapter and question order.
QString BookMarksSql(const TBankScope& bank);
TBookView ReadBookView(TLocalConnection& conn, const TBankScope& bank);
