#pragma once
// The key rules of the question page: which button a released key stands for.
#include "AnswerKeys.h"

#include <QString>

enum class TKeyAction {
    None, // no rule holds the key: not consumed
    Last, // click btnLast if enabled
    Next, // click btnNext if enabled
    A,    // click btnA if enabled and visible
    B,    // btnB showing "B"
    C,    // btnC showing "C"
    D,
    Right, // btnB showing "对"
    Wrong, // btnC showing "错"
};

// The first rule, in order, whose key set holds `vk` and whose caption condition holds. Every action
// other than None consumes the key, whether or not its button can then be clicked.
TKeyAction KeyRuleFor(int vk, const QString& captionB, const QString& captionC, const TAnswerKeys& keys);
