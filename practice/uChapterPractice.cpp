#include "uChapterPractice.h"

#include "ChapterList.h"
#include "RunLocalQuery.h"
#include "uListTiles.h"
#include "uProc.h"
#include "uQuestionPage.h"

bool LoadChapterList(TListPage& list) {
    TLocalQuery q; // a query of its own: the shared one may hold a set's rows
    const TBankScope bank = SelectedBank();
    if (!RunLocalQuery(q, ChapterListSql(bank), QStringLiteral("open"), false)) return false;
    const std::vector<TChapterEntry> chapters = ReadChapterEntries(q);
    q.Close();
    std::vector<TDirectoryList> tiles(chapters.size());
    for (std::size_t i = 0; i < chapters.size(); ++i) {
        tiles[i].Caption = chapters[i].Caption;
        tiles[i].Hint = chapters[i].Hint;
        tiles[i].ID = chapters[i].ChapterID;
    }
    list.BuildRowTiles(tiles);
    return true;
}

bool StartChapterPractice(TQuestionPage& page, int chapterID, const QString& hint) {
    if (!page.LoadPracticeSet(ChapterCondition(chapterID), 1)) return false;
    page.PathTexts = QStringList{QStringLiteral("【") + TDriverInfo.SubCarTypeName + QStringLiteral("】"),
                                 QStringLiteral("章节练习"),
                                 ChapterTitle(hint) + QStringLiteral("（共计") +
                                     QString::number(page.QuestionTotal()) + QStringLiteral("题）")};
    page.SetPathBar(page.PathTexts);
    return true;
}
