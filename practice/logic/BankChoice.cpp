#include "BankChoice.h"

#include "IniFile.h"
#include "LocalDatabase.h"
#include "Settings.h"

#include <QFileInfo>
#include <utility>
#include <vector>

const std::array<TCarTypeRow, 3>& CarTypeRows() {
    static const std::array<TCarTypeRow, 3> rows{{
        {1, QStringLiteral("小车类"), QStringLiteral("SelCar"), QStringLiteral("小车类"),
         QStringLiteral("准驾车型：C1/C2/C3/C4/C5"), QStringLiteral("C1/C2/C3/C4/C5")},
        {2, QStringLiteral("货车类"), QStringLiteral("SelTruck"), QStringLiteral("货车类"),
         QStringLiteral("准驾车型：B2/A2"), QStringLiteral("B2/A2")},
        {3, QStringLiteral("客车类"), QStringLiteral("SelBus"), QStringLiteral("客车类"),
         QStringLiteral("准驾车型：A1/A3/B1"), QStringLiteral("A1/A3/B1")},
    }};
    return rows;
}

int CarTypeRowOfCaption(const QString& caption) {
    if (caption == u"小车类") return 0;
    if (caption == u"货车类") return 1;
    return 2;
}

int CarTypeRowOfStored(int subCarTypeID) {
    if (subCarTypeID == 1) return 0;
    if (subCarTypeID == 2) return 1;
    return 2;
}

int SubjectRowOfStored(int subSubID) {
    return subSubID == 1 ? 0 : 1;
}

QString BankCountText(int n) {
    return QString::number(n) + QStringLiteral("题");
}

int CountBankQuestions(TLocalConnection& conn, const TBankScope& bank) {
    try {
        TLocalQuery q;
        q.SQL = PracticeCountSql(bank);
        q.Open(conn);
        if (q.RecordCount() != 1) return -1;
        return q.FieldByName(QStringLiteral("SubCount")).AsInteger();
    } catch (const std::exception&) {
        return -1;
    }
}

namespace {

bool WriteDriverInfo(const QString& iniPath, const std::vector<std::pair<QString, QString>>& entries,
                     QString& reason) {
    IniFile ini(iniPath);
    if (ini.WriteEntries(QStringLiteral("DriverInfo"), entries)) {
        reason.clear();
        return true;
    }
    reason = SettingsWriteFailure(ini.FileName(), ini.ErrorString());
    return false;
}

} // namespace

bool WriteCarTypeChoice(const QString& iniPath, const TCarTypeRow& row, QString& reason) {
    return WriteDriverInfo(iniPath,
                           {{QStringLiteral("SubCarTypeID"), QString::number(row.Tag)},
                            {QStringLiteral("SubCarTypeName"), row.ClassName},
                            {QStringLiteral("SubCarTypeDesc"), row.LicenceDesc}},
                           reason);
}

bool WriteSubjectChoice(const QString& iniPath, int tag, QString& reason) {
    return WriteDriverInfo(iniPath, {{QStringLiteral("SubSubID"), QString::number(tag)}}, reason);
}
