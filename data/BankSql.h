#pragma once
#include <QString>
#include <vector>

// The condition that restricts ExamInfo (under `alias`) to one bank: its subject, and either the
// vehicle-class row (class C, all areas) or the area row (all classes, area A).
QString BankFilter(const QString& alias, int subject, int carType, int area);

// A fixed draw from a special chapter that some areas add to every mock exam paper.
struct TExamPaperExtra {
    int Count = 0;
    int ChapterID = 0;
    int SubFormatID = 0;
    int ExcludedUnderChapterID = 0; // the chapter whose FinishedSub rows the draw skips
    bool operator==(const TExamPaperExtra&) const = default;
};

// The extra draws of a paper for the bank's area, subject and vehicle class, in statement order.
std::vector<TExamPaperExtra> ExamPaperExtras(int area, int subject, int carType);
