#pragma once
// Windows virtual-key codes for Qt key events, the codes the answer-key rules and the key settings
// file use. Letters 65-90, digits 48-57, keypad digits 96-105 (only when the key is on the keypad),
// arrows 37-40, Enter 13, Space 32, F1-F12 112-123, and the other keys of a standard keyboard.
// A shifted symbol gives the code of the key it is on (US layout: '!' is the key of '1').
#include <Qt>

// 0 for a key without a virtual-key code.
int VirtualKeyCode(int qtKey, Qt::KeyboardModifiers modifiers);

// The code of a key event (QKeyEvent), from its key and modifiers. A template so that the key codes
// need Qt Core only.
template <class KeyEvent> int VirtualKeyCode(const KeyEvent& event) {
    return VirtualKeyCode(event.key(), event.modifiers());
}

namespace vk {
inline constexpr int Back = 8, Tab = 9, Return = 13, Shift = 16, Control = 17, Menu = 18, Pause = 19,
                     Capital = 20, Escape = 27, Space = 32, Prior = 33, Next = 34, End = 35, Home = 36,
                     Left = 37, Up = 38, Right = 39, Down = 40, Insert = 45, Delete = 46, Numpad0 = 96,
                     Multiply = 106, Add = 107, Subtract = 109, Decimal = 110, Divide = 111, F1 = 112,
                     NumLock = 144, Scroll = 145;
} // namespace vk
