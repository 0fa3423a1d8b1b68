#include "BankSql.h"

QString BankFilter(const QString& alias, int subject, int carType, int area) {
    const QString a = alias + u'.';
    return a + QStringLiteral("SubjectID=") + QString::number(subject) + QStringLiteral(" and ((") + a +
           QStringLiteral("CarTypeSubID=") + QString::number(carType) + QStringLiteral(" and ") + a +
           QStringLiteral("AreaSubID=-1) or (") + a + QStringLiteral("CarTypeSubID=-1 and ") + a +
           QStringLiteral("AreaSubID=") + QString::number(area) + QStringLiteral(")) ");
}
