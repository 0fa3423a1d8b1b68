#include "ReadAloud.h"

#include "FieldCipher.h"
#include "IniFile.h"
#include "Settings.h"
#include "SpeechEngine.h"
#include "SpokenText.h"
#include "uQuestionPage.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QEvent>
#include <QPushButton>
#include <QTabWidget>
#include <algorithm>

namespace {

const QString kSection = QStringLiteral("Speech");
const QString kCaptionRead = QStringLiteral("朗读");
const QString kCaptionStop = QStringLiteral("停止");

QString Plain(const QString& encoded) {
    QString s = CodeToStr(encoded);
    s.remove(QChar(10));
    return s;
}

constexpr int kOptionRow = 24;

QCheckBox* MakeOption(QWidget* parent, const char* name, const QString& text, int x, int y) {
    auto* cb = new QCheckBox(text, parent);
    cb->setObjectName(QString::fromLatin1(name));
    // Reached by Tab only, as the page's other options.
    cb->setFocusPolicy(Qt::TabFocus);
    cb->move(x, y);
    cb->adjustSize();
    // The two options stand on rows 24 px apart; a taller box would reach into the other's.
    cb->resize(cb->width(), std::min(cb->height(), kOptionRow));
    return cb;
}

QPushButton* MakeReadButton(QWidget* parent, const char* name, const QString& text) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    // Reached by Tab only, as the other buttons of the page: a click leaves the keys with the list.
    b->setFocusPolicy(Qt::TabFocus);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

} // namespace

TReadAloud::TReadAloud(TQuestionPage* page) : QObject(page), page_(page) {
    setObjectName(QStringLiteral("ReadAloud"));
    engine_ = new TSpeechEngine(this);
    connect(engine_, &TSpeechEngine::Ready, this, [this](bool usable, const QString& problem) {
        usable_ = usable;
        problem_ = problem;
        UpdateState();
    });
    connect(engine_, &TSpeechEngine::Finished, this, [this](int id, bool, const QString& problem) {
        if (id != nextId_) return; // an earlier reading, already replaced or stopped
        what_ = TWhat::Nothing;
        if (!problem.isEmpty()) problem_ = problem;
        showReading();
    });

    // Between "显示答案" and "上一题", clear of the answer buttons and the moves.
    btnReadAloud = MakeReadButton(page->pnlMain1, "btnReadAloud", kCaptionRead);
    btnReadAloud->setGeometry(564, 335, 58, 33);
    connect(btnReadAloud, &QPushButton::clicked, this, &TReadAloud::btnReadAloudClick);

    // The left of the answer row is free in every layout.
    cbAutoRead = MakeOption(page->pnlMain1, "cbAutoRead", QStringLiteral("自动朗读"), 26, 296);
    cbAutoRead->setToolTip(QStringLiteral("每道新题出现时自动朗读题目和选项"));
    cbReadInExam =
        MakeOption(page->pnlMain1, "cbReadInExam", QStringLiteral("考试时朗读"), 26, 296 + kOptionRow);
    cbReadInExam->setToolTip(QStringLiteral("模拟考试时也可以朗读题目"));
    cbReadInExam->setChecked(true);
    connect(cbAutoRead, &QCheckBox::toggled, this, [this](bool on) {
        saveSetting("AutoRead", on);
        if (on && !Reading() && page_->isVisible()) speak(TWhat::Question);
    });
    connect(cbReadInExam, &QCheckBox::toggled, this, [this](bool on) {
        saveSetting("InExam", on);
        UpdateState();
    });

    btnReadAnalyse = MakeReadButton(page->tsAnalyse, "btnReadAnalyse", QStringLiteral("朗读解析"));
    btnReadAnalyse->setFixedSize(90, 30);
    // The look of the buttons above it.
    btnReadAnalyse->setStyleSheet(QStringLiteral(
        "QPushButton { background: #F0FBFF; border: 1px solid #A9C4E2; border-radius: 3px; color: black; }"
        "QPushButton:hover { background: #DCEEFF; border-color: #6E9FD6; }"
        "QPushButton:disabled { color: #A0A0A0; border-color: #D0D8E0; }"));
    if (auto* row = qobject_cast<QBoxLayout*>(page->tsAnalyse->layout()))
        row->addWidget(btnReadAnalyse, 0, Qt::AlignTop);
    connect(btnReadAnalyse, &QPushButton::clicked, this, &TReadAloud::btnReadAnalyseClick);

    page->installEventFilter(this);
    showReading();
}

TReadAloud::~TReadAloud() = default;

bool TReadAloud::eventFilter(QObject* watched, QEvent* event) {
    if (watched == page_) {
        if (event->type() == QEvent::Show) {
            if (!prepared_) {
                // First use: the settings and the synthesiser, the latter on the reader's thread.
                prepared_ = true;
                readSettings();
                engine_->Prepare();
            }
            // The question appears with the page (a set is loaded before the page shows).
            if (cbAutoRead->isChecked() && !Reading()) speak(TWhat::Question);
        } else if (event->type() == QEvent::Hide) {
            stop();
        }
    }
    return QObject::eventFilter(watched, event);
}

