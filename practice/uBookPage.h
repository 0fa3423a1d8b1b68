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

// One chapter's squares, wrapped to the strip's width.
class TBookStrip : public QWidget {
public:
    TBookStrip(std::vector<TBookMark> marks, int width, QWidget* parent);
    const std::vector<TBookMark>& Marks() const { return marks_; }
    static QColor MarkColor(TBookMark m);
    static constexpr int kCell = 12, kGap = 3;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    std::vector<TBookMark> marks_;
    int perLine_ = 1;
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
    std::vector<TBookStrip*> strips{};
    TBookView view{};

private:
    QVBoxLayout* rows_ = nullptr;
    QWidget* scroll_ = nullptr;
};

// Loads the book's questions (of one chapter, or all for 0) as a practice set on the question page
// and sets the path bar; false (with a message, the page unchanged) when there is nothing to practise.
bool StartBookPractice(TQuestionPage& page, int chapterID, const QString& title);
