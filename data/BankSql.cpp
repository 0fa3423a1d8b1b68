#include "BankSql.h"

#include "uProc.h"

TBankScope SelectedBank() {
    return TBankScope{TDriverInfo.SubSubID, TDriverInfo.SubCarTypeID, TDriverInfo.SubAreaID};
}

QString BankFilter(const QString& alias, const TBankScope& bank) {
    const int subject = bank.subject, carType = bank.carType, area = bank.area;
    const QString a = alias + u'.';
    return a + QStringLiteral("SubjectID=") + QString::number(subject) + QStringLiteral(" and ((") + a +
           QStringLiteral("CarTypeSubID=") + QString::number(carType) + QStringLiteral(" and ") + a +
           QStringLiteral("AreaSubID=-1) or (") + a + QStringLiteral("CarTypeSubID=-1 and ") + a +
           QStringLiteral("AreaSubID=") + QString::number(area) + QStringLiteral(")) ");
}

std::vector<TExamPaperExtra> ExamPaperExtras(const TBankScope& bank) {
    const int subject = bank.subject, carType = bank.carType, area = bank.area;
    const bool singleOnly = area == 5;
    const bool both = area == 1 || (area >= 16 && area <= 32);
    if (!singleOnly && !both) return {};
    if (subject == 1) {
        if (singleOnly) return {{5, 101, 2, 103}};
        return {{5, 101, 1, 103}, {5, 101, 2, 103}};
    }
    const int chapter = carType == 1 ? 308 : 301;
    const int excluded = carType == 1 ? 309 : 303;
    if (singleOnly) return {{3, chapter, 2, excluded}};
    return {{2, chapter, 1, excluded}, {3, chapter, 2, excluded}};
}
