// The question page: its controls, their places, and the input that reaches the page.
#include "uQuestionPage.h"

#include "PauseInputHolder.h"
#include "ReadAloud.h"

#include "KeyRules.h"
#include "MovieView.h"
#include "PictureBox.h"
#include "VirtualKeys.h"
#include "uAnswerLabel.h"
#include "uPathBar.h"
#include "uPlanBar.h"
#include "uSubGrid.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace {

QFont SongFont(int px, bool bold, bool pua = false) {
    QFont f;
    QStringList families;
    if (pua) families << QStringLiteral("宋体-PUA");
    families << QStringLiteral("宋体") << QStringLiteral("Noto Serif CJK SC");
    f.setFamilies(families);
    f.setPixelSize(px);
    f.setBold(bold);
    return f;
}

void SetBackground(QWidget* w, const QColor& c) {
    w->setAutoFillBackground(true);
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, c);
    w->setPalette(pal);
}

template <class T> T* Make(QWidget* parent, const char* name) {
    T* w = new T(parent);
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, int x, int y) {
    QLabel* l = Make<QLabel>(parent, name);
    l->setText(text);
    l->move(x, y);
    l->adjustSize();
    return l;
}

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& text, QRect r) {
    QPushButton* b = Make<QPushButton>(parent, name);
    b->setText(text);
    b->setGeometry(r);
    // Reached by Tab only: a click leaves the focus with the grid, so the answer keys keep working
    // and a mouse user sees no focus mark.
    b->setFocusPolicy(Qt::TabFocus);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

const char* kButtonStyle =
    "QPushButton { background: #F0FBFF; border: 1px solid #A9C4E2; border-radius: 3px; "
    "color: black; padding: 0px; }"
    "QPushButton:hover { background: #DCEEFF; border-color: #6E9FD6; }"
    "QPushButton:pressed { background: #C0DCFF; }"
    "QPushButton:disabled { color: #A0A0A0; border-color: #D0D8E0; }";

} // namespace

TQuestionPage::TQuestionPage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("QuestionPage"));
    setFont(SongFont(14, false));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    buildUpper();
    buildStarButton();
    buildLower();
    readAloud_ = new TReadAloud(this);
    setReadingOrder();
    layout->addWidget(pnlMain1);
    layout->addWidget(pnlMain2, 1);
    sgSubList->SetSource(&Subs, [this] { return ExamState() == TExamState::Running; });
    SetModeButtons(kLayoutPractice);
    ShowQuestion(0);
    // The window's key preview: released keys go to the key rules, once the pause lets them by.
    input_ = new TPauseInputHolder(this);
    input_->KeyPreview = [this](QObject*, QEvent* event) {
        if (event->type() != QEvent::KeyRelease) return false;
        const auto* ke = static_cast<QKeyEvent*>(event);
        return !ke->isAutoRepeat() && FormKeyUp(VirtualKeyCode(*ke));
    };
}

TQuestionPage::~TQuestionPage() {
    // The reader looks at the page when a reading ends or the page hides; it goes first, before
    // the page's own members and its child widgets (whose destruction hides them).
    delete readAloud_;
    readAloud_ = nullptr;
}

bool TQuestionPage::Pausing() const {
    return input_->Holding();
}

