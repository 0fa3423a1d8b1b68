#include "uDataModule.h"

#include "BoxReport.h"
#include "Deployment.h"
#include "ProgramFolder.h"
#include "Random.h"

TdmMain* dmMain = nullptr;
TServerInfo CurrentServer;

const std::vector<QString>& TdmMain::RequiredTables() {
    static const std::vector<QString> t{QStringLiteral("Sub"), QStringLiteral("Chapter"),
                                        QStringLiteral("ExamInfo")};
    return t;
}

TdmMain::TdmMain(const QString& folder) {
    dmMain = this;
    DataModuleCreate(folder.isEmpty() ? LearnerFolder() : folder);
}

TdmMain::~TdmMain() {
    adoqSub.Close();
    adocLocal.Close();
    if (dmMain == this) dmMain = nullptr;
}

void TdmMain::DataModuleCreate(const QString& folder) {
    QString dir = folder;
    if (!dir.endsWith(u'/')) dir += u'/';
    DatabasePath = dir + QStringLiteral("DriveDB.mdb");
    LearnersOwnDatabase = LearnerFolder() != ProgramFolder() && dir == LearnerFolder();
    try {
        adocLocal.Close();
        adocLocal.Open(DatabasePath, Deployment().databasePassword, RequiredTables());
        ChooseServer();
        scServer.Address = CurrentServer.Address;
        scServer.Port = CurrentServer.Port;
        scServer.ConnectTimeoutMs = Deployment().serverConnectTimeoutMs;
    } catch (const std::exception&) {
        adocLocal.Close();
        if (!LearnersOwnDatabase)
            ReportBox(QStringLiteral("本地数据库连接失败，请重新完整安装本系统！"), BoxIcon::Information);
        TerminateRequested = true;
    }
}

void TdmMain::ChooseServer() {
    SeedProgramRandomFromClock();
    const DeploymentSettings& d = Deployment();
    for (std::size_t i = 0; i < ServerList.size(); ++i)
        ServerList[i] = TServerInfo{d.serverHost, d.serverPort, QStringLiteral("dspClient%1").arg(i + 1)};
    CurrentServer = ServerList[static_cast<std::size_t>(RandomBelow(static_cast<int>(ServerList.size())))];
}
