// The review's wrong answers: stepping through them only, and putting them into the book at once.
#include "LearnerRecord.h"
#include "MessageBox.h"
#include "uDataModule.h"
#include "uQuestionPage.h"

#include <QPushButton>
#include <algorithm>

bool TQuestionPage::WrongOnly() const {
    return btnWrongOnly && btnWrongOnly->isChecked() && ExamState() == TExamState::HandedIn;
}

void TQuestionPage::btnWrongOnlyClick() {
    if (!btnWrongOnly->isChecked()) {
        ShowQuestion(CurSub); // every question reachable again
        return;
    }
    const bool currentWrong = validCur() && !Subs[static_cast<std::size_t>(CurSub)].AnsweredRight();
    const int first = currentWrong ? CurSub : StepToWrong(Subs, 0, +1);
    if (first < 1) {
        btnWrongOnly->setChecked(false);
        ShowMessageBox(this, QStringLiteral("本次考试没有答错的题。"), BoxIcon::Information);
        return;
    }
    CurSub = first;
    ShowQuestion(CurSub);
}

void TQuestionPage::btnWrongToBookClick() {
    std::vector<int> ids;
    for (int n = 1; n <= QuestionTotal(); ++n)
        if (!Subs[static_cast<std::size_t>(n)].AnsweredRight())
            ids.push_back(Subs[static_cast<std::size_t>(n)].SubID);
    if (ids.empty()) {
        ShowMessageBox(this, QStringLiteral("本次考试没有答错的题。"), BoxIcon::Information);
        return;
    }
    QString why;
    std::vector<int> added;
    if (!dmMain || !PutInBook(dmMain->adocLocal, ids, &why, &added)) {
        ShowMessageBox(this,
                       QStringLiteral("错题未能加入错题本（") +
                           (why.isEmpty() ? QStringLiteral("没有数据库") : why) + QStringLiteral("）。"),
                       BoxIcon::Error);
        return;
    }
    int wrong = 0, unanswered = 0;
    for (int n = 1; n <= QuestionTotal(); ++n) {
        const TSub& s = Subs[static_cast<std::size_t>(n)];
        if (std::find(added.begin(), added.end(), s.SubID) == added.end()) continue;
        ++(s.Answered() ? wrong : unanswered);
    }
    btnWrongToBook->setEnabled(false);
    ShowMessageBox(this, PutInBookText(wrong, unanswered, int(ids.size() - added.size())),
                   BoxIcon::Information);
}
