#pragma once
// Servers for the online tests, all on 127.0.0.1 and free ports, all stopped by their destructor.
#include <QProcess>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

// The real stand-in program (build/tools/karvello-online-server), started on free ports.
class StandInServer {
public:
    // Extra arguments go to the program (e.g. --reply-delay-ms); with a web root the site runs too.
    explicit StandInServer(const QStringList& extra = {}, const QString& webRoot = QString());
    ~StandInServer();
    bool ok() const { return dataPort_ > 0; }
    quint16 dataPort() const { return dataPort_; }
    quint16 webPort() const { return webPort_; }
    QString bannerBase() const { return QStringLiteral("http://127.0.0.1:%1/").arg(webPort_); }
    bool running() const { return proc_.state() == QProcess::Running; }

private:
    QProcess proc_;
    quint16 dataPort_ = 0;
    quint16 webPort_ = 0;
};

// A server of our own that does whatever `serve` does with each accepted connection (one at a
// time); `serve` gets the socket and a flag that turns true when the server is stopping.
class ScriptedServer {
public:
    using Serve = std::function<void(int fd, const std::atomic<bool>& stop)>;
    explicit ScriptedServer(Serve serve);
    ~ScriptedServer();
    quint16 port() const { return port_; }

private:
    int listen_ = -1;
    quint16 port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// A port that refuses connections for as long as the object lives: bound, never listening.
class RefusingPort {
public:
    RefusingPort();
    ~RefusingPort();
    quint16 port() const { return port_; }

private:
    int fd_ = -1;
    quint16 port_ = 0;
};

// While it lives, host names are looked up by a resolver that never answers until the object goes
// (addresses still need no lookup). Counts the lookups begun and ended.
class HangingLookup {
public:
    HangingLookup();
    ~HangingLookup();
    int entered() const;
    int returned() const;
};

// The folder of the banner pages in the source tree.
QString WebRoot();
