#include "VirtualKeys.h"

#include <QKeyEvent>
#include <gtest/gtest.h>

TEST(VirtualKeys, Table) {
    const Qt::KeyboardModifiers none = Qt::NoModifier, pad = Qt::KeypadModifier, shift = Qt::ShiftModifier;
    struct Row {
        int key;
        Qt::KeyboardModifiers mods;
        int code;
    } rows[] = {
        {Qt::Key_A, none, 65},          {Qt::Key_Z, shift, 90},
        {Qt::Key_0, none, 48},          {Qt::Key_9, none, 57},
        {Qt::Key_0, pad, 96},           {Qt::Key_9, pad, 105},
        {Qt::Key_5, pad | shift, 101},  {Qt::Key_Left, none, 37},
        {Qt::Key_Up, none, 38},         {Qt::Key_Right, pad, 39},
        {Qt::Key_Down, none, 40},       {Qt::Key_Return, none, 13},
        {Qt::Key_Enter, pad, 13},       {Qt::Key_Space, none, 32},
        {Qt::Key_Escape, none, 27},     {Qt::Key_Backspace, none, 8},
        {Qt::Key_Tab, none, 9},         {Qt::Key_Home, none, 36},
        {Qt::Key_PageDown, none, 34},   {Qt::Key_Delete, none, 46},
        {Qt::Key_F1, none, 112},        {Qt::Key_F12, none, 123},
        {Qt::Key_Asterisk, pad, 106},   {Qt::Key_Plus, pad, 107},
        {Qt::Key_Minus, pad, 109},      {Qt::Key_Period, pad, 110},
        {Qt::Key_Slash, pad, 111},      {Qt::Key_Minus, none, 189},
        {Qt::Key_Exclam, shift, 49},    {Qt::Key_ParenRight, shift, 48},
        {Qt::Key_Semicolon, none, 186}, {Qt::Key_BracketLeft, none, 219},
        {Qt::Key_Shift, shift, 16},     {Qt::Key_unknown, none, 0},
        {Qt::Key_Launch0, none, 0},
    };
    for (const Row& r : rows)
        EXPECT_EQ(VirtualKeyCode(r.key, r.mods), r.code) << "key 0x" << std::hex << r.key;

    QKeyEvent e(QEvent::KeyPress, Qt::Key_3, Qt::KeypadModifier, QStringLiteral("3"));
    EXPECT_EQ(VirtualKeyCode(e), 99);
}
