#pragma once
// The choice of question bank: the three vehicle classes with what a choice writes to section
// DriverInfo, the radio buttons that stored values select, and the question count of a bank.
#include "PracticeSql.h"

#include <QString>
#include <array>

class TLocalConnection;

struct TCarTypeRow {
    int Tag = 0;          // SubCarTypeID written
    QString Caption;      // radio button caption
    QString Picture;      // CoreMediaPack picture
    QString ClassName;    // SubCarTypeName written
    QString LicenceLabel; // text of the licence-class label
    QString LicenceDesc;  // SubCarTypeDesc written
};

const std::array<TCarTypeRow, 3>& CarTypeRows();
// The row a radio button caption stands for: "小车类" the first, "货车类" the second, any other the third.
int CarTypeRowOfCaption(const QString& caption);
// The vehicle-class button a stored SubCarTypeID selects (1 first, 2 second, anything else third).
int CarTypeRowOfStored(int subCarTypeID);
// The subject button a stored SubSubID selects: 0 for 科目一 (1), 1 for 科目四 (anything else).
int SubjectRowOfStored(int subSubID);
// The tags of the two subject buttons.
inline constexpr int kSubjectTags[2] = {1, 3};

// "<n>题".
QString BankCountText(int n);

// How many questions random practice of the bank would load; -1 when the database cannot tell.
int CountBankQuestions(TLocalConnection& conn, const TBankScope& bank);

// Writes a vehicle-class choice (SubCarTypeID, SubCarTypeName, SubCarTypeDesc) or a subject choice
// (SubSubID) to section DriverInfo in one replacement of the file. On failure the file is as before
// and `reason` says why, in words for the learner.
bool WriteCarTypeChoice(const QString& iniPath, const TCarTypeRow& row, QString& reason);
bool WriteSubjectChoice(const QString& iniPath, int tag, QString& reason);