void TQuestionPage::buildUpper() {
    pnlMain1 = Make<QWidget>(this, "pnlMain1");
    pnlMain1->setFixedHeight(395);
    pnlMain1->setMinimumWidth(838);
    SetBackground(pnlMain1, QColor(0xE8, 0xF0, 0xF8));
    pnlMain1->setStyleSheet(QString::fromLatin1(kButtonStyle));
    pnlMain1->installEventFilter(this);

    pbMainPath = new TPathBar(pnlMain1);
    pbMainPath->setGeometry(0, 0, 838, 30);

    pnlQuestion = Make<QFrame>(pnlMain1, "pnlQuestion");
    pnlQuestion->setFrameShape(QFrame::NoFrame);
    pnlQuestion->setGeometry(16, 38, 792, 245);
    SetBackground(pnlQuestion, QColor(0xE8, 0xF0, 0xF8));

    lblQuestion = Make<QLabel>(pnlQuestion, "lblQuestion");
    lblQuestion->setFont(SongFont(19, true, true));
    lblQuestion->setWordWrap(true);
    lblQuestion->setMargin(5);
    lblQuestion->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblQuestion->setTextFormat(Qt::PlainText);
    lblQuestion->setGeometry(0, 0, 792, 30);
    lblQuestion->setAccessibleDescription(QStringLiteral("题目"));

    pnlQuestionLeft = Make<QWidget>(pnlQuestion, "pnlQuestionLeft");
    pnlQuestionClient = Make<QWidget>(pnlQuestion, "pnlQuestionClient");
    QCheckBox** markers[] = {&cbQuestionA, &cbQuestionB, &cbQuestionC, &cbQuestionD};
    QLabel** options[] = {&lblQuestionA, &lblQuestionB, &lblQuestionC, &lblQuestionD};
    const char* markerNames[] = {"cbQuestionA", "cbQuestionB", "cbQuestionC", "cbQuestionD"};
    const char* optionNames[] = {"lblQuestionA", "lblQuestionB", "lblQuestionC", "lblQuestionD"};
    for (int i = 0; i < 4; ++i) {
        QCheckBox* cb = Make<QCheckBox>(pnlQuestionLeft, markerNames[i]);
        cb->setText(QString(QChar(u'A' + i)) + u':');
        cb->setFont(SongFont(14, true));
        cb->setFocusPolicy(Qt::NoFocus);
        cb->setAttribute(Qt::WA_TransparentForMouseEvents); // read-only: the answer keys set it
        *markers[i] = cb;
        QLabel* l = Make<QLabel>(pnlQuestionClient, optionNames[i]);
        l->setFont(SongFont(19, true, true));
        l->setWordWrap(true);
        l->setMargin(5);
        l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        l->setTextFormat(Qt::PlainText);
        l->setAccessibleDescription(QStringLiteral("选项") + QChar(u'A' + i));
        *options[i] = l;
    }
    pnlQuestionLeft->hide();
    pnlQuestionClient->hide();

    pnlSubPic = Make<QWidget>(pnlMain1, "pnlSubPic");
    pnlSubPic->setGeometry(558, 50, 230, 152);
    pnlSubPic->setCursor(Qt::PointingHandCursor);
    imgSubPic = new TPictureBox(pnlSubPic);
    imgSubPic->setObjectName(QStringLiteral("imgSubPic"));
    imgSubPic->SetProportional(true);
    imgSubPic->SetCenter(true);
    imgSubPic->setGeometry(0, 0, 230, 152);
    imgSubPic->setCursor(Qt::PointingHandCursor);
    sfSubMovie = new TMovieView(pnlSubPic);
    sfSubMovie->setObjectName(QStringLiteral("sfSubMovie"));
    sfSubMovie->setGeometry(0, 0, 230, 152);
    sfSubMovie->setCursor(Qt::PointingHandCursor);
    connect(imgSubPic, &TPictureBox::clicked, this, [this] {
        if (OnMediaClick) OnMediaClick();
    });
    connect(sfSubMovie, &TMovieView::clicked, this, [this] {
        if (OnMediaClick) OnMediaClick();
    });
    pnlSubPic->hide();

    lblRightAnswer = MakeLabel(pnlMain1, "lblRightAnswer", QStringLiteral("正确答案："), 162, 311);
    lblRightAnswer1 = Make<TAnswerLabel>(pnlMain1, "lblRightAnswer1");
    lblRightAnswer1->setFont(SongFont(21, true));
    lblRightAnswer1->setStyleSheet(QStringLiteral("color: #000080;"));
    lblRightAnswer1->setGeometry(229, 301, 50, 21);
    lbl2 = MakeLabel(pnlMain1, "lbl2", QStringLiteral("_______"), 228, 314);
    lblMyAnswer = MakeLabel(pnlMain1, "lblMyAnswer", QStringLiteral("你的答案："), 333, 311);
    lblMyAnswer1 = Make<TAnswerLabel>(pnlMain1, "lblMyAnswer1");
    lblMyAnswer1->setFont(SongFont(21, true));
    lblMyAnswer1->setStyleSheet(QStringLiteral("color: #0000FF;"));
    lblMyAnswer1->setGeometry(400, 301, 50, 21);
    lbl1 = MakeLabel(pnlMain1, "lbl1", QStringLiteral("_______"), 399, 314);
    lblSubResultMark = Make<QLabel>(pnlMain1, "lblSubResultMark");
    lblSubResultMark->setFont(SongFont(24, true));
    lblSubResultMark->setStyleSheet(QStringLiteral("color: #FF0000;"));
    lblSubResultMark->setAlignment(Qt::AlignCenter);
    lblSubResultMark->setGeometry(456, 301, 13, 24);
    // The underlines sit below their answer texts.
    lbl2->lower();
    lbl1->lower();

    btnOK = MakeButton(pnlMain1, "btnOK", QStringLiteral("确定"), QRect(509, 295, 50, 33));
    btnOK->hide();
    QPushButton** answers[] = {&btnA, &btnB, &btnC, &btnD};
    const char* answerNames[] = {"btnA", "btnB", "btnC", "btnD"};
    for (int i = 0; i < 4; ++i) {
        QPushButton* b =
            MakeButton(pnlMain1, answerNames[i], QString(QChar(u'A' + i)), QRect(626 + 48 * i, 289, 40, 40));
        b->setFont(SongFont(24, true));
        b->setAccessibleDescription(QStringLiteral("作答：选择这一项"));
        *answers[i] = b;
        connect(b, &QPushButton::clicked, this, [this, b] { btnAClick(b); });
    }
    btnLast = MakeButton(pnlMain1, "btnLast", QStringLiteral("上一题"), QRect(626, 335, 90, 33));
    btnNext = MakeButton(pnlMain1, "btnNext", QStringLiteral("下一题"), QRect(722, 335, 90, 33));
    btnHintResult = MakeButton(pnlMain1, "btnHintResult", kCaptionShowAnswer, QRect(460, 335, 100, 33));
    btnRepeatExam = MakeButton(pnlMain1, "btnRepeatExam", kCaptionHandIn, QRect(460, 335, 100, 33));
    btnNewExam = MakeButton(pnlMain1, "btnNewExam", kCaptionNewExam, QRect(330, 335, 100, 33));
    btnWrongOnly = MakeButton(pnlMain1, "btnWrongOnly", QStringLiteral("只看错题"), QRect(100, 335, 100, 33));
    btnWrongOnly->setCheckable(true);
    btnWrongOnly->hide();
    btnWrongToBook =
        MakeButton(pnlMain1, "btnWrongToBook", QStringLiteral("错题加入错题本"), QRect(206, 335, 118, 33));
    btnWrongToBook->hide();
    connect(btnWrongOnly, &QPushButton::clicked, this, &TQuestionPage::btnWrongOnlyClick);
    connect(btnWrongToBook, &QPushButton::clicked, this, &TQuestionPage::btnWrongToBookClick);
    connect(btnOK, &QPushButton::clicked, this, &TQuestionPage::btnOKClick);
    connect(btnLast, &QPushButton::clicked, this, &TQuestionPage::btnLastClick);
    connect(btnNext, &QPushButton::clicked, this, &TQuestionPage::btnNextClick);
    connect(btnHintResult, &QPushButton::clicked, this, &TQuestionPage::btnHintResultClick);
    connect(btnRepeatExam, &QPushButton::clicked, this, [this] {
        if (OnRepeatExamClick) OnRepeatExamClick();
    });
    connect(btnNewExam, &QPushButton::clicked, this, [this] {
        if (OnNewExamClick) OnNewExamClick();
    });

    lblRightRate = MakeLabel(pnlMain1, "lblRightRate", RightRateText(TAnswerStats{}), 26, 351);
    lblAllAndRight = MakeLabel(pnlMain1, "lblAllAndRight", AllAndRightText(TAnswerStats{}), 162, 351);
    lblRightRate->resize(130, lblRightRate->height());
    lblAllAndRight->resize(160, lblAllAndRight->height());

    pbPlan = new TPlanBar(pnlMain1);
    pbPlan->setGeometry(0, 395 - 18, 838, 18);
    connect(pbPlan, &TPlanBar::pressed, this, &TQuestionPage::pbPlanMouseDown);

    lblRightAnswer->hide();
    lbl2->hide();
    lblRightAnswer1->hide();
}

