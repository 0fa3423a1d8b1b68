#pragma once
// What the menu buttons do on the question page: the common option reset and the three question
// modes. The caller switches the work area to the page when a mode returns true.
class TQuestionPage;

// Ticks and shows "答对自动转到下一题" and "语言提示", shows the result mark.
void ResetPracticeOptions(TQuestionPage& page);

// "顺序练习": asks whether to resume saved progress, loads the set, sets the path bar.
bool StartSequentialPractice(TQuestionPage& page);
// "随机练习": the whole bank in random order.
bool StartRandomPractice(TQuestionPage& page);
// "模拟考试": draws a paper; false (the learner told why) when there was none to draw.
bool StartMockExam(TQuestionPage& page);
// 智能练习: the questions about to be forgotten, then those never seen; false when nothing is due.
bool StartSmartPractice(TQuestionPage& page);
// "章节练习": the mode and the practice layout; the chapter list does the rest.
void StartChapterMode(TQuestionPage& page);
