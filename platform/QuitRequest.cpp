#include "QuitRequest.h"

#include "SingleInstance.h"

#include <QFile>
#include <QSocketNotifier>
#include <QTimer>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// How many connections may be open at once, and how long one may take to say its line.
constexpr std::size_t kMaxPeers = 8;
constexpr int kPeerTimeoutMs = 2000;
constexpr qsizetype kLineLength = sizeof(kQuitRequestLine) - 1;

bool socketAddress(const QString& path, sockaddr_un& addr) {
    const QByteArray p = QFile::encodeName(path);
    std::memset(&addr, 0, sizeof addr);
    addr.sun_family = AF_UNIX;
    if (p.isEmpty() || static_cast<std::size_t>(p.size()) >= sizeof addr.sun_path) return false;
    std::memcpy(addr.sun_path, p.constData(), static_cast<std::size_t>(p.size()));
    return true;
}

} // namespace

QString QuitRequestSocketPath(const QString& name) {
    const QString folder = UserRuntimeFolder();
    if (folder.isEmpty()) return {};
    const QString path = folder + name + QStringLiteral(".quit");
    sockaddr_un addr{};
    return socketAddress(path, addr) ? path : QString();
}

struct TQuitRequestServer::Peer {
    int fd = -1;
    QByteArray got;
    std::unique_ptr<QSocketNotifier> notifier;
    std::unique_ptr<QTimer> timeout;
};

TQuitRequestServer::TQuitRequestServer(QObject* parent) : QObject(parent) {}

TQuitRequestServer::~TQuitRequestServer() {
    while (!peers_.empty())
        dropPeer(peers_.back().get());
    notifier_.reset();
    if (fd_ < 0) return;
    close(fd_);
    // Only our own socket: another instance may have put its own there since.
    const QByteArray p = QFile::encodeName(path_);
    struct stat st {};
    if (lstat(p.constData(), &st) == 0 && S_ISSOCK(st.st_mode) && st.st_ino == inode_) unlink(p.constData());
}

QString NotASocketAt(const QString& path) {
    struct stat st {};
    if (lstat(QFile::encodeName(path).constData(), &st) != 0 || S_ISSOCK(st.st_mode)) return {};
    if (S_ISLNK(st.st_mode)) return QStringLiteral("符号链接");
    if (S_ISFIFO(st.st_mode)) return QStringLiteral("命名管道");
    if (S_ISDIR(st.st_mode)) return QStringLiteral("文件夹");
    if (S_ISREG(st.st_mode)) return QStringLiteral("普通文件");
    return QStringLiteral("设备文件");
}

bool TQuitRequestServer::Listen(const QString& path, QString* why) {
    auto fail = [why](const QString& reason) {
        if (why) *why = reason;
        return false;
    };
    if (fd_ >= 0) return fail(QStringLiteral("已在监听"));
    sockaddr_un addr{};
    if (!socketAddress(path, addr)) return fail(QStringLiteral("路径不能用作本地套接字"));
    const QByteArray p = QFile::encodeName(path);
    struct stat st {};
    if (lstat(p.constData(), &st) == 0) {
        // Left behind by an instance that ended: the caller holds the instance lock.
        const QString other = NotASocketAt(path);
        if (!other.isEmpty()) return fail(QStringLiteral("路径上是%1，不是套接字，未改动它").arg(other));
        if (st.st_uid != geteuid()) return fail(QStringLiteral("路径上的套接字属于其他用户"));
        unlink(p.constData());
    }
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return fail(QString::fromLocal8Bit(std::strerror(errno)));
    // Owner only, from the moment it exists (the folder is private already).
    const mode_t old = umask(077);
    const bool bound = bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    umask(old);
    if (!bound || listen(fd, 8) != 0 || lstat(p.constData(), &st) != 0) {
        const int e = errno;
        close(fd);
        return fail(QString::fromLocal8Bit(std::strerror(e)));
    }
    fd_ = fd;
    inode_ = st.st_ino;
    path_ = path;
    notifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &TQuitRequestServer::acceptPending);
    return true;
}

