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

// How long a client may take and how much it may hold, so that no client can hold the server.
struct TDataServerLimits {
    // Connections at once; more are closed at once.
    int MaxClients = 256;
    // Of those, how many only a connection younger than SlowAfterMs may take: a connection that
    // turns slow while the others already fill their share is closed.
    int QuickReserve = 64;
    int SlowAfterMs = 5000;
    // A connection that sends nothing for this long is closed...
    int IdleMs = 30000;
    // ...and so is one whose frame is not whole this long after its first byte.
    int FrameMs = 10000;
    // Replies waiting for a client that does not read them; past this nothing more is read from it.
    qint64 MaxQueuedBytes = 64 * 1024;
};

class TDataServer : public QObject {
    Q_OBJECT
public:
    explicit TDataServer(QObject* parent = nullptr);
    ~TDataServer() override;
    // Listens on 127.0.0.1 only; port 0 takes a free one. The port listened on, 0 on failure.
    quint16 Listen(quint16 port);
    // Every reply waits this long first (to stand in for a slow server).
    void SetReplyDelay(int ms) { delayMs_ = ms; }
    void SetLimits(const TDataServerLimits& limits) { limits_ = limits; }
    const TDataServerLimits& Limits() const { return limits_; }

private:
    class TClient;
    void OnNewConnection();
    QTcpServer server_;
    int delayMs_ = 0;
    TDataServerLimits limits_;
    int clients_ = 0;
    int slowClients_ = 0;
};
