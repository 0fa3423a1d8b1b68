#pragma once
#include <QString>

// The condition that restricts ExamInfo (under `alias`) to one bank: its subject, and either the
// vehicle-class row (class C, all areas) or the area row (all classes, area A).
QString BankFilter(const QString& alias, int subject, int carType, int area);
