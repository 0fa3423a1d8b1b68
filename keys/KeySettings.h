#pragma once
// Section Keyboard of Configure.ini and the rules of the key settings: the defaults and which
// choices may not be equal.
#include "AnswerKeys.h"

#include <QString>

// Entries of the section by field, in field order.
inline constexpr const char* kKeyboardSection = "Keyboard";

// The eight entries of section Keyboard; a missing entry or one that is no integer gives -1.
TAnswerKeys ReadKeySettingsFrom(const QString& iniPath);
// All eight fields in one replacement of the file, every other section and line kept. False when
// the file cannot be written; then it is left as it was and `reason` (when given) says why.
bool WriteKeySettingsTo(const QString& iniPath, const TAnswerKeys& keys, QString* reason = nullptr);

// The keys "恢复默认" puts in the choosers: 7, 8, 9 / 5 / 4, 6 on the keypad, PageUp and PageDown.
TAnswerKeys DefaultAnswerKeys();

// Entries in the two chooser lists.
inline constexpr int kKeypadChoices = 10; // "Number 0" .. "Number 9"
inline constexpr int kPageChoices = 2;    // "PageUp", "PageDown"

// The chooser position a stored value shows as: the value itself when it is a position of the
// list, otherwise -1 (an empty chooser).
int ChooserPosition(int value, int listSize);
// The map as the choosers show it: every value that is no position of its list becomes -1.
TAnswerKeys AsChooserPositions(const TAnswerKeys& keys);

// True when two choices that must differ are the same (A-D pairwise, 对/错, previous/next), compared
// as the choosers show them, so two empty choosers are the same choice.
bool KeyChoicesClash(const TAnswerKeys& keys);
