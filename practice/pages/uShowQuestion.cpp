// Showing one question: stem, options and markers, media, answers, mark, bar, grid and moves.
#include "FieldCipher.h"
#include "LearnerRecord.h"
#include "MovieView.h"
#include "PictureBox.h"
#include "ReadAloud.h"
#include "uPackClient.h"
#include "uPlanBar.h"
#include "uQuestionPage.h"
#include "uSubGrid.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

namespace {

constexpr int kPanelWidth = 792;
constexpr int kPanelHeight = 245;
constexpr int kClientWidth = 515;
// Left edge of the media box inside the question panel; text keeps clear of it.
constexpr int kMediaLeft = 558 - 16 - 4;
constexpr int kLargestFont = 19;
constexpr int kSmallestFont = 12;

QString WithoutLineFeeds(QString s) {
    s.remove(QChar(10));
    return s;
}

void SetPixelSize(QLabel* l, int px) {
    if (l->font().pixelSize() == px) return;
    QFont f = l->font();
    f.setPixelSize(px);
    l->setFont(f);
}

} // namespace

bool TQuestionPage::showMedia(const TSub& sub) {
    if (sub.SubContentPic.isEmpty()) {
        sfSubMovie->Stop();
        pnlSubPic->hide();
        return false;
    }
    const TPack pack = sub.SubSubID == 1 ? TPack::QuestionArt1 : TPack::QuestionArt3;
    const QString path = LoadFromPack(pack, sub.SubContentPic, sub.SubContentPicType);
    bool shown = false;
    if (sub.SubContentPicType == u"swf") {
        imgSubPic->hide();
        imgSubPic->Clear();
        sfSubMovie->show();
        // SetMovie starts a movie it could open.
        sfSubMovie->SetMovie(path);
        shown = sfSubMovie->HasMovie();
    } else {
        sfSubMovie->Stop();
        sfSubMovie->hide();
        imgSubPic->show();
        shown = !path.isEmpty() && imgSubPic->LoadFromFile(path);
    }
    // Question media live only for their display.
    if (!path.isEmpty() && QFile::exists(path)) QFile::remove(path);
    // Nothing to show (unknown name, undecodable file): no empty box beside the question.
    pnlSubPic->setVisible(shown);
    return shown;
}

void TQuestionPage::layoutOptions(bool choice, bool single, bool mediaShown) {
    QLabel* options[] = {lblQuestionA, lblQuestionB, lblQuestionC, lblQuestionD};
    QCheckBox* markers[] = {cbQuestionA, cbQuestionB, cbQuestionC, cbQuestionD};
    const int leftWidth = single ? 28 : 40;
    lblQuestion->setContentsMargins(0, 0, mediaShown ? kPanelWidth - kMediaLeft : 0, 0);
    const int optionRight = mediaShown ? std::max(0, leftWidth + kClientWidth - kMediaLeft) : 0;
    // The largest font that lets stem and options fit the panel; very long texts get smaller type.
    int stemHeight = 0;
    int heights[4] = {0, 0, 0, 0};
    for (int px = kLargestFont; px >= kSmallestFont; --px) {
        SetPixelSize(lblQuestion, px);
        stemHeight = lblQuestion->heightForWidth(kPanelWidth);
        int total = stemHeight;
        if (choice)
            for (int i = 0; i < 4; ++i) {
                SetPixelSize(options[i], px);
                options[i]->setContentsMargins(0, 0, optionRight, 0);
                heights[i] = options[i]->heightForWidth(kClientWidth);
                total += heights[i];
            }
        if (total <= kPanelHeight) break;
    }
    lblQuestion->setGeometry(0, 0, kPanelWidth, std::min(stemHeight, kPanelHeight));
    if (!choice) return;
    const int columnHeight = std::max(0, kPanelHeight - stemHeight);
    pnlQuestionLeft->setGeometry(0, stemHeight, leftWidth, columnHeight);
    pnlQuestionClient->setGeometry(leftWidth, stemHeight, kClientWidth, columnHeight);
    if (markerStyle_ != (single ? 1 : 2)) {
        markerStyle_ = single ? 1 : 2;
        // Single choice shows the letters only; multiple choice shows ordinary check boxes.
        const QString style = single ? QStringLiteral("QCheckBox::indicator { width: 0px; height: 0px; }"
                                                      "QCheckBox { spacing: 0px; }")
                                     : QString();
        for (QCheckBox* m : markers)
            m->setStyleSheet(style);
    }
    int y = 0;
    for (int i = 0; i < 4; ++i) {
        options[i]->setGeometry(0, y, kClientWidth, heights[i]);
        markers[i]->setGeometry(single ? 4 : 3, y + 5, single ? 22 : 35, 22);
        y += heights[i];
    }
}

