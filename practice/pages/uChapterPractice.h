#pragma once
// Chapter practice: the chapter list on the tile page and the start of one chapter's practice.
#include <QString>

class TListPage;
class TQuestionPage;

// Replaces the tiles of `list` by one row tile per chapter of the selected bank. A failing
// query changes nothing (the page keeps the tiles it had). A bank without chapters keeps the
// tiles too and tells the learner that there is nothing to practise.
enum class TChapterListResult { Listed, Unreadable, Empty };
TChapterListResult LoadChapterList(TListPage& list);

// Loads the chapter in chapter and question order and sets the title in the path bar; false (the
// message shown, nothing changed) when the chapter has no questions to practise. The caller shows
// the question page.
bool StartChapterPractice(TQuestionPage& page, int chapterID, const QString& hint);
