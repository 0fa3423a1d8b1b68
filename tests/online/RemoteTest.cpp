// The framed protocol, the data server stand-in and the remote query runner against real and
// hostile servers.
#include "DataServer.h"
#include "Deployment.h"
#include "MessageBox.h"
#include "OnlineSupport.h"
#include "RemoteProtocol.h"
#include "RunRemoteQuery.h"
#include "uDataModule.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <map>
#include <netinet/in.h>
#include <poll.h>
#include <random>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace remote;

namespace {

const QString kTime = QStringLiteral("SELECT GETDATE() ");

QByteArray bodyOf(const QByteArray& frame) {
    return frame.mid(4);
}

TSocketConnectionTemplate at(quint16 port, int timeoutMs = 2000) {
    TSocketConnectionTemplate t;
    t.Address = QStringLiteral("127.0.0.1");
    t.Port = port;
    t.ConnectTimeoutMs = timeoutMs;
    return t;
}

TServerInfo provider(int n) {
    return TServerInfo{QStringLiteral("127.0.0.1"), 0, QStringLiteral("dspClient%1").arg(n)};
}

// Reads whatever the client sends, without answering, until the server stops.
void drain(int fd, const std::atomic<bool>& stop) {
    char buf[4096];
    while (!stop) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 20) > 0 && ::recv(fd, buf, sizeof buf, 0) <= 0) return;
    }
}

void sendBytes(int fd, const QByteArray& b) {
    (void)::send(fd, b.constData(), static_cast<std::size_t>(b.size()), MSG_NOSIGNAL);
}

// Waits for the client's next request, then sends `answer`.
void answer(int fd, const QByteArray& bytes) {
    TFrameReader r(kMaxRequestBody);
    char buf[1];
    QByteArray body;
    while (r.Next(body) == TFrameReader::Status::NeedMore) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 2000) <= 0) return;
        const ssize_t n = ::recv(fd, buf, sizeof buf, 0); // a byte at a time: the next request stays
        if (n <= 0) return;
        r.Feed(buf, static_cast<std::size_t>(n));
    }
    sendBytes(fd, bytes);
}

// Waits for the client's greeting, then answers it properly.
void greet(int fd) {
    answer(fd, EncodeWelcome());
}

const QByteArray kTimeRows = EncodeRows({QStringLiteral("t")}, {{QStringLiteral("now")}});

int connectTo(quint16 port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(port);
    if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) return fd;
    if (fd >= 0) ::close(fd);
    return -1;
}

// The next reply frame's body, empty when none came within `ms` or the stream ended first.
QByteArray readReply(int fd, int ms) {
    TFrameReader r(kMaxReplyBody);
    char buf[4096];
    QByteArray body;
    QElapsedTimer t;
    t.start();
    while (r.Next(body) == TFrameReader::Status::NeedMore) {
        pollfd p{fd, POLLIN, 0};
        const qint64 left = ms - t.elapsed();
        if (left <= 0 || ::poll(&p, 1, static_cast<int>(left)) <= 0) return {};
        const ssize_t n = ::recv(fd, buf, 1, 0); // a byte at a time: nothing after the frame is taken
        if (n <= 0) return {};
        r.Feed(buf, static_cast<std::size_t>(n));
    }
    return body;
}

// Whether the peer closes the connection within `ms` (bytes before the close are skipped).
bool closedWithin(int fd, int ms) {
    char buf[4096];
    QElapsedTimer t;
    t.start();
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        const qint64 left = ms - t.elapsed();
        if (left <= 0 || ::poll(&p, 1, static_cast<int>(left)) <= 0) return false;
        if (::recv(fd, buf, sizeof buf, 0) <= 0) return true;
    }
}

const THello kHello{QStringLiteral("Pellirano.rdmServer"),
                    QStringLiteral("{22E2CACD-965F-4041-821C-60E5B69A1F09}")};

} // namespace

