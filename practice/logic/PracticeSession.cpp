#include "PracticeSession.h"

#include "Bookmarks.h"
#include "LocalDatabase.h"
#include "MemoryRecord.h"
#include "QuestionSearch.h"
#include "RunLocalQuery.h"
#include "TopicDrill.h"

#include <QDateTime>
#include <QStringList>

namespace {

const QString kNothingToPractise = QStringLiteral("没有相关试题，请重新选择！");

} // namespace

TAnswerRoute RouteAnswer(const QString& mode, bool markWrong) {
    TAnswerRoute r;
    r.markWrong = markWrong;
    if (mode == kModeExam) return r;
    r.record = true;
    r.place = mode == kModeBook ? TAnswerPlace::Book : TAnswerPlace::Practice;
    r.storeProgress = mode == kModeSequential;
    return r;
}

bool TPracticeSession::openSet(TLocalQuery& q, const QString& sql) {
    if (!RunLocalQuery(conn_, q, sql, QStringLiteral("open"), true)) return false;
    if (q.RecordCount() == 0) {
        q.Close();
        front_.Tell(kNothingToPractise, BoxIcon::Information);
        return false;
    }
    front_.LoadQuestionSet(q);
    q.Close();
    return true;
}

bool TPracticeSession::LoadPracticeSet(const QString& extraCondition, int order) {
    TLocalQuery q;
    if (!openSet(q, PracticeSetSql(bank_, extraCondition, order))) return false;
    front_.BeginQuestionSet();
    return true;
}

bool TPracticeSession::LoadTagSet(int tagID) {
    return LoadPracticeSet(TagCondition(tagID), 1);
}

bool TPracticeSession::LoadStarSet(int chapterID) {
    TLocalQuery q;
    if (!openSet(q, StarSetSql(bank_, chapterID))) return false;
    front_.BeginQuestionSet();
    return true;
}

bool TPracticeSession::LoadFoundSet(const std::vector<int>& subIDs) {
    TLocalQuery q;
    if (!openSet(q, FoundSetSql(subIDs))) return false;
    front_.BeginQuestionSet();
    return true;
}

int TPracticeSession::storeFreshProgress() {
    // All stored progress discarded, then the bank's questions stored unanswered, in one
    // transaction: whole or not at all. 0, or the result code of the failing step.
    TLocalQuery q;
    auto quiet = [this, &q](const QString& sql) {
        return RunLocalQuery(conn_, q, sql, QStringLiteral("execute"), false);
    };
    if (quiet(QStringLiteral("begin")) && quiet(DropProgressSql()) && quiet(CreateProgressSql()) &&
        quiet(FillProgressSql(bank_)) && quiet(QStringLiteral("commit")))
        return 0;
    const int code = conn_.LastErrorCode();
    quiet(QStringLiteral("rollback"));
    return code == 0 ? -1 : code;
}

bool TPracticeSession::LoadSequentialSet(bool resume) {
    if (const int failed = resume ? 0 : storeFreshProgress(); failed != 0) {
        // The old progress is still in the database: say so rather than show a fresh start.
        front_.Tell(QStringLiteral("未能重新开始顺序练习（") + WriteFailureReason(failed, false) +
                        QStringLiteral("），上次的练习记录仍然保留。"),
                    BoxIcon::Error);
        return false;
    }
    TLocalQuery q;
    if (!openSet(q, resume ? ResumeSetSql(bank_) : FreshSetSql(bank_))) return false;
    if (resume)
        front_.ResumeQuestionSet();
    else
        front_.BeginQuestionSet();
    return true;
}

bool TPracticeSession::LoadSmartSet(qint64 now, int limit) {
    TSmartSet set;
    try {
        const TPaperLayout layout = ReadPaperLayout(conn_, bank_);
        if (layout.questions.empty()) {
            front_.Tell(kNothingToPractise, BoxIcon::Information);
            return false;
        }
        set = SmartPracticeSet(layout, ReadMemoryStates(conn_, layout), ReadRecallLog(conn_, layout), now,
                               limit);
        for (int& q : set.questions)
            q = layout.questions[static_cast<std::size_t>(q)].subID;
    } catch (const std::exception& e) {
        front_.Tell(QStringLiteral("读取练习记录失败，无法开始智能练习！\n") + QString::fromUtf8(e.what()),
                    BoxIcon::Error);
        return false;
    }
    if (set.questions.empty()) {
        front_.Tell(NothingDueText(set.nextDue), BoxIcon::Information);
        return false;
    }
    TLocalQuery q;
    if (!openSet(q, SmartSetSql(set.questions))) return false;
    front_.BeginQuestionSet();
    return true;
}

void TPracticeSession::RecordAnswer(TSub& sub, const QString& mode, bool markWrong, bool revealed) {
    const TAnswerRoute route = RouteAnswer(mode, markWrong);
    if (!route.record) {
        TLocalQuery q;
        if (route.markWrong &&
            RunLocalQuery(conn_, q, MarkWrongSql(sub.SubID), QStringLiteral("execute"), false))
            sub.WrongMark = true;
        return;
    }
    QStringList alongside;
    if (route.storeProgress) alongside << RecordAnswerSql(sub.MyAnswer, sub.SubID);
    if (route.markWrong) alongside << MarkWrongSql(sub.SubID);
    int code = 0;
    const bool written = ::RecordAnswer(conn_, sub.SubID, sub.MyAnswer == sub.RightAnswer(), route.place,
                                        QDateTime::currentDateTime(), alongside, nullptr, &code, revealed);
    if (written && route.markWrong) sub.WrongMark = true;
    // Not retried and not a box per answer; but the learner hears once that the answers are not
    // being kept, and why.
    const bool moved = conn_.FileMoved();
    if ((written && !moved) || lossTold_) return;
    lossTold_ = true;
    front_.Tell(QStringLiteral("答题记录无法保存（") + WriteFailureReason(written ? 0 : code, moved) +
                    (route.storeProgress
                         ? QStringLiteral("），本次顺序练习的答案不会保留，下次将从上次保存的位置继续。")
                         : QStringLiteral("），本次练习的答题情况不会记入错题本。")),
                BoxIcon::Error);
}
