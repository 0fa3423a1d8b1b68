#pragma once
// The question record, the in-memory question set and the plain rules the question page applies to
// it: loading rows, the exam option shuffle, answer statistics, grid and progress arithmetic.
#include <QString>
#include <array>
#include <cstdint>
#include <vector>

class TLocalConnection;
class TLocalQuery;

inline const QString kModeChapter = QStringLiteral("章节练习");
inline const QString kModeSequential = QStringLiteral("顺序练习");
inline const QString kModeRandom = QStringLiteral("随机练习");
inline const QString kModeExam = QStringLiteral("模拟考试");
inline const QString kModeBook = QStringLiteral("错题本");

struct TSub {
    int SubID = 0;
    int SubSubID = 0;
    int ChapterID = 0;
    int SubFormatID = 0;
    QString SubMark;
    QString SubContent; // encoded
    QString SubContentPic;
    QString SubContentPicType;
    QString AAnswer, BAnswer, CAnswer, DAnswer; // encoded
    QString SubAnswer;                          // encoded
    QString SubAnalyse;
    QString SubAnalysePic;
    QString SubAnalysePicType;
    bool WrongMark = false;
    QString MyAnswer; // plain; empty = unanswered
    // The texts (SubMark, SubContent, the options, SubAnalyse and the media names) are still in the
    // bank: a large set holds only what it marks with, and a question's texts are fetched when it
    // is shown (FetchQuestionText).
    bool TextPending = false;
    // In an exam, the stored option shown at A, B, C and D (0 = AAnswer ... 3 = DAnswer).
    std::array<std::uint8_t, 4> OptionOrder{0, 1, 2, 3};

    // The decoded right answer. Decoded once and kept while SubAnswer stays the same.
    const QString& RightAnswer() const;
    bool Answered() const { return !MyAnswer.isEmpty(); }
    bool AnsweredRight() const { return Answered() && MyAnswer == RightAnswer(); }
    bool IsChoice() const { return SubFormatID == 2 || SubFormatID == 3; }

private:
    friend bool FetchQuestionText(TLocalConnection& conn, TSub& sub);
    friend void ReleaseQuestionText(TSub& sub);
    bool textFetched_ = false; // the texts were fetched after the set was read
    mutable QString decodedFrom_;
    mutable QString decoded_;
    mutable bool decodedValid_ = false;
};

// Element 0 holds no question; questions are 1..N.
using TSubs = std::vector<TSub>;
inline int QuestionCount(const TSubs& subs) {
    return subs.empty() ? 0 : static_cast<int>(subs.size()) - 1;
}

// Reads every row of the open result `q` (from its first row) into a fresh set of N + 1 records.
// In a mock exam the options of choice questions are shuffled; in sequential practice MyAnswer is
// taken from the column OldMyAnswer (when present). A result of the set columns only
// (kSetColumns) gives records whose texts are pending.
TSubs ReadQuestionSet(TLocalQuery& q, const QString& subMode, int subSubID);

// The columns of Sub a question set marks with, under the alias `s`: a set statement that selects
// only these reads a fraction of each row.
inline const QString kSetColumns =
    QStringLiteral("s.SubID,s.ChapterID,s.SubFormatID,s.SubAnswer,s.WrongMark");

// Fills in the pending texts of `sub` from the bank (the exam's option order applied); true when
// the texts are there afterwards. A question no longer in the bank keeps empty texts.
bool FetchQuestionText(TLocalConnection& conn, TSub& sub);
// Gives the fetched texts of `sub` back (they are fetched again when needed); texts that came with
// the set stay.
void ReleaseQuestionText(TSub& sub);

// The exam shuffle of one choice question's options, answer rebuilt from single-letter codes.
void ShuffleOptions(TSub& sub);
// The same shuffle drawn as an order (OptionOrder) for a question whose texts are pending; the
// texts follow it when they are fetched.
void DrawOptionOrder(TSub& sub);

struct TAnswerStats {
    int answered = 0;
    int right = 0;
};
TAnswerStats CountAnswers(const TSubs& subs);
QString RightRateText(const TAnswerStats& s);   // "正确率：66.67%"
QString AllAndRightText(const TAnswerStats& s); // "正确/答题：2/3"

// Index of the first unanswered question, or 1 when all are answered (or the set is empty).
int FirstUnanswered(const TSubs& subs);

// "√", "×" or empty.
QString ResultMark(const TSub& sub);

// The letters of the checked markers in the order A, B, C, D.
QString JoinMarkedLetters(bool a, bool b, bool c, bool d);

// Grid of 15 columns: question n sits in row (n-1)/15, column (n-1)%15.
constexpr int kGridColumns = 15;
constexpr int kGridRowHeight = 25;
inline int GridRowCount(int n) {
    return n <= 0 ? 1 : (n + kGridColumns - 1) / kGridColumns;
}
inline int CellQuestion(int row, int col) {
    return kGridColumns * row + col + 1;
}
inline int QuestionRow(int n) {
    return (n - 1) / kGridColumns;
}
inline int QuestionColumn(int n) {
    return (n - 1) % kGridColumns;
}
// Column width that fills the grid, one less when a scroll bar is needed.
int FittedColumnWidth(int rowCount, int gridWidth, int gridHeight);

// Question number under a click x pixels from the left edge of a bar `width` wide with `total` parts.
inline int BarQuestionAt(int x, int width, int total) {
    return width <= 0 ? 0 : x * total / width;
}
// Rounded percentage of the progress bar.
int BarPercent(int done, int total);

struct TNavState {
    bool lastEnabled = false;
    bool nextEnabled = false;
};
TNavState NavigationFor(int n, int count);
