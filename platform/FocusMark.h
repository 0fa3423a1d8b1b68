#pragma once
// The keyboard's focus mark and the keys that press what has the focus. The mark is drawn around
// the focused control once the learner moves the focus by keyboard (Tab, Shift+Tab, a key with
// Alt) and goes with the next mouse press, so a mouse user never sees it. Return and Enter press a
// focused button outside dialogs as Space does (dialogs have their own default button).
class QWidget;

// Once per application; later calls do nothing.
void InstallFocusMark();
// True while the mark is drawn (the learner is using the keyboard).
bool FocusMarkShown();
// The control the mark is drawn around, or null.
QWidget* FocusMarkWidget();