TEST(FrameReader, CutsFramesHoweverTheBytesArrive) {
    const QByteArray stream = EncodeHello({QStringLiteral("名"), QStringLiteral("{id}")}) +
                              EncodeQuery({QStringLiteral("p"), QStringLiteral("open"), kTime});
    for (qsizetype chunk : {1, 3, 7, 1000}) {
        TFrameReader r(kMaxRequestBody);
        std::vector<QByteArray> bodies;
        for (qsizetype i = 0; i < stream.size(); i += chunk) {
            const QByteArray part = stream.mid(i, chunk);
            r.Feed(part.constData(), static_cast<std::size_t>(part.size()));
            QByteArray b;
            while (r.Next(b) == TFrameReader::Status::Frame)
                bodies.push_back(b);
        }
        ASSERT_EQ(bodies.size(), 2u) << "chunk " << chunk;
        EXPECT_EQ(DecodeRequest(bodies[0])->hello.ServerName, QStringLiteral("名"));
        EXPECT_EQ(DecodeRequest(bodies[1])->query.CommandText, kTime);
        EXPECT_EQ(r.Pending(), 0u);
    }
}

TEST(FrameReader, RefusesEmptyAndOversizedFramesForGood) {
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    const std::vector<Case> cases = {
        {"zero length", QByteArray("\0\0\0\0", 4)},
        {"one past the limit", QByteArray("\0\x01\0\x01", 4)},
        {"four gigabytes", QByteArray("\xFF\xFF\xFF\xFF", 4)},
    };
    for (const Case& c : cases) {
        TFrameReader r(kMaxRequestBody);
        r.Feed(c.bytes.constData(), static_cast<std::size_t>(c.bytes.size()));
        QByteArray b;
        EXPECT_EQ(r.Next(b), TFrameReader::Status::Bad) << c.name;
        const QByteArray good = EncodeWelcome();
        r.Feed(good.constData(), static_cast<std::size_t>(good.size()));
        EXPECT_EQ(r.Next(b), TFrameReader::Status::Bad) << c.name;
    }
    // A frame of exactly the limit is fine.
    TFrameReader r(8);
    const QByteArray exact("\0\0\0\x08"
                           "12345678",
                           12);
    r.Feed(exact.constData(), 12);
    QByteArray b;
    EXPECT_EQ(r.Next(b), TFrameReader::Status::Frame);
}

