#pragma once
// Settings that come with the installation, not the learner's: they live in Deployment.ini beside
// the program and are read once at start-up. The shipped values are in app/Deployment.ini.
#include <QString>

// The initial values are the shipped ones (those of app/Deployment.ini): a missing or damaged file
// still runs the installation as shipped.
struct DeploymentSettings {
    QString databasePassword = QStringLiteral("KW/4736");              // [Database] Password
    QString serverHost = QStringLiteral("127.0.0.1");                  // [Server] Host
    int serverPort = 2112;                                             // [Server] Port
    int serverConnectTimeoutMs = 3000;                                 // [Server] ConnectTimeoutMs
    QString bannerBase = QStringLiteral("http://banner.karvello.cn/"); // [Web] BannerBase, ends in "/"
    QString siteHost = QStringLiteral("www.karvello.cn");              // [Web] SiteHost: bare host name
    int examMinutesSubject1 = 45;                                      // [Exam] Subject1Minutes, 0 = no clock
    int examMinutesSubject4 = 30;                                      // [Exam] Subject4Minutes, 0 = no clock
};

// Reads a deployment settings file with the program's INI reader; a missing file, entry, empty text
// or number that is not one keeps the shipped value above.
DeploymentSettings ReadDeploymentSettings(const QString& path);

// The settings of this run, read from the program folder on first use.
const DeploymentSettings& Deployment();

// Tests replace the settings of the run.
void SetDeploymentForTests(const DeploymentSettings& s);
