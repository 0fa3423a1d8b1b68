#pragma once
// The data module: the one connection to the local database for the whole run, the shared query
// of the practice screens, and the remote server entry.
#include "LocalDatabase.h"

#include <QString>
#include <vector>

struct TServerInfo {
    QString ServerName;
    QString Host;
    int Port = 0;
};

struct TSocketEndpoint {
    QString Address;
    int Port = 0;
};

class TdmMain {
public:
    // Runs DataModuleCreate for the database in `folder` (the program folder unless given).
    explicit TdmMain(const QString& folder = QString());
    ~TdmMain(); // DataModuleDestroy
    TdmMain(const TdmMain&) = delete;
    TdmMain& operator=(const TdmMain&) = delete;

    TLocalConnection adocLocal;
    TLocalQuery adoqSub;
    TSocketEndpoint scServer;
    std::vector<TServerInfo> ServerList;
    int CurrentServer = 0;

    // Set when opening failed and the program must end.
    bool TerminateRequested = false;

    // The tables without which the file is not a question database.
    static const std::vector<QString>& RequiredTables();

private:
    void DataModuleCreate(const QString& folder);
    void ChooseServer();
};

// The data module of the run (null before it is created and after it is destroyed).
extern TdmMain* dmMain;
