#include "uChapterPractice.h"

#include "ChapterList.h"
#include "MessageBox.h"
#include "RunLocalQuery.h"
#include "uListTiles.h"
#include "uProc.h"
#include "uQuestionPage.h"

TChapterListResult LoadChapterList(TListPage& list) {
    TLocalQuery q; // a query of its own: the shared one may hold a set's rows
    const TBankScope bank = SelectedBank();
    if (!RunLocalQuery(q, ChapterListSql(bank), QStringLiteral("open"), false))
        return TChapterListResult::Unreadable;
    const std::vector<TChapterEntry> chapters = ReadChapterEntries(q);
    q.Close();
    if (chapters.empty()) {
        ShowMessageBox(list.window(), QStringLiteral("没有相关试题，请重新选择！"), BoxIcon::Information);
        return TChapterListResult::Empty;
    }
    std::vector<TDirectoryList> tiles(chapters.size());
    for (std::size_t i = 0; i < chapters.size(); ++i) {
        tiles[i].Caption = chapters[i].Caption;
        tiles[i].Hint = chapters[i].Hint;
        tiles[i].ID = chapters[i].ChapterID;
    }
    list.BuildRowTiles(tiles);
    return TChapterListResult::Listed;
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
