#include "uDataModule.h"

#include "Deployment.h"
#include "MessageBox.h"
#include "ProgramFolder.h"
#include "Random.h"

TdmMain* dmMain = nullptr;

const std::vector<QString>& TdmMain::RequiredTables() {
    static const std::vector<QString> t{QStringLiteral("Sub"), QStringLiteral("Chapter"),
                                        QStringLiteral("ExamInfo")};
    return t;
}

TdmMain::TdmMain(const QString& folder) {
    dmMain = this;
    DataModuleCreate(folder.isEmpty() ? ProgramFolder() : folder);
}

TdmMain::~TdmMain() {
    adoqSub.Close();
    adocLocal.Close();
    if (dmMain == this) dmMain = nullptr;
}

void TdmMain::DataModuleCreate(const QString& folder) {
    QString dir = folder;
    if (!dir.endsWith(u'/')) dir += u'/';
    try {
        adocLocal.Close();
        adocLocal.Open(dir + QStringLiteral("DriveDB.mdb"), Deployment().databasePassword, RequiredTables());
        ChooseServer();
        if (!ServerList.empty()) {
            scServer.Address = ServerList[static_cast<std::size_t>(CurrentServer)].Host;
            scServer.Port = ServerList[static_cast<std::size_t>(CurrentServer)].Port;
        }
    } catch (const std::exception&) {
        adocLocal.Close();
        ShowMessageBox(nullptr, QStringLiteral("本地数据库连接失败，请重新完整安装本系统！"),
                       BoxIcon::Information);
        TerminateRequested = true;
    }
}

void TdmMain::ChooseServer() {
    SeedProgramRandomFromClock();
    ServerList.clear();
    const DeploymentSettings& d = Deployment();
    ServerList.push_back(TServerInfo{QStringLiteral("Karvello"), d.serverHost, d.serverPort});
    CurrentServer = 0;
}
