#pragma once
// Remote statements: one fresh connection per statement, made from the data module's template.
#include "SocketConnection.h"
#include "uDataModule.h"

#include <QString>

// Connect and disconnect without letting an error escape.
bool ConnectServer(TSocketConnection& connection);
bool DisconnectServer(TSocketConnection& connection);

// Runs one statement through the provider of CurrentServer on a connection of its own, copied from
// the data module's scServer. Mode "execute" (any case) has the server run the command, "open" and
// any other text open it; true when the statement ran, with the rows left in `dataSet`. With
// `showError` a failure is also shown in a box. The connection is released on every path.
bool RunRemoteQuery(TClientDataSet& dataSet, const QString& sql, const QString& mode, bool showError);
// The same against a given template and server entry (the data module's for the form above).
bool RunRemoteQuery(const TSocketConnectionTemplate& scServer, const TServerInfo& server,
                    TClientDataSet& dataSet, const QString& sql, const QString& mode, bool showError);
