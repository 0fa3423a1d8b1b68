#pragma once
// The question read aloud on the question page: the 朗读 button (and its key), the options
// "自动朗读" and "考试时朗读" (kept in Configure.ini, section Speech), and the 朗读解析 button of
// the explanation page. It reads the stem and the options, never the answer; pressing again, moving
// to another question or hiding the page stops it at once. The synthesiser is loaded the first time
// the page is shown, on a thread of its own; without it the button is disabled and says why.
#include <QObject>
#include <QString>

class QCheckBox;
class QPushButton;
class TQuestionPage;
class TSpeechEngine;

class TReadAloud : public QObject {
    Q_OBJECT
public:
    // The key that starts and stops the reading (virtual-key code of L, for 朗读). The configured
    // answer keys come first.
    static constexpr int kReadKey = 76;

    explicit TReadAloud(TQuestionPage* page);
    ~TReadAloud() override;

    // The page showed a question (or none): a new question ends the reading, and with
    // "自动朗读" ticked starts reading it.
    void QuestionShown();
    // The page changed layout or exam state: what may be read now.
    void UpdateState();
    // A released key the answer rules left alone; true when it was the read key.
    bool KeyUp(int vk);

    void btnReadAloudClick();
    void btnReadAnalyseClick();
    // True while something of this page is being read.
    bool Reading() const;
    // What the reader was last given (tests).
    const QString& LastText() const { return lastText_; }

    QPushButton* btnReadAloud = nullptr;
    QPushButton* btnReadAnalyse = nullptr;
    QCheckBox* cbAutoRead = nullptr;
    QCheckBox* cbReadInExam = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class TWhat { Nothing, Question, Explanation };
    bool allowed() const;
    void speak(TWhat what);
    void stop();
    void showReading();
    void readSettings();
    void saveSetting(const char* key, bool on);

    TQuestionPage* page_;
    TSpeechEngine* engine_ = nullptr;
    bool prepared_ = false;
    bool usable_ = true; // until the synthesiser says otherwise
    QString problem_;
    TWhat what_ = TWhat::Nothing;
    int nextId_ = 0;
    int shownSub_ = -1;   // the question on the page when last shown (number)
    int shownSubId_ = -1; // and its SubID: a new set with the same number is a new question
    QString lastText_;
};
