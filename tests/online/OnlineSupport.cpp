#include "OnlineSupport.h"

#include "SocketConnection.h"

#include <QDeadlineTimer>
#include <QThread>

#include <condition_variable>
#include <mutex>
#include <netdb.h>

#include <arpa/inet.h>
#include <csignal>
#include <netinet/in.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int boundLoopbackSocket(quint16& port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0;
    socklen_t len = sizeof a;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
        ::close(fd);
        return -1;
    }
    port = ntohs(a.sin_port);
    return fd;
}

std::mutex g_hangMutex;
std::condition_variable g_hangCv;
bool g_hangReleased = false;
std::atomic<int> g_hangEntered{0}, g_hangReturned{0};

int hangingLookup(const char*, const char*, const addrinfo*, addrinfo**) {
    ++g_hangEntered;
    std::unique_lock<std::mutex> lock(g_hangMutex);
    g_hangCv.wait(lock, [] { return g_hangReleased; });
    ++g_hangReturned;
    return EAI_NONAME;
}

} // namespace

HangingLookup::HangingLookup() {
    g_hangReleased = false;
    g_hangEntered = 0;
    g_hangReturned = 0;
    SetHostLookupForTests(hangingLookup);
}

HangingLookup::~HangingLookup() {
    {
        std::lock_guard<std::mutex> lock(g_hangMutex);
        g_hangReleased = true;
    }
    g_hangCv.notify_all();
    // The lookups given up end now; none may still run when the next test sets its own.
    QDeadlineTimer deadline(5000);
    while (g_hangReturned.load() < g_hangEntered.load() && !deadline.hasExpired())
        QThread::msleep(5);
    SetHostLookupForTests(nullptr);
}

int HangingLookup::entered() const {
    return g_hangEntered.load();
}

int HangingLookup::returned() const {
    return g_hangReturned.load();
}

StandInServer::StandInServer(const QStringList& extra, const QString& webRoot) {
    QStringList args{QStringLiteral("--data-port"), QStringLiteral("0")};
    if (!webRoot.isEmpty())
        args << QStringLiteral("--web-port") << QStringLiteral("0") << QStringLiteral("--web-root")
             << webRoot;
    args << extra;
    proc_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The server goes with the test, also when the test dies before its destructors run.
    proc_.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    proc_.start(QStringLiteral(KV_ONLINE_SERVER), args);
    if (!proc_.waitForStarted(10000)) return;
    const int lines = webRoot.isEmpty() ? 1 : 2;
    QDeadlineTimer deadline(10000);
    int seen = 0;
    while (seen < lines && !deadline.hasExpired()) {
        if (!proc_.canReadLine() && !proc_.waitForReadyRead(static_cast<int>(deadline.remainingTime())))
            break;
        while (proc_.canReadLine() && seen < lines) {
            const QList<QByteArray> words = proc_.readLine().trimmed().split(' ');
            ++seen;
            if (words.size() != 2) continue;
            if (words[0] == "data-port") dataPort_ = static_cast<quint16>(words[1].toUInt());
            if (words[0] == "web-port") webPort_ = static_cast<quint16>(words[1].toUInt());
        }
    }
    if (!webRoot.isEmpty() && webPort_ == 0) dataPort_ = 0;
}

StandInServer::~StandInServer() {
    if (proc_.state() != QProcess::NotRunning) {
        proc_.terminate();
        if (!proc_.waitForFinished(5000)) {
            proc_.kill();
            proc_.waitForFinished(5000);
        }
    }
}

ScriptedServer::ScriptedServer(Serve serve) {
    listen_ = boundLoopbackSocket(port_);
    if (listen_ < 0 || ::listen(listen_, 16) != 0) {
        port_ = 0;
        return;
    }
    thread_ = std::thread([this, serve = std::move(serve)] {
        while (!stop_) {
            pollfd p{listen_, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            const int fd = ::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0) continue;
            serve(fd, stop_);
            ::close(fd);
        }
    });
}

ScriptedServer::~ScriptedServer() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (listen_ >= 0) ::close(listen_);
}

RefusingPort::RefusingPort() {
    fd_ = boundLoopbackSocket(port_);
}

RefusingPort::~RefusingPort() {
    if (fd_ >= 0) ::close(fd_);
}

QString WebRoot() {
    return QStringLiteral(KV_WEB_ROOT);
}
