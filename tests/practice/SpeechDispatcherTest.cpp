// Reading through the desktop's speech service when it runs: a stand-in service on a socket of
// its own (SPEECHD_ADDRESS) takes the text and says when it has spoken it or was cancelled; our
// own synthesiser and sound device are not used. A program of its own: the service connection is
// opened once a run.
#include "SpeechEngine.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// Enough of the service's text protocol for one client: every setting is accepted, a message is
// queued under the next number, and its end is told when the test says so.
class TFakeService {
public:
    explicit TFakeService(const std::string& path) {
        listener_ = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        path.copy(addr.sun_path, sizeof addr.sun_path - 1);
        if (bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
            listen(listener_, 1) != 0)
            return;
        thread_ = std::thread([this] { serve(); });
    }
    ~TFakeService() {
        shutdown(listener_, SHUT_RDWR);
        if (client_ >= 0) shutdown(client_, SHUT_RDWR);
        if (thread_.joinable()) thread_.join();
        close(listener_);
        if (client_ >= 0) close(client_);
    }
    std::vector<std::string> Texts() {
        std::lock_guard lock(mutex_);
        return texts_;
    }
    int Cancels() {
        std::lock_guard lock(mutex_);
        return cancels_;
    }
    // Tells the end of message `id`.
    void End(int id) { send("702-" + std::to_string(id) + "\r\n702-1\r\n702 END\r\n"); }

private:
    void send(const std::string& s) {
        std::lock_guard lock(writeMutex_);
        // A reply the program does not read is its own fault to report, not the stand-in's.
        if (client_ >= 0 && ::write(client_, s.data(), s.size()) < 0) return;
    }
    bool readLine(std::string& line) {
        line.clear();
        char c = 0;
        while (::read(client_, &c, 1) == 1) {
            if (c == '\n') {
                if (!line.empty() && line.back() == '\r') line.pop_back();
                return true;
            }
            line += c;
        }
        return false;
    }
    void serve() {
        client_ = accept(listener_, nullptr, nullptr);
        if (client_ < 0) return;
        std::string line;
        int next = 0;
        while (readLine(line)) {
            std::string upper = line;
            for (char& c : upper)
                c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
            if (upper == "SPEAK") {
                send("230 OK RECEIVING DATA\r\n");
                std::string text, data;
                while (readLine(data) && data != ".")
                    text += data;
                {
                    std::lock_guard lock(mutex_);
                    texts_.push_back(text);
                }
                ++next;
                send("225-" + std::to_string(next) + "\r\n225 OK MESSAGE QUEUED\r\n");
            } else if (upper.rfind("CANCEL", 0) == 0) {
                {
                    std::lock_guard lock(mutex_);
                    ++cancels_;
                }
                send("210 OK CANCELED\r\n703-" + std::to_string(next) + "\r\n703-1\r\n703 CANCELED\r\n");
            } else if (upper == "QUIT") {
                send("231 HAPPY HACKING\r\n");
                return;
            } else {
                send("200 OK\r\n");
            }
        }
    }

    int listener_ = -1;
    int client_ = -1;
    std::thread thread_;
    std::mutex mutex_, writeMutex_;
    std::vector<std::string> texts_;
    int cancels_ = 0;
};

TEST(SpeechDispatcherTest, TheRunningServiceReadsAndIsCancelled) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string path = dir.filePath(QStringLiteral("speechd.sock")).toStdString();
    TFakeService service(path);
    qputenv("SPEECHD_ADDRESS", QByteArray("unix_socket:") + path.c_str());
    // Our own output would fail here: a reading that ends well went through the service.
    qputenv("KARVELLO_AUDIO_DEVICE", "kv_no_such_device");

    TSpeechEngine engine;
    QSignalSpy ready(&engine, &TSpeechEngine::Ready);
    QSignalSpy finished(&engine, &TSpeechEngine::Finished);
    engine.Speak(1, QStringLiteral("一百米"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return service.Texts().size() == 1; }, 10000));
    EXPECT_EQ(service.Texts()[0], "一百米");
    ASSERT_EQ(ready.count(), 1);
    EXPECT_TRUE(ready.at(0).at(0).toBool());
    EXPECT_EQ(engine.Current(), 1) << "reading until the service says it has ended";
    service.End(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished.count() == 1; }, 10000));
    EXPECT_TRUE(finished.at(0).at(1).toBool());
    EXPECT_EQ(finished.at(0).at(2).toString(), QString());

    engine.Speak(2, QStringLiteral("第二题"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return service.Texts().size() == 2; }, 10000));
    engine.Stop();
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished.count() == 2; }, 10000));
    EXPECT_FALSE(finished.at(1).at(1).toBool());
    EXPECT_EQ(service.Cancels(), 1);
    qunsetenv("SPEECHD_ADDRESS");
    qunsetenv("KARVELLO_AUDIO_DEVICE");
}

} // namespace
