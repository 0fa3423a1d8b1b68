#pragma once
// Settings that come with the installation, not the learner's: they live in Deployment.ini beside
// the program and are read once at start-up. The shipped values are in app/Deployment.ini.
#include <QString>

struct DeploymentSettings {
    QString databasePassword;          // [Database] Password
    QString serverHost;                // [Server] Host
    int serverPort = 2112;             // [Server] Port
    int serverConnectTimeoutMs = 3000; // [Server] ConnectTimeoutMs
    QString bannerBase;                // [Web] BannerBase: scheme and host, ending in "/"
    QString siteHost;                  // [Web] SiteHost: bare host name of the product web site
};

// Reads a deployment settings file; missing keys keep the defaults above (empty texts).
DeploymentSettings ReadDeploymentSettings(const QString& path);

// The settings of this run, read from the program folder on first use.
const DeploymentSettings& Deployment();

// Tests replace the settings of the run.
void SetDeploymentForTests(const DeploymentSettings& s);
