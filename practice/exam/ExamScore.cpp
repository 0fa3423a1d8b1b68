#include "ExamScore.h"

int ExamPoints(int rightAnswers, int subject) {
    return subject == 3 ? 2 * rightAnswers : rightAnswers;
}

bool ExamPassed(int score) {
    return score >= kExamPassMark;
}

bool ExamAnswerRight(const QString& myAnswer, const QString& storedAnswer) {
    // An unanswered question is wrong even if its stored answer does not decode.
    return !myAnswer.isEmpty() && CodeToStr(storedAnswer) == myAnswer;
}

TExamVerdict ExamVerdict(int score) {
    TExamVerdict v;
    v.ScoreText = QString::number(score) + QStringLiteral("分");
    if (ExamPassed(score)) {
        v.Picture = QStringLiteral("Pass");
        v.Verdict = QStringLiteral("恭喜您，本次考试合格！");
        v.Wish = QStringLiteral("祝您考试满分！");
    } else {
        v.Picture = QStringLiteral("NoPass");
        v.Verdict = QStringLiteral("很遗憾，您本次考试不合格！");
        v.Wish = QStringLiteral("祝您下次考试成功！");
    }
    return v;
}