TEST(Protocol, RepliesSurviveTheRoundTripAndEveryCutIsRefused) {
    const std::vector<QByteArray> frames = {
        EncodeWelcome(),
        EncodeRows({QStringLiteral("a"), QStringLiteral("b")},
                   {{QStringLiteral("1"), QStringLiteral("二")}, {QString(), QStringLiteral("x")}}),
        EncodeDone(7),
        EncodeError(QStringLiteral("no such provider")),
    };
    const std::optional<TReply> rows = DecodeReply(bodyOf(frames[1]));
    ASSERT_TRUE(rows);
    EXPECT_EQ(rows->Columns, (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    ASSERT_EQ(rows->Rows.size(), 2u);
    EXPECT_EQ(rows->Rows[0][1], QStringLiteral("二"));
    EXPECT_EQ(DecodeReply(bodyOf(frames[2]))->RowsAffected, 7u);
    EXPECT_EQ(DecodeReply(bodyOf(frames[3]))->Message, QStringLiteral("no such provider"));
    for (const QByteArray& f : frames) {
        const QByteArray body = bodyOf(f);
        ASSERT_TRUE(DecodeReply(body));
        EXPECT_FALSE(DecodeRequest(body)) << "a reply is no request";
        for (qsizetype cut = 0; cut < body.size(); ++cut)
            EXPECT_FALSE(DecodeReply(body.left(cut))) << "cut at " << cut;
        EXPECT_FALSE(DecodeReply(body + 'x')) << "trailing byte";
    }
    // Counts far beyond the bytes that follow are refused before anything is reserved.
    EXPECT_FALSE(DecodeReply(QByteArray("\x82\0\0\0\x01\0\0\0\0\xFF\xFF\xFF\xFF", 13)));
    EXPECT_FALSE(DecodeReply(QByteArray("\x82\xFF\xFF\xFF\xFF", 5)));
    EXPECT_FALSE(DecodeReply(QByteArray("\x7F", 1)));
}

TEST(DataSession, AnswersOnlyTheTimeCommandOfItsProvidersAfterTheGreeting) {
    const QByteArray hello = bodyOf(EncodeHello(
        {QStringLiteral("Pellirano.rdmServer"), QStringLiteral("{22E2CACD-965F-4041-821C-60E5B69A1F09}")}));
    auto query = [](const QString& provider, const QString& mode, const QString& sql) {
        return bodyOf(EncodeQuery({provider, mode, sql}));
    };
    {
        TDataSession s;
        bool close = false;
        EXPECT_EQ(DecodeReply(bodyOf(s.Answer(
                                  query(QStringLiteral("dspClient1"), QStringLiteral("open"), kTime), close)))
                      ->kind,
                  Kind::Error);
        EXPECT_TRUE(close) << "a query before the greeting ends the conversation";
    }
    {
        TDataSession s;
        bool close = false;
        EXPECT_EQ(
            DecodeReply(
                bodyOf(s.Answer(bodyOf(EncodeHello({QStringLiteral("Other.Server"), QStringLiteral("{x}")})),
                                close)))
                ->kind,
            Kind::Error);
        EXPECT_TRUE(close);
    }
    struct Case {
        const char* name;
        QString provider, mode, sql;
        Kind kind;
        int rows;
    };
    const std::vector<Case> cases = {
        {"time, provider 1", QStringLiteral("dspClient1"), QStringLiteral("open"), kTime, Kind::Rows, 1},
        {"time, provider 3", QStringLiteral("dspClient3"), QStringLiteral("OPEN"), kTime, Kind::Rows, 1},
        {"time executed", QStringLiteral("dspClient2"), QStringLiteral("execute"), kTime, Kind::Done, 0},
        {"unknown provider", QStringLiteral("dspClient4"), QStringLiteral("open"), kTime, Kind::Error, 0},
        {"client SQL", QStringLiteral("dspClient1"), QStringLiteral("open"),
         QStringLiteral("SELECT * FROM Sub"), Kind::Error, 0},
        {"destructive SQL", QStringLiteral("dspClient1"), QStringLiteral("execute"),
         QStringLiteral("DROP TABLE Sub"), Kind::Error, 0},
        {"time without its space", QStringLiteral("dspClient1"), QStringLiteral("open"),
         QStringLiteral("SELECT GETDATE()"), Kind::Error, 0},
        {"unknown mode", QStringLiteral("dspClient1"), QStringLiteral("drop"), kTime, Kind::Error, 0},
    };
    TDataSession s;
    bool close = false;
    EXPECT_EQ(DecodeReply(bodyOf(s.Answer(hello, close)))->kind, Kind::Welcome);
    for (const Case& c : cases) {
        const std::optional<TReply> r =
            DecodeReply(bodyOf(s.Answer(query(c.provider, c.mode, c.sql), close)));
        ASSERT_TRUE(r) << c.name;
        EXPECT_EQ(r->kind, c.kind) << c.name;
        EXPECT_EQ(static_cast<int>(r->Rows.size()), c.rows) << c.name;
        EXPECT_FALSE(close) << c.name;
    }
    EXPECT_EQ(DecodeReply(bodyOf(s.Answer(QByteArray("\x02\0", 2), close)))->kind, Kind::Error);
    EXPECT_TRUE(close) << "a malformed request ends the conversation";
}

class RemoteQuery : public ::testing::Test {
protected:
    void TearDown() override {
        EXPECT_EQ(TSocketConnection::LiveCount(), 0) << "a connection was not released";
    }
};

TEST_F(RemoteQuery, TheStandInAnswersTheTimeThroughEveryProviderAndRefusesOtherCommands) {
    StandInServer server;
    ASSERT_TRUE(server.ok());
    for (int p = 1; p <= 3; ++p) {
        TClientDataSet ds;
        EXPECT_TRUE(
            RunRemoteQuery(at(server.dataPort()), provider(p), ds, kTime, QStringLiteral("Active"), false));
        EXPECT_EQ(ds.RecordCount(), 1);
        EXPECT_TRUE(ds.Active());
        EXPECT_EQ(ds.RemoteServer, nullptr);
        EXPECT_FALSE(ds.Rows[0][0].isEmpty());
        TClientDataSet ex;
        EXPECT_TRUE(
            RunRemoteQuery(at(server.dataPort()), provider(p), ex, kTime, QStringLiteral("EXECUTE"), false));
    }
    RecordingBoxes boxes;
    TClientDataSet ds;
    EXPECT_FALSE(RunRemoteQuery(at(server.dataPort()), provider(1), ds, QStringLiteral("DELETE FROM Sub"),
                                QStringLiteral("open"), true));
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, QStringLiteral("与远程服务器断开连接，操作失败！"));
    EXPECT_EQ(boxes.boxes()[0].title, QStringLiteral("信息"));
    EXPECT_EQ(boxes.boxes()[0].icon, BoxIcon::Error);
    // A wrong server name is refused at the greeting: that is a failed connection.
    boxes.clear();
    TSocketConnectionTemplate wrong = at(server.dataPort());
    wrong.ServerName = QStringLiteral("Other.rdmServer");
    EXPECT_FALSE(RunRemoteQuery(wrong, provider(1), ds, kTime, QStringLiteral("open"), true));
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, QStringLiteral("无法连接远程服务器，操作失败！"));
}

