#include "SocketConnection.h"

#include <QThread>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

std::atomic<int> g_live{0};

long long nowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

bool stopRequested() {
    QThread* t = QThread::currentThread();
    return t && t->isInterruptionRequested();
}

// Waits for `events` on fd in short slices, so that a stop request is seen soon. False on time-out,
// stop request or a poll failure.
bool waitFor(int fd, short events, long long deadlineMs) {
    for (;;) {
        if (stopRequested()) return false;
        const long long left = deadlineMs - nowMs();
        if (left <= 0) return false;
        pollfd p{fd, events, 0};
        const int r = ::poll(&p, 1, static_cast<int>(std::min<long long>(left, 50)));
        if (r > 0) return true;
        if (r < 0 && errno != EINTR) return false;
    }
}

} // namespace

TSocketConnection::TSocketConnection() {
    ++g_live;
}

TSocketConnection::~TSocketConnection() {
    Close();
    --g_live;
}

int TSocketConnection::LiveCount() {
    return g_live.load();
}

void TSocketConnection::SetConnected(bool on) {
    if (!on) {
        Close();
        return;
    }
    if (Connected()) return;
    try {
        Open();
    } catch (...) {
        Close();
        throw;
    }
}

void TSocketConnection::Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

void TSocketConnection::Open() {
    if (Address.isEmpty() || Port <= 0 || Port > 65535) throw ERemoteError("no server address");
    const long long deadline = nowMs() + std::max(1, TimeoutMs);
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo* list = nullptr;
    const QByteArray host = Address.toUtf8();
    const QByteArray port = QByteArray::number(Port);
    if (::getaddrinfo(host.constData(), port.constData(), &hints, &list) != 0 || !list)
        throw ERemoteError("unknown server address");
    for (addrinfo* a = list; a && fd_ < 0; a = a->ai_next) {
        const int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0) continue;
        bool ok = ::connect(fd, a->ai_addr, a->ai_addrlen) == 0;
        if (!ok && errno == EINPROGRESS && waitFor(fd, POLLOUT, deadline)) {
            int err = 0;
            socklen_t len = sizeof err;
            ok = ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) == 0 && err == 0;
        }
        if (ok)
            fd_ = fd;
        else
            ::close(fd);
    }
    ::freeaddrinfo(list);
    if (fd_ < 0) throw ERemoteError("server unreachable");

    SendAll(remote::EncodeHello({ServerName, ServerGUID}), deadline);
    const std::optional<remote::TReply> r = remote::DecodeReply(ReadFrame(deadline));
    if (!r) throw ERemoteError("malformed reply");
    if (r->kind == remote::Kind::Error) throw ERemoteError(r->Message.toStdString());
    if (r->kind != remote::Kind::Welcome) throw ERemoteError("unexpected reply");
}

void TSocketConnection::SendAll(const QByteArray& bytes, long long deadlineMs) {
    qsizetype sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = ::send(fd_, bytes.constData() + sent, static_cast<std::size_t>(bytes.size() - sent),
                                 MSG_NOSIGNAL);
        if (n > 0) {
            sent += n;
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && waitFor(fd_, POLLOUT, deadlineMs)) continue;
        throw ERemoteError("connection lost while sending");
    }
}

QByteArray TSocketConnection::ReadFrame(long long deadlineMs) {
    remote::TFrameReader reader(remote::kMaxReplyBody);
    char buf[16 * 1024];
    for (;;) {
        QByteArray body;
        switch (reader.Next(body)) {
        case remote::TFrameReader::Status::Frame:
            return body;
        case remote::TFrameReader::Status::Bad:
            throw ERemoteError("malformed reply");
        case remote::TFrameReader::Status::NeedMore:
            break;
        }
        if (!waitFor(fd_, POLLIN, deadlineMs)) throw ERemoteError("no reply in time");
        const ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
        if (n == 0) throw ERemoteError("connection closed by the server");
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) continue;
            throw ERemoteError("connection lost while reading");
        }
        reader.Feed(buf, static_cast<std::size_t>(n));
    }
}

remote::TReply TSocketConnection::Call(const QByteArray& frame) {
    if (!Connected()) throw ERemoteError("not connected");
    const long long deadline = nowMs() + std::max(1, TimeoutMs);
    try {
        SendAll(frame, deadline);
        const std::optional<remote::TReply> r = remote::DecodeReply(ReadFrame(deadline));
        if (!r) throw ERemoteError("malformed reply");
        return *r;
    } catch (...) {
        // A stream that failed mid-exchange cannot be trusted for the next request.
        Close();
        throw;
    }
}

void TClientDataSet::SetActive(bool on) {
    if (on == active_) return;
    if (on)
        Open();
    else
        Close();
}

void TClientDataSet::Close() {
    active_ = false;
}

remote::TReply TClientDataSet::Ask(const QString& mode) {
    if (!RemoteServer || !RemoteServer->Connected()) throw ERemoteError("no remote server");
    remote::TReply r = RemoteServer->Call(remote::EncodeQuery({ProviderName, mode, CommandText}));
    if (r.kind == remote::Kind::Error) throw ERemoteError(r.Message.toStdString());
    return r;
}

void TClientDataSet::Open() {
    Close();
    remote::TReply r = Ask(QStringLiteral("open"));
    if (r.kind != remote::Kind::Rows) throw ERemoteError("no rows in the reply");
    Fields = std::move(r.Columns);
    Rows = std::move(r.Rows);
    active_ = true;
}

void TClientDataSet::Execute() {
    const remote::TReply r = Ask(QStringLiteral("execute"));
    if (r.kind != remote::Kind::Done && r.kind != remote::Kind::Rows) throw ERemoteError("unexpected reply");
}
