#include "RunRemoteQuery.h"

#include "BoxReport.h"

#include <memory>

bool ConnectServer(TSocketConnection& connection) {
    try {
        connection.SetConnected(false);
        connection.SetConnected(true);
        return true;
    } catch (...) {
        connection.SetConnected(false);
        return false;
    }
}

bool DisconnectServer(TSocketConnection& connection) {
    try {
        connection.SetConnected(false);
        return true;
    } catch (...) {
        try {
            connection.SetConnected(false);
        } catch (...) {
        }
        return false;
    }
}

bool RunRemoteQuery(TClientDataSet& dataSet, const QString& sql, const QString& mode, bool showError) {
    // The data module lives for the whole run; without it there is no server to ask.
    static const TSocketConnectionTemplate none;
    return RunRemoteQuery(dmMain ? dmMain->scServer : none, CurrentServer, dataSet, sql, mode, showError);
}

bool RunRemoteQuery(const TSocketConnectionTemplate& scServer, const TServerInfo& server,
                    TClientDataSet& dataSet, const QString& sql, const QString& mode, bool showError) {
    auto connection = std::make_unique<TSocketConnection>();
    connection->Address = scServer.Address;
    connection->Port = scServer.Port;
    connection->ServerName = scServer.ServerName;
    connection->ServerGUID = scServer.ServerGUID;
    connection->TimeoutMs = scServer.ConnectTimeoutMs;

    bool result = false;
    if (!ConnectServer(*connection)) {
        if (showError) ReportBox(QStringLiteral("无法连接远程服务器，操作失败！"), BoxIcon::Error);
    } else {
        dataSet.Close();
        dataSet.RemoteServer = connection.get();
        dataSet.ProviderName = server.ProviderName;
        dataSet.CommandText = sql;
        try {
            const QString m = mode.toLower();
            if (m == u"execute") {
                dataSet.SetActive(false);
                dataSet.Execute();
            } else if (m == u"open") {
                dataSet.Close();
                dataSet.Open();
            } else {
                dataSet.SetActive(false);
                dataSet.SetActive(true);
            }
            result = true;
        } catch (...) {
            if (showError) ReportBox(QStringLiteral("与远程服务器断开连接，操作失败！"), BoxIcon::Error);
        }
        DisconnectServer(*connection);
    }
    // The rows stay; the data set no longer refers to the connection, which goes now.
    dataSet.RemoteServer = nullptr;
    return result;
}
