#pragma once
// The client side of the remote data server: a TCP connection speaking the framed protocol of
// RemoteProtocol.h, and the client data set a provider fills. Both block the calling thread, which
// is a worker thread in the program; every wait is bounded by the connection's time-out and ends
// early when the thread is asked to stop.
#include "RemoteProtocol.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <stdexcept>
#include <vector>

struct addrinfo;

// A failure of the remote connection or of a remote command; the text says which.
class ERemoteError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TSocketConnection {
public:
    TSocketConnection();
    ~TSocketConnection();
    TSocketConnection(const TSocketConnection&) = delete;
    TSocketConnection& operator=(const TSocketConnection&) = delete;

    QString Address;
    int Port = 0;
    QString ServerName;
    QString ServerGUID;
    // How long connecting (with the greeting), and later each reply, may take.
    int TimeoutMs = 3000;

    bool Connected() const { return fd_ >= 0; }
    // Connecting opens the socket and greets the named remote data module; throws ERemoteError when
    // that fails (the connection is then not connected). Disconnecting never throws.
    void SetConnected(bool on);

    // Sends one request frame and waits for the one reply. Bytes the server sends unasked (before
    // the request, or after its reply) fail the exchange.
    remote::TReply Call(const QByteArray& frame);

    // Connections alive in the process, for tests that every path releases its own.
    static int LiveCount();

private:
    void Open();
    void Close();
    void SendAll(const QByteArray& bytes, long long deadlineMs);
    QByteArray ReadFrame(long long deadlineMs);
    void RefuseUnaskedBytes();
    int fd_ = -1;
    // One reader for the whole connection, so that no byte the server sent is lost between frames.
    std::unique_ptr<remote::TFrameReader> reader_;
};

// The host-name lookup (getaddrinfo's shape); tests put a lookup of their own in its place
// (nullptr: getaddrinfo again). Its list is released with freeaddrinfo.
using THostLookupFn = int (*)(const char* host, const char* service, const addrinfo* hints, addrinfo** out);
void SetHostLookupForTests(THostLookupFn lookup);

// Rows of a provider, filled through a connection. The rows stay when the connection goes.
class TClientDataSet {
public:
    TSocketConnection* RemoteServer = nullptr;
    QString ProviderName;
    QString CommandText;

    QStringList Fields;
    std::vector<QStringList> Rows;

    bool Active() const { return active_; }
    // Activating opens; deactivating closes.
    void SetActive(bool on);
    void Open();
    void Close();
    // Has the provider run the command; no rows come back.
    void Execute();
    int RecordCount() const { return static_cast<int>(Rows.size()); }

private:
    remote::TReply Ask(const QString& mode);
    bool active_ = false;
};
