#pragma once
#include <QString>
#include <vector>

// One question bank: subject (1 or 3), vehicle class and area. Passed whole, never as three ints,
// so that no two of them can change places unnoticed.
struct TBankScope {
    int subject = 1;
    int carType = 1;
    int area = 1;
    bool operator==(const TBankScope&) const = default;
};

// The bank selected in the settings (TDriverInfo): the one reader of the stored choice.
TBankScope SelectedBank();

// The condition that restricts ExamInfo (under `alias`) to one bank: its subject, and either the
// vehicle-class row (class C, all areas) or the area row (all classes, area A).
QString BankFilter(const QString& alias, const TBankScope& bank);

// A fixed draw from a special chapter that some areas add to every mock exam paper.
struct TExamPaperExtra {
    int Count = 0;
    int ChapterID = 0;
    int SubFormatID = 0;
    int ExcludedUnderChapterID = 0; // the chapter whose FinishedSub rows the draw skips
    bool operator==(const TExamPaperExtra&) const = default;
};

// The extra draws of a paper for the bank's area, subject and vehicle class, in statement order.
std::vector<TExamPaperExtra> ExamPaperExtras(const TBankScope& bank);
