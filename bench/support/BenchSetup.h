#pragma once
// What every benchmark on a bank of its own sets up before it runs: the deployment settings with
// the bank's password and no reachable server, and subject one, class 1, area 1 as the bank
// selected in the settings.
#include "BankBuilder.h"
#include "Deployment.h"
#include "uProc.h"

#include <QString>
#include <cstdio>
#include <cstdlib>

namespace kvbench {

inline void UseBenchBank(const QString& password) {
    DeploymentSettings d;
    d.databasePassword = password;
    d.serverHost = QStringLiteral("127.0.0.1");
    SetDeploymentForTests(d);
    TDriverInfo.SubSubID = 1;
    TDriverInfo.SubCarTypeID = 1;
    TDriverInfo.SubAreaID = 1;
}

// Builds the bank source `text` into DriveDB.mdb in `folder`; a source that does not build ends the
// benchmark with the builder's reason.
inline void BuildBenchBank(const QString& text, const QString& folder, const QString& password) {
    BankBuildOptions o;
    o.password = password;
    o.checkExamTotals = false;
    const auto errors = BuildBankFromText(text, folder + QStringLiteral("/DriveDB.mdb"), o);
    if (errors.empty()) return;
    std::fprintf(stderr, "%s\n", qPrintable(FormatBankError(errors.front())));
    std::abort();
}

} // namespace kvbench