TEST_F(RemoteQuery, TheStandInServesManyClientsAtOnceAndSurvivesAnyBytes) {
    StandInServer server;
    ASSERT_TRUE(server.ok());
    // Clients that send rubbish, cut frames, huge lengths or nothing at all.
    std::mt19937 gen(20261221);
    for (int i = 0; i < 60; ++i) {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        ASSERT_GE(fd, 0);
        TSocketConnectionTemplate t = at(server.dataPort());
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(server.dataPort());
        ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
        QByteArray junk(static_cast<qsizetype>(gen() % 3000), Qt::Uninitialized);
        for (char& c : junk)
            c = static_cast<char>(gen());
        if (i % 4 == 1) junk = EncodeHello({t.ServerName, t.ServerGUID}).left(9);
        if (i % 4 == 2) junk = QByteArray("\x7F\xFF\xFF\xFF", 4) + junk;
        sendBytes(fd, junk);
        if (i % 2) ::shutdown(fd, SHUT_WR);
        ::close(fd);
    }
    std::vector<std::thread> clients;
    std::atomic<int> ok{0};
    for (int c = 0; c < 12; ++c)
        clients.emplace_back([&, c] {
            for (int q = 0; q < 5; ++q) {
                TClientDataSet ds;
                if (RunRemoteQuery(at(server.dataPort(), 5000), provider(c % 3 + 1), ds, kTime,
                                   QStringLiteral("open"), false) &&
                    ds.RecordCount() == 1)
                    ++ok;
            }
        });
    for (std::thread& t : clients)
        t.join();
    EXPECT_EQ(ok.load(), 60);
    EXPECT_TRUE(server.running());
}