void TQuestionPage::buildLower() {
    pnlMain2 = Make<QWidget>(this, "pnlMain2");
    SetBackground(pnlMain2, QColor(0xF0, 0xFB, 0xFF));
    auto* lay = new QVBoxLayout(pnlMain2);
    lay->setContentsMargins(0, 2, 0, 0);
    pcSub = Make<QTabWidget>(pnlMain2, "pcSub");
    pcSub->setDocumentMode(true);
    pcSub->setStyleSheet(QStringLiteral(
        "QTabWidget::pane { border: 1px solid #C0DCFF; background: #F0FBFF; top: -1px; }"
        "QTabBar::tab { width: 130px; height: 26px; background: #E2F0FC; border: 1px solid #C0DCFF; "
        "border-bottom: none; border-top-left-radius: 3px; border-top-right-radius: 3px; color: #004080; }"
        "QTabBar::tab:selected { background: #F0FBFF; font-weight: bold; }"));
    ts1 = Make<QWidget>(pcSub, "ts1");
    auto* tl = new QVBoxLayout(ts1);
    tl->setContentsMargins(0, 0, 0, 0);
    sgSubList = new TSubGrid(ts1);
    sgSubList->setFont(SongFont(14, false));
    sgSubList->installEventFilter(this);
    tl->addWidget(sgSubList);
    pcSub->addTab(ts1, QStringLiteral("考题列表"));
    buildExplanation();
    lay->addWidget(pcSub);
    connect(pcSub, &QTabWidget::currentChanged, this, &TQuestionPage::pcSubPageChange);
    connect(sgSubList, &TSubGrid::cellMouseDown, this, &TQuestionPage::sgSubListMouseDown);

    cbToNextSub = Make<QCheckBox>(pnlMain2, "cbToNextSub");
    cbToNextSub->setText(QStringLiteral("答对自动转到下一题"));
    cbToNextSub->setChecked(true);
    cbToNextSub->setFocusPolicy(Qt::TabFocus);
    cbToNextSub->setGeometry(552, 5, 145, 16);
    cbSoundHint = Make<QCheckBox>(pnlMain2, "cbSoundHint");
    cbSoundHint->setText(QStringLiteral("语言提示"));
    cbSoundHint->setChecked(true);
    cbSoundHint->setFocusPolicy(Qt::TabFocus);
    cbSoundHint->setGeometry(720, 5, 75, 16);
    for (QCheckBox* cb : {cbToNextSub, cbSoundHint})
        if (cb->sizeHint().width() > cb->width()) cb->resize(cb->sizeHint().width(), cb->height());
    auto* hintPanel = Make<QWidget>(pnlMain2, "pnlSubHint");
    hintPanel->setGeometry(288, 6, 233, 18);
    lblSubHInt = Make<QLabel>(hintPanel, "lblSubHInt");
    lblSubHInt->setText(QStringLiteral("按←键返回上一题 按→键前往下一题"));
    lblSubHInt->setFont(SongFont(13, false));
    lblSubHInt->setStyleSheet(QStringLiteral("color: #004080;"));
    lblSubHInt->setGeometry(0, 0, 233, 18);
    lblSubHInt->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    hintPanel->raise();
    cbToNextSub->raise();
    cbSoundHint->raise();
    // The tabs are chosen with Return or Space (and Ctrl+Tab); the arrow keys stay the moves between
    // questions.
    pcSub->tabBar()->installEventFilter(this);
    // The page control hands its focus to its tab bar: one stop, not a loop back to it.
    // (Its policy is handed on to the tab bar, which stays a stop.)
    pcSub->setFocusPolicy(Qt::NoFocus);
    pcSub->tabBar()->setFocusPolicy(Qt::TabFocus);
}

