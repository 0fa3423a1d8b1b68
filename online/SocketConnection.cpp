#include "SocketConnection.h"

#include <QThread>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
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

std::atomic<THostLookupFn> g_lookup{nullptr};

// A lookup on a thread of its own, so that one the resolver never answers is given up at the
// deadline (or at a stop request). A lookup given up ends on its own and releases its list.
struct TLookup {
    std::mutex m;
    std::condition_variable cv;
    bool done = false, abandoned = false;
    int rc = EAI_FAIL;
    addrinfo* list = nullptr;
};

addrinfo* lookUp(const QByteArray& host, const QByteArray& port, long long deadlineMs) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV | AI_NUMERICHOST;
    addrinfo* list = nullptr;
    // An address needs no resolver.
    if (::getaddrinfo(host.constData(), port.constData(), &hints, &list) == 0 && list) return list;
    hints.ai_flags = AI_NUMERICSERV;
    auto state = std::make_shared<TLookup>();
    const THostLookupFn fn = g_lookup.load();
    std::thread([state, host, port, hints, fn] {
        addrinfo* out = nullptr;
        const int rc = (fn ? fn : &::getaddrinfo)(host.constData(), port.constData(), &hints, &out);
        std::lock_guard<std::mutex> lock(state->m);
        if (state->abandoned) {
            if (rc == 0 && out) ::freeaddrinfo(out);
            return;
        }
        state->rc = rc;
        state->list = rc == 0 ? out : nullptr;
        state->done = true;
        state->cv.notify_all();
    }).detach();
    std::unique_lock<std::mutex> lock(state->m);
    while (!state->done && !stopRequested() && nowMs() < deadlineMs)
        state->cv.wait_for(lock, std::chrono::milliseconds(50));
    if (!state->done) {
        state->abandoned = true;
        throw ERemoteError("server address not found in time");
    }
    if (state->rc != 0 || !state->list) throw ERemoteError("unknown server address");
    return state->list;
}

} // namespace

void SetHostLookupForTests(THostLookupFn lookup) {
    g_lookup = lookup;
}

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
    reader_.reset();
}

void TSocketConnection::Open() {
    if (Address.isEmpty() || Port <= 0 || Port > 65535) throw ERemoteError("no server address");
    // The time-out covers the whole of connecting: the lookup, the connect and the greeting.
    const long long deadline = nowMs() + std::max(1, TimeoutMs);
    addrinfo* list = lookUp(Address.toUtf8(), QByteArray::number(Port), deadline);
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
    reader_ = std::make_unique<remote::TFrameReader>(remote::kMaxReplyBody);

    SendAll(remote::EncodeHello({ServerName, ServerGUID}), deadline);
    const std::optional<remote::TReply> r = remote::DecodeReply(ReadFrame(deadline));
    if (!r) throw ERemoteError("malformed reply");
    if (r->kind == remote::Kind::Error) throw ERemoteError(r->Message.toStdString());
    if (r->kind != remote::Kind::Welcome) throw ERemoteError("unexpected reply");
    RefuseUnaskedBytes();
}

void TSocketConnection::RefuseUnaskedBytes() {
    if (reader_->Pending() > 0) throw ERemoteError("bytes after the reply");
    // A close is no byte: the next read finds it, and after the last reply it does no harm.
    char byte = 0;
    if (::recv(fd_, &byte, 1, MSG_PEEK | MSG_DONTWAIT) > 0) throw ERemoteError("bytes after the reply");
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
    char buf[16 * 1024];
    for (;;) {
        QByteArray body;
        switch (reader_->Next(body)) {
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
        reader_->Feed(buf, static_cast<std::size_t>(n));
    }
}

remote::TReply TSocketConnection::Call(const QByteArray& frame) {
    if (!Connected()) throw ERemoteError("not connected");
    const long long deadline = nowMs() + std::max(1, TimeoutMs);
    try {
        // Anything already waiting was not asked for.
        RefuseUnaskedBytes();
        SendAll(frame, deadline);
        const std::optional<remote::TReply> r = remote::DecodeReply(ReadFrame(deadline));
        if (!r) throw ERemoteError("malformed reply");
        RefuseUnaskedBytes();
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
