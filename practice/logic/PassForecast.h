#pragma once
// What the learner's memory means for a paper of the selected bank: how a paper is drawn (the
// bank's composition per chapter and format, with the area's extra draws), the chance of a right
// answer to every question from its memory state, and from both the expected score of a paper
// drawn now, the chance of passing, the chapters that cost most points and how much practice is
// still needed; and the order of the smart practice (智能练习). Plain logic over plain data, no
// database: MemoryRecord.h reads the data.
#include "BankSql.h"
#include "ExamPaper.h"
#include "MemoryModel.h"

#include <QString>
#include <map>
#include <vector>

struct TLayoutQuestion {
    int subID = 0;
    int chapterID = 0;
    int format = 1;
};

// One draw of a paper: `picks` questions at random among `questions` (indices into the layout).
struct TPaperGroup {
    int chapterID = 0;
    int format = 1;
    int picks = 0;
    std::vector<int> questions;
};

struct TPaperLayout {
    std::vector<TLayoutQuestion> questions; // the bank's questions, then those only extras draw
    std::vector<TPaperGroup> groups;
    std::vector<double> weight; // per question: the points it is worth on an average paper
    std::map<int, QString> chapterNames;
    int points = 1; // per right answer
    int PickCount() const;
};

// The draws of a paper: a group per chapter and format with a per-paper count, then one per extra
// draw; a draw from a chapter and format without questions gives nothing, as the paper does.
TPaperLayout MakePaperLayout(std::vector<TLayoutQuestion> questions, const std::vector<TChapter>& composition,
                             const std::vector<TExamPaperExtra>& extras, int subject);

// What the learner's answers say beyond single questions. The model's recall is corrected on the
// learner's answer log: the learner's log-odds of recall taken as a line in the model's (intercept,
// slope), fitted to the logged answers (guessing included) against a prior of the model as it is,
// carried no further than the recall the log reaches (the model's own slope beyond), and a shift per
// band of recall off the line as far as the band's answers bear it out. And how often a question
// seen for the first time is answered right, per format.
inline constexpr int kRecallBands = 10;
int RecallBand(double modelRecall);
struct TLearnerCalibration {
    double intercept = 0;
    double slope = 1;
    double hinge = 1e9; // the model's log-odds beyond which the slope is the model's own
    double band[kRecallBands] = {};
    // How far the line may still be off: the covariance of intercept and slope.
    double varIntercept = 0, varSlope = 0, covariance = 0;
    double firstRight[4] = {0, 0.5, 0.25, 1.0 / 11}; // by format 1..3
    int answers = 0;
    int logged = 0; // answers of the log the fit used
    double stabilityTerm = 0, meanLogStability = 0;
    // The learner's log-odds of recall at the model's `x` and stability, bands aside.
    double Line(double x, double stability) const;
    double Corrected(double modelRecall, double stability) const;
    // The standard deviation of the corrected log-odds at the model's log-odds `x`, with the error
    // no fit of the learner removes.
    double Spread(double x) const;
};
// `log`: the learner's most recent later answers to the layout's questions, oldest first.
TLearnerCalibration Calibrate(const TPaperLayout& layout, const std::vector<TMemoryState>& states,
                              const std::vector<TRecallRecord>& log);
// The learner's recall now, the model's corrected by the calibration (and `offset` more, in log-odds).
double CalibratedRecall(const TMemoryState& s, qint64 now, const TLearnerCalibration& c, double offset = 0);
// The chance of a right answer now (guessing included).
double RightChance(const TMemoryState& s, int format, qint64 now, const TLearnerCalibration& c,
                   double offset = 0);
// The smart practice keeps the learner's recall of every question above this.
inline constexpr double kSmartTargetRecall = 0.9;

// The chance that a paper whose draws have these mean chances (parallel to layout.groups) scores at
// least the pass mark; the questions of a draw taken as independent.
double PassChanceOfDraws(const TPaperLayout& layout, const std::vector<double>& meanChance);
// The chances of every question (parallel to layout.questions) averaged per draw.
std::vector<double> DrawMeans(const TPaperLayout& layout, const std::vector<double>& chance);
// The chances of the questions of a paper, one per question drawn: each draw's chances sorted and
// cut into as many equal shares as it draws questions, the mean of each share, drawn in towards the
// draw's mean until their variance is that of the draw (k of m without replacement).
std::vector<double> DrawStrata(const TPaperLayout& layout, const std::vector<double>& chance);
// Each draw's questions ordered by chance, lowest first; DrawStrata with a given order uses it in
// place of sorting (the shares' variance is still that of the draw).
using TDrawOrder = std::vector<std::vector<int>>;
TDrawOrder SortedDraws(const TPaperLayout& layout, const std::vector<double>& chance);
std::vector<double> DrawStrata(const TPaperLayout& layout, const std::vector<double>& chance,
                               const TDrawOrder& order);
// The chance that a paper of questions with these chances scores at least the pass mark.
double PassChanceOfSlots(const std::vector<double>& slotChance, int points);

struct TChapterShortfall {
    int chapterID = 0;
    QString name;
    double lost = 0; // points an average paper loses there
};

// Below this many answers on the bank's questions, no number is given.
inline constexpr int kForecastMinAnswers = 50;

struct TPassForecast {
    bool enough = false; // enough answers to say anything
    int answers = 0;
    double expectedScore = 0;
    double passChance = 0;                 // of at least the pass mark
    std::vector<TChapterShortfall> behind; // at most three, most points lost first
    int practiceNeeded = 0;                // answers, estimated; 0 when ready; -1 beyond what the bank gives
};
// `estimatePractice` false leaves practiceNeeded at 0 (it costs a dozen passes over the bank).
TPassForecast ForecastPass(const TPaperLayout& layout, const std::vector<TMemoryState>& states,
                           const std::vector<TRecallRecord>& log, qint64 now, bool estimatePractice = true);
// The forecast for the learner: one line, or the reason there is none yet.
QString PassForecastText(const TPassForecast& f);

// The smart practice set: the questions whose recall has fallen below 90 %, those with most points at
// stake first, then the questions never answered, heaviest first; questions no paper draws come
// last. Empty when nothing is due; then `nextDue` is when the first question will be (0: never).
struct TSmartSet {
    std::vector<int> questions; // indices into the layout, at most `limit`
    int due = 0;
    int fresh = 0;
    qint64 nextDue = 0;
};
TSmartSet SmartPracticeSet(const TPaperLayout& layout, const std::vector<TMemoryState>& states,
                           const std::vector<TRecallRecord>& log, qint64 now, int limit);
// "今天的复习已完成" with the next due time, in the learner's local time.
QString NothingDueText(qint64 nextDue);