void TQuestionPage::ShowQuestion(int n) {
    if (n < 1 || n > QuestionTotal()) {
        showNoQuestion();
        return;
    }
    fetchText(n);
    const TSub& sub = Subs[static_cast<std::size_t>(n)];
    // 1. Columns hidden while they change.
    pnlQuestionClient->hide();
    pnlQuestionLeft->hide();
    // 2. Stem as one running text.
    lblQuestion->setText(QString::number(n) + QStringLiteral("、 ") +
                         WithoutLineFeeds(CodeToStr(sub.SubContent)) + u'\n');
    // 3.
    btnOK->hide();
    // 4. Options and answer buttons.
    const bool choice = sub.IsChoice();
    const bool single = sub.SubFormatID == 2;
    if (choice) {
        lblQuestionA->setText(WithoutLineFeeds(CodeToStr(sub.AAnswer)));
        lblQuestionB->setText(WithoutLineFeeds(CodeToStr(sub.BAnswer)));
        lblQuestionC->setText(WithoutLineFeeds(CodeToStr(sub.CAnswer)));
        lblQuestionD->setText(WithoutLineFeeds(CodeToStr(sub.DAnswer)));
        const bool multi = !single;
        cbQuestionA->setChecked(multi && sub.MyAnswer.contains(u'A'));
        cbQuestionB->setChecked(multi && sub.MyAnswer.contains(u'B'));
        cbQuestionC->setChecked(multi && sub.MyAnswer.contains(u'C'));
        cbQuestionD->setChecked(multi && sub.MyAnswer.contains(u'D'));
        if (multi) btnOK->show();
        btnB->setText(QStringLiteral("B"));
        btnC->setText(QStringLiteral("C"));
        btnA->show();
        btnB->show();
        btnC->show();
        btnD->show();
    } else {
        btnB->setText(kCaptionRight);
        btnC->setText(kCaptionWrong);
        btnA->hide();
        btnD->hide();
        btnB->show();
        btnC->show();
    }
    // Screen readers hear each answer button with its option, not its letter alone.
    if (choice) {
        const QLabel* options[] = {lblQuestionA, lblQuestionB, lblQuestionC, lblQuestionD};
        QPushButton* buttons[] = {btnA, btnB, btnC, btnD};
        for (int i = 0; i < 4; ++i)
            buttons[i]->setAccessibleName(buttons[i]->text() + QStringLiteral("：") + options[i]->text());
    } else {
        btnA->setAccessibleName(QString());
        btnD->setAccessibleName(QString());
        btnB->setAccessibleName(QStringLiteral("对（正确）"));
        btnC->setAccessibleName(QStringLiteral("错（错误）"));
    }
    // The question's picture is told by the question's own words, never by its answer.
    const QString pictureText = QStringLiteral("第%1题的图片").arg(n);
    imgSubPic->setAccessibleName(pictureText);
    imgSubPic->setAccessibleDescription(WithoutLineFeeds(CodeToStr(sub.SubContent)));
    sfSubMovie->setAccessibleName(QStringLiteral("第%1题的动画").arg(n));
    sfSubMovie->setAccessibleDescription(imgSubPic->accessibleDescription());
    // 5. After hand-in the answers are for review only.
    const bool answerable = ExamState() != TExamState::HandedIn;
    for (QPushButton* b : {btnA, btnB, btnC, btnD})
        b->setEnabled(answerable);
    // 8 (fetched before the layout, so the text can keep clear of the picture). 6. Layout.
    const bool mediaShown = showMedia(sub);
    layoutOptions(choice, single, mediaShown);
    if (choice) {
        pnlQuestionLeft->show();
        pnlQuestionClient->show();
    }
    // 9. Answers; 10. mark.
    lblRightAnswer1->setText(sub.RightAnswer());
    lblMyAnswer1->setText(sub.MyAnswer);
    lblSubResultMark->setText(ResultMark(sub));
    // 11, 12. Bar and grid follow the question.
    pbPlan->SetPartsComplete(n);
    sgSubList->SetCurrentCell(QuestionRow(n), QuestionColumn(n));
    sgSubList->viewport()->update();
    // 13. Moves.
    const TNavState nav = NavigationFor(n, QuestionTotal());
    btnLast->setEnabled(WrongOnly() ? StepToWrong(Subs, n, -1) > 0 : nav.lastEnabled);
    btnNext->setEnabled(WrongOnly() ? StepToWrong(Subs, n, +1) > 0 : nav.nextEnabled);
    noteRevealed();
    UpdateExplanation();
    if (readAloud_) readAloud_->QuestionShown();
    updateStarButton();
}

