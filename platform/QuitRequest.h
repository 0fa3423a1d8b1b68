#pragma once
// The quit request of another process: a local (Unix domain) stream socket beside the instance lock
// in the user's runtime folder. A client of the same user connects, writes the line "0x4C9\n" (the
// number of the quit message) and closes. Connections of any other user are closed unread; any
// other bytes are ignored. Needs Qt Core only.
#include <QObject>
#include <QString>
#include <memory>
#include <vector>

class QSocketNotifier;
class QTimer;

inline constexpr char kQuitRequestLine[] = "0x4C9\n";

// The socket of instance `name` in UserRuntimeFolder(); empty when there is no usable runtime
// folder or the path is too long for a local socket.
QString QuitRequestSocketPath(const QString& name);

class TQuitRequestServer : public QObject {
    Q_OBJECT
public:
    explicit TQuitRequestServer(QObject* parent = nullptr);
    ~TQuitRequestServer() override; // stops listening and removes the socket

    // Listens at `path` (a socket left there by an instance that ended is replaced; anything else
    // that is there is not touched). False when it cannot listen, with `why` (when given) saying so.
    bool Listen(const QString& path, QString* why = nullptr);
    QString Path() const { return path_; }

signals:
    void QuitRequested();

private:
    struct Peer;
    void acceptPending();
    void readPeer(Peer* peer);
    void dropPeer(Peer* peer);

    QString path_;
    int fd_ = -1;
    unsigned long long inode_ = 0;
    std::unique_ptr<QSocketNotifier> notifier_;
    std::vector<std::unique_ptr<Peer>> peers_;
};

enum class TQuitSend {
    Sent,
    NoProgram, // nothing listens at the path: no running program of this user
    Failed
};

// What stands at `path` when it is not a socket ("符号链接", "命名管道", ...); empty when nothing or a
// socket is there.
QString NotASocketAt(const QString& path);

// Sends the quit request to the socket at `path`; `error` (when given) says why it failed. Something
// other than a socket at the path is a failure that says what is there, not "no program".
TQuitSend SendQuitRequest(const QString& path, QString* error = nullptr);
