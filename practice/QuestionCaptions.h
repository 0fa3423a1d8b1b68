#pragma once
// Captions of the question page that carry its state: btnRepeatExam's caption tells a running exam
// from a handed-in one, btnHintResult's whether the answer is shown. Each is defined here once and
// used both to set the caption and to read it.
#include <QString>

inline const QString kCaptionHandIn = QStringLiteral("交卷");     // btnRepeatExam while the exam runs
inline const QString kCaptionRetake = QStringLiteral("重考本卷"); // btnRepeatExam once handed in
inline const QString kCaptionNewExam = QStringLiteral("重新出题");
inline const QString kCaptionShowAnswer = QStringLiteral("显示答案");
inline const QString kCaptionHideAnswer = QStringLiteral("隐藏答案");

// The mode SetModeButtons takes for the practice layout; any other mode is the exam layout.
inline const QString kLayoutPractice = QStringLiteral("练习");
