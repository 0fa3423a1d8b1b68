#include "DataServer.h"

#include <QDateTime>
#include <QTcpSocket>
#include <QTimer>

#include <memory>

namespace {

const QString kServerName = QStringLiteral("Pellirano.rdmServer");
const QString kClassId = QStringLiteral("{22E2CACD-965F-4041-821C-60E5B69A1F09}");
const QString kTimeCommand = QStringLiteral("SELECT GETDATE() ");
// More at once are turned away, and a connection that says nothing for this long is closed.
constexpr int kMaxClients = 256;
constexpr int kIdleMs = 30000;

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

TDataServer::TDataServer(QObject* parent) : QObject(parent) {
    server_.setMaxPendingConnections(64);
    connect(&server_, &QTcpServer::newConnection, this, &TDataServer::OnNewConnection);
}

quint16 TDataServer::Listen(quint16 port) {
    if (!server_.listen(QHostAddress::LocalHost, port)) return 0;
    return server_.serverPort();
}

void TDataServer::OnNewConnection() {
    while (QTcpSocket* s = server_.nextPendingConnection()) {
        s->setParent(this);
        if (findChildren<QTcpSocket*>(Qt::FindDirectChildrenOnly).size() > kMaxClients) {
            s->abort();
            s->deleteLater();
            continue;
        }
        Serve(s);
    }
}

void TDataServer::Serve(QTcpSocket* socket) {
    auto reader = std::make_shared<remote::TFrameReader>(remote::kMaxRequestBody);
    auto session = std::make_shared<TDataSession>();
    // Set once a reply ends the conversation: later bytes are not read.
    auto done = std::make_shared<bool>(false);
    auto* idle = new QTimer(socket);
    idle->setSingleShot(true);
    idle->start(kIdleMs);
    connect(idle, &QTimer::timeout, socket, &QTcpSocket::abort);
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QTcpSocket::errorOccurred, socket, &QObject::deleteLater);

    auto send = [this, socket](const QByteArray& frame, bool close) {
        auto write = [socket, frame, close] {
            if (socket->state() != QAbstractSocket::ConnectedState) return;
            socket->write(frame);
            if (close) socket->disconnectFromHost();
        };
        if (delayMs_ > 0)
            QTimer::singleShot(delayMs_, socket, write);
        else
            write();
    };
    connect(socket, &QTcpSocket::readyRead, socket, [socket, reader, session, done, idle, send] {
        if (*done) {
            socket->readAll();
            return;
        }
        idle->start(kIdleMs);
        const QByteArray bytes = socket->readAll();
        reader->Feed(bytes.constData(), static_cast<std::size_t>(bytes.size()));
        QByteArray body;
        for (;;) {
            const remote::TFrameReader::Status st = reader->Next(body);
            if (st == remote::TFrameReader::Status::NeedMore) return;
            if (st == remote::TFrameReader::Status::Bad) {
                // A length we will not read: nothing after it can be framed.
                send(remote::EncodeError(QStringLiteral("frame too large")), true);
                *done = true;
                return;
            }
            bool close = false;
            send(session->Answer(body, close), close);
            if (close) {
                *done = true;
                return;
            }
        }
    });
}
