#include "Deployment.h"

#include "IniFile.h"
#include "ProgramFolder.h"

#include <optional>

namespace {
std::optional<DeploymentSettings>& current() {
    static std::optional<DeploymentSettings> s;
    return s;
}

// A text entry; an empty or missing one keeps the shipped value.
void readText(const IniFile& ini, const char* section, const char* key, QString& value) {
    const QString v = ini.ReadString(QString::fromLatin1(section), QString::fromLatin1(key), QString());
    if (!v.isEmpty()) value = v;
}
} // namespace

DeploymentSettings ReadDeploymentSettings(const QString& path) {
    // The same reader and rules as Configure.ini: names without regard to case, the value whole
    // (commas and semicolons are part of it), a missing file or entry gives the shipped value.
    DeploymentSettings d;
    const IniFile ini(path);
    readText(ini, "Database", "Password", d.databasePassword);
    readText(ini, "Server", "Host", d.serverHost);
    const int port = ini.ReadInteger(QStringLiteral("Server"), QStringLiteral("Port"), d.serverPort);
    if (port > 0 && port < 65536) d.serverPort = port;
    const int timeout = ini.ReadInteger(QStringLiteral("Server"), QStringLiteral("ConnectTimeoutMs"),
                                        d.serverConnectTimeoutMs);
    if (timeout > 0) d.serverConnectTimeoutMs = timeout;
    readText(ini, "Web", "BannerBase", d.bannerBase);
    if (!d.bannerBase.endsWith(u'/')) d.bannerBase += u'/';
    readText(ini, "Web", "SiteHost", d.siteHost);
    // 0 turns the clock off; a negative or unreadable value keeps the real tests' time.
    const int one =
        ini.ReadInteger(QStringLiteral("Exam"), QStringLiteral("Subject1Minutes"), d.examMinutesSubject1);
    if (one >= 0) d.examMinutesSubject1 = one;
    const int four =
        ini.ReadInteger(QStringLiteral("Exam"), QStringLiteral("Subject4Minutes"), d.examMinutesSubject4);
    if (four >= 0) d.examMinutesSubject4 = four;
    return d;
}

const DeploymentSettings& Deployment() {
    if (!current()) current() = ReadDeploymentSettings(ProgramFolder() + QStringLiteral("Deployment.ini"));
    return *current();
}

void SetDeploymentForTests(const DeploymentSettings& s) {
    current() = s;
}
