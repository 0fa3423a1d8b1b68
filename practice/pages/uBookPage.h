#pragma once
// The wrong-question book (错题本) of the selected bank: per chapter the questions still to be
// mastered, every question of the book a small square (red: wrong, not answered right since;
// yellow: right once since; green: mastered), and the buttons that practise all or one chapter.
#include "LearnerRecord.h"

#include <QWidget>
#include <functional>
#include <vector>

class QLabel;
class QPushButton;
class QVBoxLayout;
class TQuestionPage;

// One chapter of the book, painted in one go: its name, how many are still to master, its
// questions as squares wrapped to the row's width; its button "练习本章" is the only child.
class TBookRow : public QWidget {
public:
    TBookRow(const TBookChapter& chapter, std::vector<TBookMark> marks, QWidget* parent);
    const std::vector<TBookMark>& Marks() const { return marks_; }
    QPushButton* Button() const { return button_; }
    static QColor MarkColor(TBookMark m);
    static constexpr int kCell = 12, kGap = 3, kStripWidth = 560;

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    QString name_;
    int open_ = 0;
    std::vector<TBookMark> marks_;
    int perLine_ = 1;
    QPushButton* button_ = nullptr;
};

class TBookPage : public QWidget {
    Q_OBJECT
public:
    explicit TBookPage(QWidget* parent = nullptr);

    // Reads the book of the selected bank and shows it; a failing read shows the empty line.
    void Reload();
    void ShowBook(const TBookView& view);

    // A click on "全部练习" (chapter 0) or a chapter's "练习本章"; the title names what is practised.
    std::function<void(int chapterID, const QString& title)> StartPractice;

    QLabel* lblTitle = nullptr;
    QLabel* lblSummary = nullptr;
    QLabel* lblEmpty = nullptr;
    QPushButton* btnPracticeAll = nullptr;
    QWidget* chapterList = nullptr;             // the rows, in a scroll area
    std::vector<QPushButton*> chapterButtons{}; // "练习本章", parallel to the view's chapters
    std::vector<TBookRow*> rows{};
    TBookView view{};

private:
    QVBoxLayout* rows_ = nullptr;
    QWidget* scroll_ = nullptr;
};

// Loads the book's questions (of one chapter, or all for 0) as a practice set on the question page
// and sets the path bar; false (with a message, the page unchanged) when there is nothing to practise.
bool StartBookPractice(TQuestionPage& page, int chapterID, const QString& title);