void TQuestionPage::setReadingOrder() {
    // Top to bottom, left to right as the page reads: the star on the path bar, the picture, the answer row,
    // the row of buttons below it, the tabs and options of the lower block, the list.
    imgSubPic->setFocusPolicy(Qt::TabFocus);
    sfSubMovie->setFocusPolicy(Qt::TabFocus);
    imgSubPic->installEventFilter(this);
    sfSubMovie->installEventFilter(this);
    mmAnalyse->setTabChangesFocus(true);
    const TReadAloud& read = *readAloud_;
    const std::vector<QWidget*> order{btnStar,
                                      imgSubPic,
                                      sfSubMovie,
                                      read.cbAutoRead,
                                      read.cbReadInExam,
                                      btnOK,
                                      btnA,
                                      btnB,
                                      btnC,
                                      btnD,
                                      btnWrongOnly,
                                      btnWrongToBook,
                                      btnNewExam,
                                      btnHintResult,
                                      btnRepeatExam,
                                      read.btnReadAloud,
                                      btnLast,
                                      btnNext,
                                      pcSub->tabBar(),
                                      cbToNextSub,
                                      cbSoundHint,
                                      sgSubList,
                                      read.btnReadAnalyse};
    for (std::size_t i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}

TExamState TQuestionPage::ExamState() const {
    if (btnRepeatExam->isHidden()) return TExamState::Practice;
    return RepeatExamHandsIn() ? TExamState::Running : TExamState::HandedIn;
}

void TQuestionPage::SetPathBar(const QStringList& texts) {
    PathTexts = texts;
    pbMainPath->SetItems(texts);
}

void TQuestionPage::FitGridColumns() {
    sgSubList->SetDefaultColWidth(
        FittedColumnWidth(sgSubList->RowCount(), sgSubList->width(), sgSubList->height()));
}

void TQuestionPage::focusGridIfListShown() {
    if (pcSub->currentIndex() == 0) sgSubList->setFocus();
}

bool TQuestionPage::clickIfUsable(QAbstractButton* b, bool needVisible) {
    if (!b->isEnabled() || (needVisible && b->isHidden())) return false;
    b->click();
    return true;
}

bool TQuestionPage::FormKeyUp(int vk) {
    if (!isVisible()) return false;
    switch (KeyRuleFor(vk, btnB->text(), btnC->text(), AnswerKeys)) {
    case TKeyAction::None:
        return readAloud_ && readAloud_->KeyUp(vk);
    case TKeyAction::Last:
        clickIfUsable(btnLast, false);
        break;
    case TKeyAction::Next:
        clickIfUsable(btnNext, false);
        break;
    case TKeyAction::A:
        clickIfUsable(btnA, true);
        break;
    case TKeyAction::B:
    case TKeyAction::Right:
        clickIfUsable(btnB, true);
        break;
    case TKeyAction::C:
    case TKeyAction::Wrong:
        clickIfUsable(btnC, true);
        break;
    case TKeyAction::D:
        clickIfUsable(btnD, true);
        break;
    }
    return true;
}

bool TQuestionPage::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent*>(event)->key();
        const bool press = key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space;
        if (watched == pcSub->tabBar()) {
            if (key == Qt::Key_Left || key == Qt::Key_Right) return true;
            if (press) {
                // The next shown tab, round.
                for (int step = 1; step < pcSub->count(); ++step) {
                    const int i = (pcSub->currentIndex() + step) % pcSub->count();
                    if (pcSub->isTabVisible(i)) {
                        pcSub->setCurrentIndex(i);
                        break;
                    }
                }
                return true;
            }
        } else if ((watched == imgSubPic || watched == sfSubMovie) && press) {
            if (OnMediaClick) OnMediaClick();
            return true;
        }
        break;
    }
    case QEvent::Resize:
        if (watched == sgSubList) {
            FitGridColumns();
        } else if (watched == pnlMain1) {
            pbMainPath->resize(pnlMain1->width(), pbMainPath->height());
            pbPlan->resize(pnlMain1->width(), pbPlan->height());
        }
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void TQuestionPage::pause300() {
    // The window takes no input while a marking pauses; it is handed on afterwards, in order.
    input_->Hold();
    QTimer::singleShot(300, this, [this] {
        // The page's own move after a right answer comes first; held input follows it.
        finishMarking();
        input_->Release();
    });
}
