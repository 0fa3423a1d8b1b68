// The quit-request socket: only the whole line from a process of the same user asks the program
// to end; other bytes, other users and leftovers of an ended instance do no harm.
#include "QuitRequest.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class QuitRequest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        QFile::setPermissions(dir.path(),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        path = dir.filePath(QStringLiteral("Vorlenta2013标准版.quit"));
    }
    // Connects, writes `bytes` (in pieces of `piece` bytes, letting the server read between them),
    // then closes.
    bool Send(const QByteArray& bytes, int piece = 0) const {
        const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        const QByteArray p = QFile::encodeName(path);
        std::memcpy(addr.sun_path, p.constData(), static_cast<std::size_t>(p.size()));
        if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
            close(fd);
            return false;
        }
        const int step = piece > 0 ? piece : static_cast<int>(bytes.size());
        for (qsizetype at = 0; at < bytes.size(); at += step) {
            if (send(fd, bytes.constData() + at,
                     static_cast<std::size_t>(std::min<qsizetype>(step, bytes.size() - at)),
                     MSG_NOSIGNAL) < 0)
                break;
            QTest::qWait(5);
        }
        close(fd);
        return true;
    }
    // Whether a quit was asked within a while the server has to read what came (none should be).
    static bool AskedWithin(const QSignalSpy& asked, int ms = 150) {
        return QTest::qWaitFor([&] { return asked.count() > 0; }, ms);
    }

    QTemporaryDir dir;
    QString path;
};

} // namespace

TEST_F(QuitRequest, TheLineFromTheSameUserAsksToQuit) {
    TQuitRequestServer server;
    ASSERT_TRUE(server.Listen(path));
    struct stat st {};
    ASSERT_EQ(lstat(QFile::encodeName(path).constData(), &st), 0);
    EXPECT_TRUE(S_ISSOCK(st.st_mode));
    EXPECT_EQ(st.st_mode & 077, 0u) << "owner only";
    QSignalSpy asked(&server, &TQuitRequestServer::QuitRequested);
    EXPECT_EQ(SendQuitRequest(path), TQuitSend::Sent);
    QTRY_COMPARE(asked.count(), 1);
    // Byte by byte is the same line.
    ASSERT_TRUE(Send(QByteArray(kQuitRequestLine), 1));
    QTRY_COMPARE(asked.count(), 2);
}

TEST_F(QuitRequest, OtherBytesAreIgnored) {
    TQuitRequestServer server;
    ASSERT_TRUE(server.Listen(path));
    QSignalSpy asked(&server, &TQuitRequestServer::QuitRequested);
    const QByteArray rows[] = {
        QByteArray(),
        "0x4C9",         // no line end
        "0x4C8\n",       // the tray message
        "0x4c9\n",       // another spelling
        "1225\n",        // the number in decimal
        "0x4C9\nquit\n", // more than the line
        " 0x4C9\n",      // leading blank
        QByteArray("0x4\0C9\n", 7),
        QByteArray(1 << 20, 'x'), // a flood
    };
    for (const QByteArray& bytes : rows)
        ASSERT_TRUE(Send(bytes, 4096)) << bytes.left(16).toStdString();
    EXPECT_FALSE(AskedWithin(asked));
    // Many connections that say nothing do not keep the line from getting through.
    std::vector<int> idle;
    for (int i = 0; i < 20; ++i) {
        // Without waiting: the server runs on this thread.
        const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        const QByteArray p = QFile::encodeName(path);
        std::memcpy(addr.sun_path, p.constData(), static_cast<std::size_t>(p.size()));
        ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        idle.push_back(fd);
        if (i % 4 == 3) QTest::qWait(20);
    }
    EXPECT_FALSE(AskedWithin(asked)) << "idle connections";
    EXPECT_EQ(SendQuitRequest(path), TQuitSend::Sent);
    QTRY_COMPARE(asked.count(), 1);
    for (int fd : idle)
        close(fd);
}