void TQuitRequestServer::acceptPending() {
    for (;;) {
        const int c = accept4(fd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (c < 0) return; // EAGAIN: no more waiting; other errors: try again on the next one
        // The same user only, by the credentials the kernel took at connect time.
        ucred cred{};
        socklen_t len = sizeof cred;
        if (getsockopt(c, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 || len != sizeof cred ||
            cred.uid != geteuid()) {
            close(c);
            continue;
        }
        // Connections that say nothing make room for new ones.
        if (peers_.size() >= kMaxPeers) dropPeer(peers_.front().get());
        auto peer = std::make_unique<Peer>();
        Peer* raw = peer.get();
        peer->fd = c;
        peer->notifier = std::make_unique<QSocketNotifier>(c, QSocketNotifier::Read);
        connect(peer->notifier.get(), &QSocketNotifier::activated, this, [this, raw] { readPeer(raw); });
        peer->timeout = std::make_unique<QTimer>();
        peer->timeout->setSingleShot(true);
        connect(peer->timeout.get(), &QTimer::timeout, this, [this, raw] { dropPeer(raw); });
        peer->timeout->start(kPeerTimeoutMs);
        peers_.push_back(std::move(peer));
    }
}

void TQuitRequestServer::readPeer(Peer* peer) {
    char buf[64];
    for (;;) {
        const ssize_t n = read(peer->fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return; // more may come
        if (n <= 0) break;                                              // closed, or broken
        peer->got.append(buf, n);
        // Anything that is not the line is no request.
        if (peer->got.size() > kLineLength || !QByteArray(kQuitRequestLine).startsWith(peer->got)) break;
        if (peer->got.size() == kLineLength) {
            dropPeer(peer);
            emit QuitRequested();
            return;
        }
    }
    dropPeer(peer);
}

void TQuitRequestServer::dropPeer(Peer* peer) {
    for (auto it = peers_.begin(); it != peers_.end(); ++it) {
        if (it->get() != peer) continue;
        std::unique_ptr<Peer> gone = std::move(*it);
        peers_.erase(it);
        // Called from the notifier's or the timer's own signal: they go once it has returned.
        gone->notifier->setEnabled(false);
        gone->timeout->stop();
        gone->notifier.release()->deleteLater();
        gone->timeout.release()->deleteLater();
        close(gone->fd);
        return;
    }
}

TQuitSend SendQuitRequest(const QString& path, QString* error) {
    auto fail = [error](TQuitSend result, const QString& why) {
        if (error) *error = why;
        return result;
    };
    sockaddr_un addr{};
    if (!socketAddress(path, addr)) return fail(TQuitSend::Failed, QStringLiteral("路径不能用作本地套接字"));
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return fail(TQuitSend::Failed, QString::fromLocal8Bit(std::strerror(errno)));
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        const int e = errno;
        close(fd);
        if (e == ENOENT || e == ECONNREFUSED) {
            // Something else in the socket's place: the program may run without its quit channel.
            const QString other = NotASocketAt(path);
            if (!other.isEmpty())
                return fail(
                    TQuitSend::Failed,
                    QStringLiteral("%1 是%2，不是程序的退出请求套接字；程序也许正在运行却收不到退出请求")
                        .arg(path, other));
            return fail(TQuitSend::NoProgram, QStringLiteral("程序没有在运行"));
        }
        return fail(TQuitSend::Failed, QString::fromLocal8Bit(std::strerror(e)));
    }
    const ssize_t n = send(fd, kQuitRequestLine, static_cast<std::size_t>(kLineLength), MSG_NOSIGNAL);
    const int e = errno;
    close(fd);
    if (n != kLineLength) return fail(TQuitSend::Failed, QString::fromLocal8Bit(std::strerror(e)));
    return TQuitSend::Sent;
}
