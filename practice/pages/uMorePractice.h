#pragma once
// The page "专项与收藏" (tsMorePractice): three tabs beside the menu's practice modes.
//  - 专项练习: a tile per topic tag of the selected bank with its count; a click practises the tag
//    like a chapter. A bank built without tags says so.
//  - 收藏: a tile per chapter with starred questions (and one for all of them); a click practises them.
//  - 搜索: words of the stem, options or explanation, in the selected bank or in all banks; a click
//    on a result shows the question with its answer and explanation.
#include "QuestionSearch.h"
#include "uListTiles.h"

#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QTabWidget;
class TQuestionPage;

class TMorePracticePage : public QWidget {
    Q_OBJECT
public:
    explicit TMorePracticePage(QWidget* parent = nullptr);
    ~TMorePracticePage() override;

    // Fills the tabs for the selected bank (the search index stays: the bank file does not change).
    void Reload();

    QTabWidget* pcMore = nullptr;
    QWidget* tsTopics = nullptr;
    QLabel* lblTopicsNote = nullptr;
    TListPage* topicTiles = nullptr;
    QWidget* tsStars = nullptr;
    QLabel* lblStarsNote = nullptr;
    TListPage* starTiles = nullptr;
    QWidget* tsSearch = nullptr;
    QLineEdit* edSearch = nullptr;
    QCheckBox* cbSearchAll = nullptr;
    QLabel* lblSearchCount = nullptr;
    QListWidget* lbSearchResults = nullptr;

    // What a click starts (set by the main window): a tag's practice, the starred questions of a
    // chapter (0: all), a found question (the shown results as a set, the clicked one first shown).
    std::function<void(int tagID, const QString& title)> StartTagPractice;
    std::function<void(int chapterID, const QString& title)> StartStarPractice;
    std::function<void(const std::vector<int>& subIDs, int index)> ShowFound;

    // Runs the search for the text in edSearch (every key typed).
    void RunSearch();
    // The rows the result list shows at most; the count names them all.
    static constexpr int kShownResults = 200;

protected:
    // The down key in the search box goes on to the results.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void loadTopics();
    void loadStars();
    void openResult(int row);
    bool ensureIndex();

    // What the tiles stand for (the tiles keep only their controls).
    std::vector<TDirectoryList> topicEntries_, starEntries_;
    TSearchIndex index_;
    std::vector<int> bankIds_;
    std::vector<int> shownIds_; // SubIDs of the result rows
};

// The loaders behind the page's clicks: false (with a message) when there was nothing to show.
bool StartTagPractice(TQuestionPage& page, int tagID, const QString& title);
bool StartStarPractice(TQuestionPage& page, int chapterID, const QString& title);
bool ShowFoundQuestions(TQuestionPage& page, const std::vector<int>& subIDs, int index);
