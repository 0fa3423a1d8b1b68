#pragma once
// The learner's extra answer and move keys. Each field is a position in its chooser list:
// keypad digits 0..9 for the six answers, PageUp (0) / PageDown (1) for the two moves.
// Any other value (a missing entry reads as -1) means no extra key.

struct TAnswerKeys {
    int KeyA = -1;
    int KeyB = -1;
    int KeyC = -1;
    int KeyD = -1;
    int KeyRight = -1;
    int KeyWrong = -1;
    int KeyLast = -1;
    int KeyNext = -1;
    bool operator==(const TAnswerKeys&) const = default;
};

// The key map in force; all keys none until the settings are read.
inline TAnswerKeys AnswerKeys;

// Virtual-key code of a keypad-digit position (96..105), or -1 for no key.
inline int KeypadKeyCode(int position) {
    return position >= 0 && position <= 9 ? 96 + position : -1;
}
// Virtual-key code of a page-key position (33 Page Up, 34 Page Down), or -1 for no key.
inline int PageKeyCode(int position) {
    return position == 0 ? 33 : position == 1 ? 34 : -1;
}
