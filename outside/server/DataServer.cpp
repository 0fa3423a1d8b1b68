#include "DataServer.h"

#include <QDateTime>
#include <QTcpSocket>
#include <QTimer>

namespace {

const QString kServerName = QStringLiteral("Pellirano.rdmServer");
const QString kClassId = QStringLiteral("{22E2CACD-965F-4041-821C-60E5B69A1F09}");
const QString kTimeCommand = QStringLiteral("SELECT GETDATE() ");
// Bytes taken off a socket at a time.
constexpr qint64 kReadChunk = 16 * 1024;

bool knownProvider(const QString& p) {
    return p == u"dspClient1" || p == u"dspClient2" || p == u"dspClient3";
}

} // namespace

QByteArray TDataSession::Answer(const QByteArray& body, bool& close) {
    close = false;
    const std::optional<remote::TRequest> r = remote::DecodeRequest(body);
    if (!r) {
        close = true;
        return remote::EncodeError(QStringLiteral("malformed request"));
    }
    if (r->kind == remote::Kind::Hello) {
        if (r->hello.ServerName != kServerName || r->hello.ClassId != kClassId) {
            close = true;
            return remote::EncodeError(QStringLiteral("no such remote data module"));
        }
        greeted_ = true;
        return remote::EncodeWelcome();
    }
    if (!greeted_) {
        close = true;
        return remote::EncodeError(QStringLiteral("greeting expected"));
    }
    const remote::TQuery& q = r->query;
    if (!knownProvider(q.Provider)) return remote::EncodeError(QStringLiteral("no such provider"));
    // The providers run nothing a client sends: the one known command is answered here.
    if (q.CommandText != kTimeCommand) return remote::EncodeError(QStringLiteral("command not allowed"));
    const QString mode = q.Mode.toLower();
    if (mode == u"open") {
        const QString now = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
        return remote::EncodeRows({QString()}, {{now}});
    }
    if (mode == u"execute") return remote::EncodeDone(0);
    return remote::EncodeError(QStringLiteral("unknown mode"));
}

// One connection: its socket, its frames and its clocks. It goes when the socket closes.
class TDataServer::TClient : public QObject {
public:
    TClient(TDataServer* server, QTcpSocket* socket)
        : QObject(server), server_(server), socket_(socket), reader_(remote::kMaxRequestBody) {
        const TDataServerLimits& l = server_->limits_;
        ++server_->clients_;
        socket_->setParent(this);
        // What is not taken off the socket stays with the operating system, which then makes the
        // client wait: Qt keeps no more than this of its own.
        socket_->setReadBufferSize(kReadChunk);
        deadline_.setSingleShot(true);
        connect(&deadline_, &QTimer::timeout, socket_, &QTcpSocket::abort);
        deadline_.start(l.IdleMs);
        slow_.setSingleShot(true);
        connect(&slow_, &QTimer::timeout, this, &TClient::TurnSlow);
        slow_.start(l.SlowAfterMs);
        connect(socket_, &QTcpSocket::disconnected, this, &QObject::deleteLater);
        connect(socket_, &QTcpSocket::errorOccurred, this, &QObject::deleteLater);
        connect(socket_, &QTcpSocket::readyRead, this, &TClient::Pump);
        connect(socket_, &QTcpSocket::bytesWritten, this, &TClient::Pump);
    }
    ~TClient() override {
        --server_->clients_;
        if (counted_) --server_->slowClients_;
    }

private:
    const TDataServerLimits& Limits() const { return server_->limits_; }
    qint64 Queued() const { return socket_->bytesToWrite() + delayed_; }

    // Answers the whole frames there are, taking more bytes off the socket only while the replies
    // the client has not read yet stay within their bound.
    void Pump() {
        if (done_) {
            socket_->readAll();
            return;
        }
        while (Queued() < Limits().MaxQueuedBytes) {
            QByteArray body;
            const remote::TFrameReader::Status st = reader_.Next(body);
            if (st == remote::TFrameReader::Status::Bad) {
                // A length we will not read: nothing after it can be framed.
                End(remote::EncodeError(QStringLiteral("frame too large")));
                return;
            }
            if (st == remote::TFrameReader::Status::Frame) {
                bool close = false;
                const QByteArray reply = session_.Answer(body, close);
                if (close) {
                    End(reply);
                    return;
                }
                Send(reply);
                // The next frame, if it has begun, has its own deadline from now.
                deadline_.start(reader_.Pending() > 0 ? Limits().FrameMs : Limits().IdleMs);
                continue;
            }
            if (socket_->bytesAvailable() <= 0) return;
            const bool between = reader_.Pending() == 0;
            const QByteArray bytes = socket_->read(kReadChunk);
            reader_.Feed(bytes.constData(), static_cast<std::size_t>(bytes.size()));
            // A frame's first byte starts its deadline; later bytes do not move it.
            if (between && reader_.Pending() > 0) deadline_.start(Limits().FrameMs);
        }
    }

    void Send(const QByteArray& frame, bool close = false) {
        const int delayMs = server_->delayMs_;
        if (delayMs <= 0) {
            Write(frame, close);
            return;
        }
        delayed_ += frame.size();
        QTimer::singleShot(delayMs, this, [this, frame, close] {
            delayed_ -= frame.size();
            Write(frame, close);
            Pump();
        });
    }

    void Write(const QByteArray& frame, bool close) {
        if (socket_->state() != QAbstractSocket::ConnectedState) return;
        socket_->write(frame);
        if (close) socket_->disconnectFromHost();
    }

    // The last reply: nothing more is read, and the connection closes once it is sent (or when
    // the client has not taken it in a frame's time).
    void End(const QByteArray& reply) {
        done_ = true;
        deadline_.start(Limits().FrameMs);
        Send(reply, true);
        socket_->readAll();
    }

    // Past its first moments a connection counts as slow; slow ones may not take the slots kept
    // for new ones.
    void TurnSlow() {
        const TDataServerLimits& l = Limits();
        if (server_->slowClients_ >= l.MaxClients - l.QuickReserve) {
            socket_->abort();
            return;
        }
        ++server_->slowClients_;
        counted_ = true;
    }

    TDataServer* server_;
    QTcpSocket* socket_;
    remote::TFrameReader reader_;
    TDataSession session_;
    QTimer deadline_, slow_;
    qint64 delayed_ = 0;
    bool done_ = false;
    bool counted_ = false;
};

TDataServer::TDataServer(QObject* parent) : QObject(parent) {
    server_.setMaxPendingConnections(64);
    connect(&server_, &QTcpServer::newConnection, this, &TDataServer::OnNewConnection);
}

TDataServer::~TDataServer() {
    // The clients count themselves off here, so they go while the counts still exist.
    const QObjectList clients = children();
    qDeleteAll(clients);
}

quint16 TDataServer::Listen(quint16 port) {
    if (!server_.listen(QHostAddress::LocalHost, port)) return 0;
    return server_.serverPort();
}

void TDataServer::OnNewConnection() {
    while (QTcpSocket* s = server_.nextPendingConnection()) {
        if (clients_ >= limits_.MaxClients) {
            s->abort();
            s->deleteLater();
            continue;
        }
        new TClient(this, s);
    }
}
