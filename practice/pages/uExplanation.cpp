// The explanation page of the question page: the question's SubAnalyse text and its picture.
#include "PictureBox.h"
#include "QuestionCaptions.h"
#include "uPackClient.h"
#include "uQuestionPage.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QTextEdit>

void TQuestionPage::buildExplanation() {
    tsAnalyse = new QWidget(pcSub);
    tsAnalyse->setObjectName(QStringLiteral("tsAnalyse"));
    auto* row = new QHBoxLayout(tsAnalyse);
    row->setContentsMargins(8, 6, 8, 6);
    mmAnalyse = new QTextEdit(tsAnalyse);
    mmAnalyse->setObjectName(QStringLiteral("mmAnalyse"));
    mmAnalyse->setReadOnly(true);
    mmAnalyse->setFrameShape(QFrame::NoFrame);
    mmAnalyse->setStyleSheet(QStringLiteral("QTextEdit { background: #F0FBFF; color: #003060; }"));
    QFont f(QStringLiteral("宋体"));
    f.setPixelSize(17);
    mmAnalyse->setFont(f);
    mmAnalyse->setAccessibleName(QStringLiteral("答案解析"));
    row->addWidget(mmAnalyse, 1);
    imgAnalyse = new TPictureBox(tsAnalyse);
    imgAnalyse->setObjectName(QStringLiteral("imgAnalyse"));
    imgAnalyse->SetProportional(true);
    imgAnalyse->SetCenter(true);
    imgAnalyse->setFixedSize(230, 152);
    imgAnalyse->hide();
    row->addWidget(imgAnalyse, 0, Qt::AlignTop);
    pcSub->addTab(tsAnalyse, QStringLiteral("答案解析"));
    pcSub->setTabVisible(pcSub->indexOf(tsAnalyse), false);
}

bool TQuestionPage::ExplanationOffered() const {
    if (!validCur()) return false;
    const TExamState state = ExamState();
    if (state == TExamState::Running) return false;
    const TSub& sub = Subs[static_cast<std::size_t>(CurSub)];
    if (sub.SubAnalyse.trimmed().isEmpty() && sub.SubAnalysePic.isEmpty()) return false;
    const bool wrong = sub.Answered() && sub.MyAnswer != sub.RightAnswer();
    return state == TExamState::HandedIn || revealed(CurSub) || wrong;
}

void TQuestionPage::noteRevealed() {
    if (!validCur() || ExamState() != TExamState::Practice) return;
    if (btnHintResult->text() != kCaptionHideAnswer) return;
    revealed_.resize(Subs.size(), false);
    revealed_[static_cast<std::size_t>(CurSub)] = true;
}

void TQuestionPage::UpdateExplanation() {
    if (!tsAnalyse) return;
    const int index = pcSub->indexOf(tsAnalyse);
    if (validCur()) fetchText(CurSub);
    const bool offered = ExplanationOffered();
    if (!offered) {
        // Moving to the list is an ordinary page change: the right answer is hidden with it.
        if (pcSub->currentIndex() == index) pcSub->setCurrentIndex(0);
        pcSub->setTabVisible(index, false);
        return;
    }
    const TSub& sub = Subs[static_cast<std::size_t>(CurSub)];
    mmAnalyse->setPlainText(QStringLiteral("第%1题  正确答案：%2\n\n").arg(CurSub).arg(sub.RightAnswer()) +
                            sub.SubAnalyse.trimmed());
    bool picture = false;
    if (!sub.SubAnalysePic.isEmpty()) {
        const TPack pack = sub.SubSubID == 1 ? TPack::QuestionArt1 : TPack::QuestionArt3;
        const QString path = LoadFromPack(pack, sub.SubAnalysePic, sub.SubAnalysePicType);
        picture = !path.isEmpty() && imgAnalyse->LoadFromFile(path);
    }
    imgAnalyse->setVisible(picture);
    pcSub->setTabVisible(index, true);
}