void TReadAloud::readSettings() {
    const IniFile ini(SettingsFilePath());
    const QSignalBlocker a(cbAutoRead);
    const QSignalBlocker b(cbReadInExam);
    cbAutoRead->setChecked(ini.ReadInteger(kSection, QStringLiteral("AutoRead"), 0) != 0);
    cbReadInExam->setChecked(ini.ReadInteger(kSection, QStringLiteral("InExam"), 1) != 0);
}

void TReadAloud::saveSetting(const char* key, bool on) {
    IniFile ini(SettingsFilePath());
    ini.WriteInteger(kSection, QString::fromLatin1(key), on ? 1 : 0);
}

bool TReadAloud::allowed() const {
    if (!usable_) return false;
    return !(page_->ExamState() == TExamState::Running && !cbReadInExam->isChecked());
}

bool TReadAloud::Reading() const {
    return what_ != TWhat::Nothing && engine_->Current() != 0;
}

void TReadAloud::showReading() {
    const bool reading = Reading();
    const bool question = reading && what_ == TWhat::Question;
    const bool explanation = reading && what_ == TWhat::Explanation;
    const bool hasQuestion = page_->CurSub >= 1 && page_->CurSub <= page_->QuestionTotal();
    btnReadAloud->setText(question ? kCaptionStop : kCaptionRead);
    btnReadAloud->setAccessibleName(question ? QStringLiteral("停止朗读（L）") : QStringLiteral("朗读（L）"));
    btnReadAnalyse->setText(explanation ? kCaptionStop : QStringLiteral("朗读解析"));
    btnReadAnalyse->setAccessibleName(explanation ? QStringLiteral("停止朗读解析")
                                                  : QStringLiteral("朗读解析"));
    btnReadAloud->setEnabled(allowed() && (hasQuestion || question));
    btnReadAnalyse->setEnabled(allowed());
    QString tip;
    if (!usable_)
        tip = QStringLiteral("不能朗读：") + problem_;
    else if (!allowed())
        tip = QStringLiteral("考试时朗读已关闭（勾选“考试时朗读”可打开）");
    else if (question)
        tip = QStringLiteral("停止朗读（L 键）");
    else
        tip = QStringLiteral("朗读题目和选项（L 键），再按一次停止");
    if (usable_ && !problem_.isEmpty()) tip += QStringLiteral("\n上次朗读未能播放：") + problem_;
    btnReadAloud->setToolTip(tip);
    btnReadAnalyse->setToolTip(usable_ ? QStringLiteral("朗读答案解析")
                                       : QStringLiteral("不能朗读：") + problem_);
}

void TReadAloud::stop() {
    if (what_ == TWhat::Nothing) return;
    what_ = TWhat::Nothing;
    engine_->Stop();
    showReading();
}

void TReadAloud::speak(TWhat what) {
    if (!allowed()) return;
    const int n = page_->CurSub;
    if (n < 1 || n > page_->QuestionTotal()) return;
    const TSub& sub = page_->Subs[static_cast<std::size_t>(n)];
    QString text;
    if (what == TWhat::Question) {
        text = QuestionReadingText(
            n, sub.SubFormatID, Plain(sub.SubContent),
            {Plain(sub.AAnswer), Plain(sub.BAnswer), Plain(sub.CAnswer), Plain(sub.DAnswer)});
    } else {
        if (sub.SubAnalyse.trimmed().isEmpty()) return;
        text = ExplanationReadingText(n, sub.SubAnalyse);
    }
    if (!prepared_) {
        prepared_ = true;
        engine_->Prepare();
    }
    lastText_ = text;
    what_ = what;
    engine_->Speak(++nextId_, text);
    showReading();
}

void TReadAloud::btnReadAloudClick() {
    if (Reading() && what_ == TWhat::Question)
        stop();
    else
        speak(TWhat::Question);
}

void TReadAloud::btnReadAnalyseClick() {
    if (Reading() && what_ == TWhat::Explanation)
        stop();
    else
        speak(TWhat::Explanation);
}

bool TReadAloud::KeyUp(int vk) {
    if (vk != kReadKey) return false;
    if (btnReadAloud->isEnabled()) btnReadAloud->click();
    return true;
}

void TReadAloud::QuestionShown() {
    const int n = page_->CurSub;
    const bool valid = n >= 1 && n <= page_->QuestionTotal();
    const int subId = valid ? page_->Subs[static_cast<std::size_t>(n)].SubID : -1;
    const bool moved = !valid || n != shownSub_ || subId != shownSubId_;
    shownSub_ = valid ? n : -1;
    shownSubId_ = subId;
    if (moved) {
        stop();
        if (valid && cbAutoRead->isChecked() && page_->isVisible()) speak(TWhat::Question);
    }
    showReading();
}

void TReadAloud::UpdateState() {
    if (!allowed()) stop();
    showReading();
}
