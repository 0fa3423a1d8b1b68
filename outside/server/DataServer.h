#pragma once
// The remote data server stand-in: the remote data module "Pellirano.rdmServer" with the providers
// dspClient1 to dspClient3, reached over TCP with the framed protocol of docs/remote-protocol.md.
// It runs no client SQL: the one command it knows is answered from its own clock.
#include "RemoteProtocol.h"

#include <QByteArray>
#include <QTcpServer>

class QTcpSocket;

// What one connection has said so far, and the answer to its next request.
class TDataSession {
public:
    // The reply frame to a request body; `close` is set when the connection must end after it.
    QByteArray Answer(const QByteArray& body, bool& close);
    bool Greeted() const { return greeted_; }

private:
    bool greeted_ = false;
};

class TDataServer : public QObject {
    Q_OBJECT
public:
    explicit TDataServer(QObject* parent = nullptr);
    // Listens on 127.0.0.1 only; port 0 takes a free one. The port listened on, 0 on failure.
    quint16 Listen(quint16 port);
    // Every reply waits this long first (to stand in for a slow server).
    void SetReplyDelay(int ms) { delayMs_ = ms; }

private:
    void OnNewConnection();
    void Serve(QTcpSocket* socket);
    QTcpServer server_;
    int delayMs_ = 0;
};