TEST_F(QuitRequest, AnotherUserIsRefusedByItsCredentials) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
    // Open the way on purpose, so that only the credential check stands between them: a folder
    // the other user can reach (the test's own TMPDIR may be private), the socket open to all.
    QTemporaryDir open(QStringLiteral("/tmp/kv-quit-XXXXXX"));
    ASSERT_TRUE(open.isValid());
    chmod(QFile::encodeName(open.path()).constData(), 0755);
    path = open.filePath(QStringLiteral("Vorlenta2013标准版.quit"));
    TQuitRequestServer server;
    ASSERT_TRUE(server.Listen(path));
    chmod(QFile::encodeName(path).constData(), 0777);
    QSignalSpy asked(&server, &TQuitRequestServer::QuitRequested);
    const QByteArray p = QFile::encodeName(path);
    const pid_t child = fork();
    if (child == 0) {
        if (setgid(65534) != 0 || setuid(65534) != 0) _exit(3);
        const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::memcpy(addr.sun_path, p.constData(), static_cast<std::size_t>(p.size()));
        if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) _exit(4);
        const ssize_t n = write(fd, kQuitRequestLine, sizeof kQuitRequestLine - 1);
        close(fd);
        _exit(n == sizeof kQuitRequestLine - 1 ? 0 : 5);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0) << "the other user reached the socket and wrote the line";
    EXPECT_FALSE(AskedWithin(asked));
}

TEST_F(QuitRequest, LeftoversAndWhatIsNotASocket) {
    // A socket left by an instance that was killed is replaced.
    {
        const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        const QByteArray p = QFile::encodeName(path);
        std::memcpy(addr.sun_path, p.constData(), static_cast<std::size_t>(p.size()));
        ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
        close(fd);
    }
    EXPECT_EQ(SendQuitRequest(path), TQuitSend::NoProgram) << "nobody listens on a leftover";
    {
        TQuitRequestServer server;
        ASSERT_TRUE(server.Listen(path));
        QSignalSpy asked(&server, &TQuitRequestServer::QuitRequested);
        EXPECT_EQ(SendQuitRequest(path), TQuitSend::Sent);
        QTRY_COMPARE(asked.count(), 1);
    }
    EXPECT_FALSE(QFile::exists(path)) << "the server removes its socket";
    EXPECT_EQ(SendQuitRequest(path), TQuitSend::NoProgram);

    // A file of another kind is not the server's to remove.
    QFile other(path);
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write("keep");
    other.close();
    TQuitRequestServer server;
    EXPECT_FALSE(server.Listen(path));
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_NE(SendQuitRequest(path), TQuitSend::Sent);
}

// A link or a named pipe in the socket's place: the program cannot listen and says why, and the
// sender says what is there instead of "程序没有在运行".
TEST_F(QuitRequest, WhatStandsInTheSocketsPlaceIsNamed) {
    const struct {
        const char* kind;
        std::function<bool()> plant;
    } cases[] = {
        {"符号链接", [this] { return QFile::link(path + QStringLiteral(".gone"), path); }},
        {"命名管道", [this] { return mkfifo(QFile::encodeName(path).constData(), 0600) == 0; }},
    };
    for (const auto& c : cases) {
        const QString kind = QString::fromUtf8(c.kind);
        ASSERT_TRUE(c.plant()) << c.kind;
        TQuitRequestServer server;
        QString why;
        EXPECT_FALSE(server.Listen(path, &why)) << c.kind;
        EXPECT_TRUE(why.contains(kind)) << why.toStdString();
        QString error;
        EXPECT_EQ(SendQuitRequest(path, &error), TQuitSend::Failed) << c.kind;
        EXPECT_TRUE(error.contains(kind)) << error.toStdString();
        EXPECT_EQ(NotASocketAt(path), kind);
        QFile::remove(path);
    }
}

TEST(QuitRequestPath, InTheUsersRuntimeFolderAndNeverTooLong) {
    QTemporaryDir runtime;
    QFile::setPermissions(runtime.path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QByteArray old = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    EXPECT_EQ(QuitRequestSocketPath(QStringLiteral("Vorlenta2013标准版")),
              runtime.path() + QStringLiteral("/Vorlenta2013标准版.quit"));
    // Longer than a local socket address can be.
    const QString deep = runtime.path() + u'/' + QString(120, u'd');
    ASSERT_TRUE(QDir().mkpath(deep));
    QFile::setPermissions(deep, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(deep));
    EXPECT_EQ(QuitRequestSocketPath(QStringLiteral("Vorlenta2013标准版")), QString());
    EXPECT_EQ(SendQuitRequest(deep + QStringLiteral("/x.quit")), TQuitSend::Failed);
    qputenv("XDG_RUNTIME_DIR", old);
}