void TQuestionPage::showNoQuestion() {
    pnlQuestionClient->hide();
    pnlQuestionLeft->hide();
    lblQuestion->clear();
    btnOK->hide();
    sfSubMovie->Stop();
    pnlSubPic->hide();
    for (QPushButton* b : {btnA, btnB, btnC, btnD})
        b->setEnabled(false);
    btnLast->setEnabled(false);
    btnNext->setEnabled(false);
    lblRightAnswer1->clear();
    lblMyAnswer1->clear();
    lblSubResultMark->clear();
    pbPlan->SetPartsComplete(0);
    if (readAloud_) readAloud_->QuestionShown();
    updateStarButton();
}

void TQuestionPage::ClearQuestionSet() {
    Subs.assign(1, TSub{});
    CurSub = 0;
    pbPlan->SetTotalParts(0);
    sgSubList->SetCells(1, 0);
    ShowQuestion(0);
}

void TQuestionPage::SetModeButtons(const QString& mode) {
    const bool practice = mode == kLayoutPractice;
    btnHintResult->setVisible(practice);
    btnRepeatExam->setVisible(!practice);
    if (!practice) btnRepeatExam->setText(kCaptionHandIn);
    btnNewExam->hide();
    lblRightRate->setVisible(practice);
    lblAllAndRight->setVisible(practice);
    btnWrongOnly->setChecked(false);
    btnWrongOnly->hide();
    btnWrongToBook->hide();
    if (readAloud_) readAloud_->UpdateState();
}

void TQuestionPage::setRightAnswerLabelsShown(bool shown) {
    lblRightAnswer->setVisible(shown);
    lbl2->setVisible(shown);
    lblRightAnswer1->setVisible(shown);
}

void TQuestionPage::setRightAnswerShown(bool shown) {
    setRightAnswerLabelsShown(shown);
    btnHintResult->setText(shown ? kCaptionHideAnswer : kCaptionShowAnswer);
}

void TQuestionPage::btnHintResultClick() {
    const bool show = btnHintResult->text() == kCaptionShowAnswer;
    setRightAnswerShown(show);
    noteRevealed();
    UpdateExplanation();
    focusGridIfListShown();
}

void TQuestionPage::SetPracticeOptionsShown(bool shown) {
    cbToNextSub->setChecked(shown);
    cbToNextSub->setVisible(shown);
    cbSoundHint->setChecked(shown);
    cbSoundHint->setVisible(shown);
    lblSubResultMark->setVisible(shown);
}

void TQuestionPage::ResetAnswerStatistics() {
    lblRightRate->setText(RightRateText(TAnswerStats{}));
    lblAllAndRight->setText(AllAndRightText(TAnswerStats{}));
}

bool TQuestionPage::RepeatExamHandsIn() const {
    return btnRepeatExam->text() == kCaptionHandIn;
}

void TQuestionPage::ShowHandedInReview() {
    btnRepeatExam->setText(kCaptionRetake);
    btnNewExam->show();
    btnWrongOnly->setChecked(false);
    btnWrongOnly->show();
    btnWrongToBook->setEnabled(true);
    btnWrongToBook->show();
    setRightAnswerLabelsShown(true);
    CurSub = 1;
    ShowQuestion(1);
}

void TQuestionPage::ResetForRetake() {
    // Only the records in memory: the wrong marks written to the database stay.
    for (std::size_t i = 1; i < Subs.size(); ++i) {
        Subs[i].WrongMark = false;
        Subs[i].MyAnswer.clear();
    }
    SetModeButtons(kModeExam);
    setRightAnswerShown(false);
    revealed_.clear();
    CurSub = 1;
    ShowQuestion(1);
    pcSub->setCurrentIndex(0);
    ResetAnswerStatistics();
    FocusQuestionList();
}

void TQuestionPage::DropExamPaper() {
    ClearQuestionSet();
    btnRepeatExam->hide();
    btnNewExam->hide();
}

void TQuestionPage::SetAnswerButtonsEnabled(bool enabled) {
    for (QPushButton* b : {btnA, btnB, btnC, btnD})
        b->setEnabled(enabled);
}

void TQuestionPage::FocusQuestionList() {
    sgSubList->setFocus();
}

void TQuestionPage::pcSubPageChange(int) {
    setRightAnswerShown(false);
}
