#pragma once
// The statements of the practice screens, built for the selected bank (subject S, vehicle class C,
// area A). Text values go through QuotedStr; numbers are written in decimal.
#include "BankSql.h"

#include <QString>

// All non-surplus questions of the bank; `extra` is " " or "and s.ChapterID = <n>".
// Order 1 gives chapter and question order, anything else random order.
QString PracticeSetSql(const TBankScope& b, const QString& extra, int order);
// How many rows PracticeSetSql gives for the bank without extra condition.
QString PracticeCountSql(const TBankScope& b);
// The bank in chapter order with each question's stored sequential answer as OldMyAnswer.
QString ResumeSetSql(const TBankScope& b);
// The bank in chapter order with an empty OldMyAnswer column.
QString FreshSetSql(const TBankScope& b);
// Fills the new progress table with one row per question of the bank.
QString FillProgressSql(const TBankScope& b);
QString DropProgressSql();
QString CreateProgressSql();
// Saved answers of an earlier sequential run of the subject.
QString ResumeCheckSql(int subject);
// Whether the progress table exists at all.
QString ProgressTableExistsSql();
QString RecordAnswerSql(const QString& answer, int subID);
QString MarkWrongSql(int subID);
