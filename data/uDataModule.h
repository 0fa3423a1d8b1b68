#pragma once
// The data module: the one connection to the local database for the whole run, the shared query
// of the practice screens, and the remote server entry.
#include "LocalDatabase.h"

#include <QString>
#include <array>

// One entry of the remote data server list.
struct TServerInfo {
    QString Address;
    int Port = 0;
    QString ProviderName;
};

// The settings every remote connection is made from; never connected itself.
struct TSocketConnectionTemplate {
    QString Address;
    int Port = 0;
    QString ServerName = QStringLiteral("Pellirano.rdmServer");
    QString ServerGUID = QStringLiteral("{22E2CACD-965F-4041-821C-60E5B69A1F09}");
    int ConnectTimeoutMs = 3000;
};

// The server entry chosen at start-up; every remote query of the run uses its provider.
extern TServerInfo CurrentServer;

class TdmMain {
public:
    // Runs DataModuleCreate for the database in `folder` (the program folder unless given).
    explicit TdmMain(const QString& folder = QString());
    ~TdmMain(); // DataModuleDestroy
    TdmMain(const TdmMain&) = delete;
    TdmMain& operator=(const TdmMain&) = delete;

    TLocalConnection adocLocal;
    TLocalQuery adoqSub;
    TSocketConnectionTemplate scServer;
    std::array<TServerInfo, 3> ServerList;

    // Set when opening failed and the program must end.
    bool TerminateRequested = false;
    // The open was of an installed program's own database in the learner's folder: a failure there
    // is not reported as a broken install (the caller says what is wrong with the file).
    bool LearnersOwnDatabase = false;
    QString DatabasePath;

    // The tables without which the file is not a question database.
    static const std::vector<QString>& RequiredTables();

    // Seeds the program's random generator, fills ServerList and picks CurrentServer.
    void ChooseServer();

private:
    void DataModuleCreate(const QString& folder);
};

// The data module of the run (null before it is created and after it is destroyed).
extern TdmMain* dmMain;
