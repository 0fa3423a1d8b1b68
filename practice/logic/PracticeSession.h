#pragma once
// The practice behind the question page: loading a set of the bank, and what becomes of each answer
// (recorded or not, marked wrong, in which place of the learner's record, when the learner is told
// that answers are not kept). Widget-free: the page is its front end through TPracticeFrontEnd, as
// TExamPaperTarget serves the exam paper, so the same run works under tests and under the page.
#include "BoxReport.h"
#include "LearnerRecord.h"
#include "PracticeSql.h"
#include "QuestionSet.h"

#include <QString>
#include <optional>
#include <vector>

class TLocalConnection;
class TLocalQuery;

// The mode of the smart practice: an ordinary practice mode for the record and the page.
inline const QString kModeSmart = QStringLiteral("智能练习");

// What the practice needs of the screen.
class TPracticeFrontEnd {
public:
    virtual ~TPracticeFrontEnd() = default;
    // Takes the rows of the open result `q` as the new set.
    virtual void LoadQuestionSet(TLocalQuery& q) = 0;
    // A new set from its first question, statistics reset.
    virtual void BeginQuestionSet() = 0;
    // A resumed sequential set: at its first unanswered question, with its statistics.
    virtual void ResumeQuestionSet() = 0;
    // A message for the learner.
    virtual void Tell(const QString& text, BoxIcon icon) = 0;
};

// Where an answer goes, by the mode of the set: the exam's answers may still change until the
// hand-in (only the wrong mark of a multiple-choice answer is kept at once); practice answers enter
// the learner's record, in the book as book answers, and sequential practice keeps its progress.
struct TAnswerRoute {
    bool record = false; // into the learner's record (SubRecord)
    TAnswerPlace place = TAnswerPlace::Practice;
    bool storeProgress = false; // the sequential answer (LastOrderSub)
    bool markWrong = false;     // the question's WrongMark
    bool operator==(const TAnswerRoute&) const = default;
};
TAnswerRoute RouteAnswer(const QString& mode, bool markWrong);

class TPracticeSession {
public:
    TPracticeSession(TLocalConnection& conn, const TBankScope& bank, TPracticeFrontEnd& front)
        : conn_(conn), bank_(bank), front_(front) {}

    // The bank's questions (`extraCondition` " " or "and s.ChapterID = <n>"; order 1 chapter order,
    // else random); false with a message when there is nothing to practise.
    bool LoadPracticeSet(const QString& extraCondition, int order);
    // Sequential practice, resumed or from a fresh start (which replaces the stored progress).
    bool LoadSequentialSet(bool resume);
    // The smart practice (智能练习) at `now`: at most `limit` questions, those about to be forgotten
    // first (SmartPracticeSet); false, telling when the next is due, when nothing is.
    bool LoadSmartSet(qint64 now, int limit = kSmartSetSize);
    static constexpr int kSmartSetSize = 50;
    // The bank's questions with one topic tag, in chapter order (TopicDrill.h).
    bool LoadTagSet(int tagID);
    // The learner's starred questions of the bank, of one chapter or all (0) (Bookmarks.h).
    bool LoadStarSet(int chapterID);
    // Found questions by number, in number order (QuestionSearch.h).
    bool LoadFoundSet(const std::vector<int>& subIDs);

    // Stores the answer `sub.MyAnswer` given in `mode`; sets sub.WrongMark when it was marked. Tells
    // the learner once per session when answers cannot be kept, and why. `revealed`: the right answer
    // was shown before, so a right answer is not taken as known.
    void RecordAnswer(TSub& sub, const QString& mode, bool markWrong, bool revealed = false);
    bool LossTold() const { return lossTold_; }
    // The texts of a question of the set, fetched from the bank when they are pending.
    bool FetchText(TSub& sub) { return FetchQuestionText(conn_, sub); }

private:
    bool openSet(TLocalQuery& q, const QString& sql);
    int storeFreshProgress();

    TLocalConnection& conn_;
    TBankScope bank_;
    TPracticeFrontEnd& front_;
    bool lossTold_ = false;
};
