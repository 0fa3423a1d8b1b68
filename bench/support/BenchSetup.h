#pragma once
// What every benchmark on a bank of its own sets up before it runs: the deployment settings with
// the bank's password and no reachable server, and subject one, class 1, area 1 as the bank
// selected in the settings.
#include "Deployment.h"
#include "uProc.h"

#include <QString>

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

} // namespace kvbench
