#include "PrivateDisplay.h"

#include "TestTools.h"

#include <QApplication>
#include <QByteArray>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <memory>
#include <poll.h>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

TPrivateDisplay::~TPrivateDisplay() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    for (int i = 0; i < 100; ++i) {
        if (waitpid(pid_, nullptr, WNOHANG) == pid_) return;
        usleep(50 * 1000); // the server's own exit: nothing to wait on but its status
    }
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
}

QString TPrivateDisplay::Start(const char* screen) {
    const QByteArray xvfb = testtools::Tool("Xvfb").toLocal8Bit();
    if (xvfb.isEmpty()) return QStringLiteral("needs Xvfb");
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return QStringLiteral("no pipe for Xvfb");
    // Everything the child needs is made before the fork.
    const std::string fd = std::to_string(fds[1]);
    const char* argv[] = {xvfb.constData(), "-displayfd", fd.c_str(), "-screen", "0", screen, "-nolisten",
                          "tcp",
                          // A server that resets when its last client leaves refuses the next
                          // one for a moment.
                          "-noreset", nullptr};
    const pid_t parent = getpid();
    pid_ = fork();
    if (pid_ < 0) {
        close(fds[0]);
        close(fds[1]);
        return QStringLiteral("cannot start Xvfb");
    }
    if (pid_ == 0) {
        // The server goes with the test program, however that ends.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != parent) _exit(1);
        fcntl(fds[1], F_SETFD, 0);
        const int null = open("/dev/null", O_WRONLY);
        if (null >= 0) {
            dup2(null, STDOUT_FILENO);
            dup2(null, STDERR_FILENO);
        }
        execv(argv[0], const_cast<char* const*>(argv));
        _exit(127);
    }
    close(fds[1]);
    // The server writes its display number once it accepts clients.
    QByteArray number;
    while (!number.contains('\n')) {
        pollfd p{fds[0], POLLIN, 0};
        const int ready = poll(&p, 1, 30000);
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) break;
        char buf[32];
        const ssize_t n = read(fds[0], buf, sizeof buf);
        if (n <= 0) break;
        number.append(buf, n);
    }
    close(fds[0]);
    if (!number.contains('\n')) return QStringLiteral("Xvfb did not start");
    display_ = u':' + QString::fromLatin1(number.trimmed());
    qputenv("DISPLAY", display_.toLatin1());
    // No session bus on this display: without one named, libdbus would autolaunch a bus on it
    // (a daemon that outlives the program and holds its output open), or a program would reach
    // the developer's desktop bus and put its tray icon there.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
    return {};
}

int RunRealWindowTests(int argc, char** argv, bool widgets, testing::Environment* environment) {
    ::testing::InitGoogleTest(&argc, argv);
    TPrivateDisplay display;
    QString why = display.Start();
    for (const char* tool : {"xdotool", "import"})
        if (why.isEmpty() && testtools::Tool(tool).isEmpty())
            why = QStringLiteral("needs ") + QLatin1String(tool);
    if (!why.isEmpty()) {
        const bool required = qgetenv("KV_REAL_WINDOWS") == "required";
        std::fprintf(stderr, "real-window tests %s: %s\n", required ? "cannot run" : "skipped",
                     qPrintable(why));
        delete environment;
        return required ? 1 : TPrivateDisplay::kSkipCode;
    }
    // Made once the display is there, whatever platform the test's environment names.
    std::unique_ptr<QCoreApplication> app;
    if (widgets)
        app = std::make_unique<QApplication>(argc, argv);
    else
        app = std::make_unique<QCoreApplication>(argc, argv);
    if (environment) ::testing::AddGlobalTestEnvironment(environment);
    return RUN_ALL_TESTS();
}