TEST_F(RemoteQuery, BrokenOrHostileServersCountAsUnreachable) {
    struct Case {
        const char* name;
        ScriptedServer::Serve serve;
    };
    const std::vector<Case> cases = {
        {"accepts and never answers", drain},
        {"garbage", [](int fd, const std::atomic<bool>&) { sendBytes(fd, QByteArray(500, '\x5A')); }},
        {"a frame claiming gigabytes",
         [](int fd, const std::atomic<bool>& stop) {
             sendBytes(fd, QByteArray("\xFF\xFF\xFF\xF0\x82", 5));
             drain(fd, stop);
         }},
        {"a reply that never ends",
         [](int fd, const std::atomic<bool>& stop) {
             greet(fd);
             sendBytes(fd, QByteArray("\0\x0F\0\0\x82", 5));
             while (!stop) {
                 sendBytes(fd, QByteArray(1, 'x'));
                 std::this_thread::sleep_for(std::chrono::milliseconds(20));
             }
         }},
        {"closes mid-frame",
         [](int fd, const std::atomic<bool>&) {
             greet(fd);
             sendBytes(fd, EncodeRows({QStringLiteral("t")}, {{QStringLiteral("now")}}).left(9));
         }},
        {"a welcome and then a malformed reply",
         [](int fd, const std::atomic<bool>& stop) {
             greet(fd);
             sendBytes(fd, QByteArray("\0\0\0\x02\x82\x01", 6));
             drain(fd, stop);
         }},
        // Bytes nobody asked for, wherever the stream is cut: one reader sees them all.
        {"a welcome with junk after it",
         [](int fd, const std::atomic<bool>& stop) {
             answer(fd, EncodeWelcome() + "junk");
             answer(fd, kTimeRows);
             drain(fd, stop);
         }},
        {"junk ahead of the reply",
         [](int fd, const std::atomic<bool>& stop) {
             greet(fd);
             answer(fd, "junk" + kTimeRows);
             drain(fd, stop);
         }},
        {"a reply with junk after it",
         [](int fd, const std::atomic<bool>& stop) {
             greet(fd);
             answer(fd, kTimeRows + "junk");
             drain(fd, stop);
         }},
        {"two replies to one query",
         [](int fd, const std::atomic<bool>& stop) {
             greet(fd);
             answer(fd, kTimeRows + kTimeRows);
             drain(fd, stop);
         }},
        {"a reply before the query",
         [](int fd, const std::atomic<bool>& stop) {
             answer(fd, EncodeWelcome() + kTimeRows);
             answer(fd, kTimeRows);
             drain(fd, stop);
         }},
        {"an empty row set",
         [](int fd, const std::atomic<bool>& stop) {
             greet(fd);
             sendBytes(fd, EncodeRows({QStringLiteral("t")}, {}));
             drain(fd, stop);
         }},
    };
    for (const Case& c : cases) {
        ScriptedServer server(c.serve);
        ASSERT_NE(server.port(), 0) << c.name;
        TClientDataSet ds;
        QElapsedTimer t;
        t.start();
        const bool ran =
            RunRemoteQuery(at(server.port(), 500), provider(1), ds, kTime, QStringLiteral("Active"), false);
        EXPECT_FALSE(ran && ds.RecordCount() > 0) << c.name;
        // Bounded by the time-out (generously: this only catches a hang).
        EXPECT_LT(t.elapsed(), 10000) << c.name;
        EXPECT_EQ(TSocketConnection::LiveCount(), 0) << c.name;
    }
}

TEST_F(RemoteQuery, AHostNameLookupThatHangsIsGivenUpAtTheConnectTimeOut) {
    HangingLookup hang;
    TSocketConnectionTemplate t = at(2112, 300);
    t.Address = QStringLiteral("data.karvello.invalid");
    TClientDataSet ds;
    EXPECT_FALSE(RunRemoteQuery(t, provider(1), ds, kTime, QStringLiteral("open"), false));
    EXPECT_EQ(hang.entered(), 1);
    EXPECT_EQ(hang.returned(), 0) << "the query waited for the lookup";
}

