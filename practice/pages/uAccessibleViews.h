#pragma once
// What assistive tools (a screen reader over AT-SPI) learn of the two custom-painted controls of
// the question page: the question grid and the progress bar. Both report a name, a description
// of where the learner stands, and a value, read live from the control; a change is announced.
#include "QuestionSet.h"

#include <QString>

class TPlanBar;
class TSubGrid;

// "第3题，共148题，已答2题，答对1题"; during a running exam the right answers are not told.
QString GridDescription(int current, int filled, const TSubs* subs, bool examRunning);
// "第3题，共148题，2%"
QString PlanDescription(int done, int total, int percent);

// Registers the accessible views of the grid and the bar (once per run; later calls do nothing).
void InstallPracticeAccessibility();
// Announce a new current question or value to listening tools (nothing when none listens).
void AnnounceGridChange(TSubGrid* grid);
void AnnouncePlanChange(TPlanBar* bar);
