#pragma once
// An X server of one test program alone (Xvfb -displayfd picks a free display), so real-window
// tests run side by side and never meet on a shared screen, its focus or its pointer.
#include <QString>
#include <sys/types.h>

class TPrivateDisplay {
public:
    // CTest's skip code (SKIP_RETURN_CODE of the real-window tests).
    static constexpr int kSkipCode = 77;

    TPrivateDisplay() = default;
    ~TPrivateDisplay();
    TPrivateDisplay(const TPrivateDisplay&) = delete;
    TPrivateDisplay& operator=(const TPrivateDisplay&) = delete;

    // Starts the server with one screen of `screen` (WxHxD) and points DISPLAY at it, with no
    // session bus; why it could not, or empty. The server ends with this object, or with the test
    // program if it dies.
    QString Start(const char* screen = "1280x1024x24");
    // ":N" once started.
    QString Display() const { return display_; }

private:
    pid_t pid_ = -1;
    QString display_;
};

namespace testing {
class Environment;
}

// The main of a real-window test program: an X server of its own and the tools the tests drive it
// with, then every test on an application object (`widgets`: a QApplication, else a
// QCoreApplication) after `environment` (GoogleTest takes it). Without them the program ends with
// the skip code, or fails where real windows must run (KV_REAL_WINDOWS=required, as ./test sets).
int RunRealWindowTests(int argc, char** argv, bool widgets, testing::Environment* environment = nullptr);