TEST_F(RemoteQuery, RefusedSlowAndMissingServersFailTheConnectStep) {
    RecordingBoxes boxes;
    RefusingPort refusing;
    StandInServer slow({QStringLiteral("--reply-delay-ms"), QStringLiteral("3000")});
    ASSERT_TRUE(slow.ok());
    const std::vector<std::pair<const char*, TSocketConnectionTemplate>> cases = {
        {"refused", at(refusing.port())},
        {"slower than the time-out", at(slow.dataPort(), 300)},
        {"no address", at(0)},
    };
    for (const auto& [name, t] : cases) {
        boxes.clear();
        TClientDataSet ds;
        EXPECT_FALSE(RunRemoteQuery(t, provider(2), ds, kTime, QStringLiteral("open"), true)) << name;
        ASSERT_EQ(boxes.boxes().size(), 1u) << name;
        EXPECT_EQ(boxes.boxes()[0].text, QStringLiteral("无法连接远程服务器，操作失败！")) << name;
        EXPECT_EQ(ds.RemoteServer, nullptr) << name;
        boxes.clear();
        EXPECT_FALSE(RunRemoteQuery(t, provider(2), ds, kTime, QStringLiteral("open"), false)) << name;
        EXPECT_TRUE(boxes.boxes().empty()) << name;
    }
}

TEST(DataServer, ClosesAtOnceAfterTheErrorThatRefusesAConversation) {
    StandInServer server;
    ASSERT_TRUE(server.ok());
    const std::vector<std::pair<const char*, QByteArray>> cases = {
        {"wrong greeting", EncodeHello({QStringLiteral("Other.rdmServer"), kHello.ClassId})},
        {"query before the greeting",
         EncodeQuery({QStringLiteral("dspClient1"), QStringLiteral("open"), kTime})},
        {"malformed body", QByteArray("\0\0\0\x02\x02\0", 6)},
        {"greeting, then a malformed body", EncodeHello(kHello) + QByteArray("\0\0\0\x01\x7F", 5)},
        {"a length past the limit", QByteArray("\0\x01\0\x01", 4)},
    };
    for (const auto& [name, bytes] : cases) {
        const int fd = connectTo(server.dataPort());
        ASSERT_GE(fd, 0) << name;
        sendBytes(fd, bytes);
        QByteArray reply = readReply(fd, 5000);
        if (!reply.isEmpty() && DecodeReply(reply)->kind == Kind::Welcome) reply = readReply(fd, 5000);
        ASSERT_FALSE(reply.isEmpty()) << name;
        EXPECT_EQ(DecodeReply(reply)->kind, Kind::Error) << name;
        // Well inside the 30 s a silent connection is kept: the refusal itself ends it.
        EXPECT_TRUE(closedWithin(fd, 5000)) << name;
        ::close(fd);
    }
}

TEST(DataServer, StopsReadingFromAClientThatNeverReadsItsReplies) {
    StandInServer server;
    ASSERT_TRUE(server.ok());
    const int fd = connectTo(server.dataPort());
    ASSERT_GE(fd, 0);
    sendBytes(fd, EncodeHello(kHello));
    ASSERT_EQ(DecodeReply(readReply(fd, 5000))->kind, Kind::Welcome);
    QByteArray queries;
    for (int i = 0; i < 16 * 1024; ++i)
        queries += EncodeQuery({QStringLiteral("dspClient1"), QStringLiteral("open"), kTime});
    // Queries until the server stops taking them; one that read on for ever would take them all.
    qint64 sent = 0;
    qsizetype pos = 0;
    bool held = false;
    while (sent < 512ll * 1024 * 1024) {
        const ssize_t n = ::send(fd, queries.constData() + pos,
                                 static_cast<std::size_t>(queries.size() - pos), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            sent += n;
            pos = (pos + n) % queries.size();
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) break; // dropped: as good as held
        pollfd p{fd, POLLOUT, 0};
        if (::poll(&p, 1, 2000) == 0) {
            held = true;
            break;
        }
    }
    EXPECT_TRUE(held || sent < 512ll * 1024 * 1024) << sent << " bytes of queries taken in";
    // Meanwhile everyone else is served.
    TClientDataSet ds;
    EXPECT_TRUE(
        RunRemoteQuery(at(server.dataPort(), 5000), provider(1), ds, kTime, QStringLiteral("open"), false));
    ::close(fd);
}

