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

// The answer buttons of a judgement question (btnB, btnC): the key rules tell a judgement question by
// them, and they are the answers a judgement question stores.
inline const QString kCaptionRight = QStringLiteral("对");
inline const QString kCaptionWrong = QStringLiteral("错");
// The result mark after a marking (lblSubResultMark); the automatic move follows a right one.
inline const QString kMarkRight = QStringLiteral("√");
inline const QString kMarkWrong = QStringLiteral("×");

// The mode SetModeButtons takes for the practice layout; any other mode is the exam layout.
inline const QString kLayoutPractice = QStringLiteral("练习");
