#pragma once
// The program's own look: a light palette and the Fusion style, whatever the desktop's theme says.
// The forms are drawn on white and light-blue pictures and panels with their own dark text colours;
// a dark desktop palette would put light text on them (1:1 contrast, invisible).
#include <QPalette>

void UseLightLook();
QPalette LightPalette();

// The contrast ratio of two colours given as 0xRRGGBB (1 to 21), as the readability rules count it.
double ContrastRatio(unsigned rgbA, unsigned rgbB);
