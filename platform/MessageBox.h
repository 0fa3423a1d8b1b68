#pragma once
// Modal message boxes with the program's title "信息". The seam of BoxReport.h answers them in tests.
#include "BoxReport.h"

class QWidget;

// Shows a modal box owned by `owner` (may be null) and returns the button pressed.
// Question boxes (icon Question) have Yes and No; all others have one OK button.
BoxAnswer ShowMessageBox(QWidget* owner, const QString& text, BoxIcon icon,
                         const QString& title = QStringLiteral("信息"));

// A question box (是 / 否) whose Return key presses 否, whatever the desktop's button order.
BoxAnswer ShowSafeQuestion(QWidget* owner, const QString& text);

// The same past the test seam (the KARVELLO_BOX_LOG hook still answers): for the one place that
// decides itself what a box raised under its seam becomes (the start-up, app/StartupBoxes.h).
BoxAnswer ShowMessageBoxPastSeam(QWidget* owner, const ShownBox& box);

// Makes ReportBox show its boxes with ShowMessageBox (no owner). The program calls it once its
// QApplication exists.
void InstallBoxReporter();
