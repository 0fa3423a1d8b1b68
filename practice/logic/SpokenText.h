#pragma once
// Question texts as the reader says them: digits, units and signs in the words a Chinese speaker
// uses (60公里/小时 → 六十公里每小时, 第12条 → 第十二条, 2米 → 两米, 50% → 百分之五十), so the
// synthesiser never spells them out. Plain logic, no widgets.
#include <QString>
#include <QStringList>

// An integer written in digits ("105") as Chinese numerals ("一百零五"); ten to nineteen start with
// "十". Digits beyond what the numerals name (more than twelve) are read one by one.
QString ChineseNumber(QStringView digits);

// `text` with every ASCII or full-width digit turned into words, and the units and signs around
// numbers with them. Any text is accepted; what is not a number is left as it is.
QString SpokenText(const QString& text);

// What is read for question `n` of format `subFormatId` (2 single, 3 multiple choice, else a
// judgement): the number, the stem, and for a choice question the options A to D. Never the answer,
// never the 对/错 of a judgement question.
QString QuestionReadingText(int n, int subFormatId, const QString& stem, const QStringList& options);

// What is read for the explanation of question `n`.
QString ExplanationReadingText(int n, const QString& explanation);
