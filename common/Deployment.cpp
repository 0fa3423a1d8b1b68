#include "Deployment.h"

#include "ProgramFolder.h"

#include <QSettings>
#include <optional>

namespace {
std::optional<DeploymentSettings>& current() {
    static std::optional<DeploymentSettings> s;
    return s;
}
} // namespace

DeploymentSettings ReadDeploymentSettings(const QString& path) {
    DeploymentSettings d;
    QSettings ini(path, QSettings::IniFormat);
    d.databasePassword = ini.value(QStringLiteral("Database/Password")).toString();
    d.serverHost = ini.value(QStringLiteral("Server/Host")).toString();
    bool ok = false;
    int port = ini.value(QStringLiteral("Server/Port")).toInt(&ok);
    if (ok && port > 0 && port < 65536) d.serverPort = port;
    int timeout = ini.value(QStringLiteral("Server/ConnectTimeoutMs")).toInt(&ok);
    if (ok && timeout > 0) d.serverConnectTimeoutMs = timeout;
    d.bannerBase = ini.value(QStringLiteral("Web/BannerBase")).toString();
    if (!d.bannerBase.isEmpty() && !d.bannerBase.endsWith(u'/')) d.bannerBase += u'/';
    d.siteHost = ini.value(QStringLiteral("Web/SiteHost")).toString();
    return d;
}

const DeploymentSettings& Deployment() {
    if (!current()) current() = ReadDeploymentSettings(ProgramFolder() + QStringLiteral("Deployment.ini"));
    return *current();
}

void SetDeploymentForTests(const DeploymentSettings& s) {
    current() = s;
}