TEST(DataServer, AFrameTricklingInIsClosedAtItsDeadlineWhateverTheBytesBetween) {
    StandInServer server({QStringLiteral("--frame-ms"), QStringLiteral("1000")});
    ASSERT_TRUE(server.ok());
    const int fd = connectTo(server.dataPort());
    ASSERT_GE(fd, 0);
    // One byte every 100 ms would finish the greeting after seven seconds.
    const QByteArray hello = EncodeHello(kHello);
    bool closed = false;
    for (qsizetype i = 0; i < hello.size() && !closed; ++i) {
        sendBytes(fd, hello.mid(i, 1));
        closed = closedWithin(fd, 100);
    }
    EXPECT_TRUE(closed) << "the greeting was let in a byte at a time";
    ::close(fd);
}

TEST(DataServer, ConnectionsThatLingerLeaveTheReservedSlotsToNewOnes) {
    StandInServer server({QStringLiteral("--max-clients"), QStringLiteral("6"),
                          QStringLiteral("--quick-reserve"), QStringLiteral("2"),
                          QStringLiteral("--slow-after-ms"), QStringLiteral("300")});
    ASSERT_TRUE(server.ok());
    // Every slot taken by a connection that greets and then stays silent.
    std::vector<int> holders;
    for (int i = 0; i < 6; ++i) {
        const int fd = connectTo(server.dataPort());
        ASSERT_GE(fd, 0);
        sendBytes(fd, EncodeHello(kHello));
        holders.push_back(fd);
    }
    // Once they count as slow, two of them have to give way.
    std::vector<bool> gone(holders.size(), false);
    int closed = 0;
    QElapsedTimer t;
    t.start();
    while (closed < 2 && t.elapsed() < 10000)
        for (std::size_t i = 0; i < holders.size(); ++i)
            if (!gone[i] && closedWithin(holders[i], 10)) {
                gone[i] = true;
                ++closed;
            }
    EXPECT_EQ(closed, 2);
    TClientDataSet ds;
    EXPECT_TRUE(
        RunRemoteQuery(at(server.dataPort(), 5000), provider(2), ds, kTime, QStringLiteral("open"), false));
    for (int fd : holders)
        ::close(fd);
}

TEST(ConnectServer, ConnectAndDisconnectNeverThrow) {
    RefusingPort refusing;
    TSocketConnection c;
    c.Address = QStringLiteral("127.0.0.1");
    c.Port = refusing.port();
    EXPECT_FALSE(ConnectServer(c));
    EXPECT_FALSE(c.Connected());
    EXPECT_TRUE(DisconnectServer(c));
    StandInServer server;
    ASSERT_TRUE(server.ok());
    c.Port = server.dataPort();
    c.ServerName = TSocketConnectionTemplate().ServerName;
    c.ServerGUID = TSocketConnectionTemplate().ServerGUID;
    EXPECT_TRUE(ConnectServer(c));
    EXPECT_TRUE(c.Connected());
    EXPECT_TRUE(ConnectServer(c)) << "a connected connection connects afresh";
    EXPECT_TRUE(DisconnectServer(c));
    EXPECT_FALSE(c.Connected());
}

TEST(ChooseServer, PicksEachOfTheThreeProvidersAboutEqually) {
    DeploymentSettings d;
    d.serverHost = QStringLiteral("127.0.0.1");
    SetDeploymentForTests(d);
    RecordingBoxes boxes; // no database in the folder: the data module says so and stays usable
    QTemporaryDir empty;
    TdmMain dm(empty.path());
    std::map<QString, int> seen;
    for (int i = 0; i < 600; ++i) {
        dm.ChooseServer();
        ++seen[CurrentServer.ProviderName];
    }
    ASSERT_EQ(seen.size(), 3u);
    for (const auto& [name, n] : seen)
        EXPECT_GT(n, 120) << name.toStdString();
}
