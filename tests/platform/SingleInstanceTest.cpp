// The instance lock between real processes.
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <unistd.h>
#include <vector>

#ifndef KV_INSTANCE_HELPER
#error KV_INSTANCE_HELPER must name the helper program
#endif

namespace {

class SingleInstanceTest : public ::testing::Test {
protected:
    QTemporaryDir runtime;
    QTemporaryDir home;

    // Starts the helper; `env` changes the environment (a null value removes the variable).
    std::unique_ptr<QProcess> start(const QStringList& args = {},
                                    const std::vector<std::pair<QString, QString>>& env = {}) {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        e.insert(QStringLiteral("HOME"), home.path());
        for (const auto& [name, value] : env) {
            if (value.isNull())
                e.remove(name);
            else
                e.insert(name, value);
        }
        p->setProcessEnvironment(e);
        p->start(QStringLiteral(KV_INSTANCE_HELPER), args);
        return p;
    }
    static QByteArray answer(QProcess& p) {
        while (!p.canReadLine() && p.state() != QProcess::NotRunning)
            p.waitForReadyRead(10000);
        return p.readLine().trimmed();
    }
    static void finish(QProcess& p) {
        p.closeWriteChannel();
        EXPECT_TRUE(p.waitForFinished(10000));
    }
};

} // namespace

TEST_F(SingleInstanceTest, SecondInstanceLosesUntilFirstEnds) {
    auto first = start();
    ASSERT_EQ(answer(*first), "won");
    auto second = start();
    EXPECT_EQ(answer(*second), "lost");
    finish(*second);
    finish(*first);
    auto third = start();
    EXPECT_EQ(answer(*third), "won");
    finish(*third);
}

// A long-running instance keeps its lock however old the lock file is.
TEST_F(SingleInstanceTest, OldLockOfALiveInstanceHolds) {
    auto first = start();
    ASSERT_EQ(answer(*first), "won");
    QFile lock(runtime.filePath(QStringLiteral("Vorlenta2013标准版.lock")));
    ASSERT_TRUE(lock.exists());
    ASSERT_TRUE(lock.open(QIODevice::ReadWrite));
    ASSERT_TRUE(
        lock.setFileTime(QDateTime::currentDateTime().addDays(-1), QFileDevice::FileModificationTime));
    lock.close();
    auto second = start();
    EXPECT_EQ(answer(*second), "lost");
    finish(*second);
    finish(*first);
}

TEST_F(SingleInstanceTest, LockOfAKilledInstanceIsRecovered) {
    auto crashed = start({QStringLiteral("crash")});
    ASSERT_EQ(answer(*crashed), "won");
    ASSERT_TRUE(crashed->waitForFinished(10000));
    auto next = start();
    EXPECT_EQ(answer(*next), "won");
    finish(*next);
}

TEST_F(SingleInstanceTest, OfManyStartingTogetherExactlyOneWins) {
    for (int round = 0; round < 5; ++round) {
        std::vector<std::unique_ptr<QProcess>> ps;
        for (int i = 0; i < 6; ++i)
            ps.push_back(start());
        int winners = 0;
        for (auto& p : ps) {
            QByteArray a = answer(*p);
            ASSERT_TRUE(a == "won" || a == "lost") << a.constData();
            winners += a == "won";
        }
        EXPECT_EQ(winners, 1) << "round " << round;
        for (auto& p : ps)
            finish(*p);
    }
}

// Without a usable runtime folder the lock lives in the home, whatever TMPDIR says.
TEST_F(SingleInstanceTest, OneLockPerUserWhateverTheTemporaryFolder) {
    QTemporaryDir other;
    const QString unset; // null: removed from the environment
    ASSERT_TRUE(QFile::setPermissions(other.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                        QFile::ReadOther | QFile::ExeOther));
    const std::vector<std::pair<QString, QString>> runtimes[] = {
        {{QStringLiteral("XDG_RUNTIME_DIR"), unset}},
        {{QStringLiteral("XDG_RUNTIME_DIR"), QStringLiteral("relative/run")}},
        {{QStringLiteral("XDG_RUNTIME_DIR"), other.filePath(QStringLiteral("missing"))}},
        {{QStringLiteral("XDG_RUNTIME_DIR"), other.path()}}, // others may enter it
    };
    std::vector<std::unique_ptr<QProcess>> ps;
    int i = 0;
    for (const auto& r : runtimes) {
        auto env = r;
        env.emplace_back(QStringLiteral("TMPDIR"), other.filePath(QString::number(i++)));
        ps.push_back(start({}, env));
    }
    int winners = 0;
    for (auto& p : ps)
        winners += answer(*p) == "won";
    EXPECT_EQ(winners, 1);
    for (auto& p : ps)
        finish(*p);
    const QFileInfo folder(home.filePath(QStringLiteral(".karvello-runtime")));
    EXPECT_TRUE(folder.isDir());
    EXPECT_EQ(folder.permissions() & 0x0077, 0) << "private";
    EXPECT_TRUE(QFile::exists(folder.filePath() + QStringLiteral("/Vorlenta2013标准版.lock")));
}

// Two runs on one data folder meet at the folder's lock, whatever runtime folder each has; another
// data folder is another program's. A folder that cannot be locked fails closed.
TEST_F(SingleInstanceTest, OneProgramPerDataFolderWhateverTheRuntimeFolder) {
    QTemporaryDir data, otherData, otherRuntime;
    const auto in = [](const QString& folder, const QString& runtimeFolder) {
        return std::vector<std::pair<QString, QString>>{{QStringLiteral("KV_LOCK_FOLDER"), folder},
                                                        {QStringLiteral("XDG_RUNTIME_DIR"), runtimeFolder}};
    };
    auto first = start({}, in(data.path(), runtime.path()));
    ASSERT_EQ(answer(*first), "won");
    auto second = start({}, in(data.path(), otherRuntime.path()));
    EXPECT_EQ(answer(*second), "lost");
    finish(*second);
    auto elsewhere = start({}, in(otherData.path(), otherRuntime.path()));
    EXPECT_EQ(answer(*elsewhere), "won");
    finish(*elsewhere);
    auto missing = start({}, in(data.filePath(QStringLiteral("gone")), runtime.path()));
    EXPECT_EQ(answer(*missing), "unavailable");
    finish(*missing);
    finish(*first);
    auto after = start({}, in(data.path(), otherRuntime.path()));
    EXPECT_EQ(answer(*after), "won");
    finish(*after);
}

// The guard fails closed: when no lock can be taken nobody is told "won".
TEST_F(SingleInstanceTest, NoUsableFolderOrFileFailsClosed) {
    const QString unset;
    const QString folder = home.filePath(QStringLiteral(".karvello-runtime"));
    QTemporaryDir elsewhere;
    struct Case {
        const char* name;
        std::function<void()> plant;
    } cases[] = {
        {"folder is a file",
         [&] {
             QFile f(folder);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
         }},
        {"folder is a link", [&] { ASSERT_TRUE(QFile::link(elsewhere.path(), folder)); }},
        {"folder of another user",
         [&] {
             ASSERT_TRUE(QDir().mkdir(folder));
             ASSERT_EQ(::chown(QFile::encodeName(folder).constData(), 65534, 65534), 0);
         }},
        {"lock file is a link",
         [&] {
             ASSERT_TRUE(QDir().mkdir(folder));
             ASSERT_TRUE(QFile::link(elsewhere.filePath(QStringLiteral("x")),
                                     folder + QStringLiteral("/Vorlenta2013标准版.lock")));
         }},
        {"lock file is a folder",
         [&] { ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/Vorlenta2013标准版.lock"))); }},
    };
    for (const Case& c : cases) {
        QDir(folder).removeRecursively();
        QFile::remove(folder);
        c.plant();
        auto p = start({}, {{QStringLiteral("XDG_RUNTIME_DIR"), unset}});
        EXPECT_EQ(answer(*p), "unavailable") << c.name;
        finish(*p);
    }
    // No home at all.
    QFile(home.filePath(QStringLiteral("file"))).open(QIODevice::WriteOnly);
    auto p = start({}, {{QStringLiteral("XDG_RUNTIME_DIR"), unset},
                        {QStringLiteral("HOME"), home.filePath(QStringLiteral("file/below"))}});
    EXPECT_EQ(answer(*p), "unavailable");
    finish(*p);
    // A folder of ours whose permissions were widened is made private again and used.
    QDir(folder).removeRecursively();
    QFile::remove(folder);
    ASSERT_TRUE(QDir().mkdir(folder));
    ASSERT_TRUE(QFile::setPermissions(folder, QFileDevice::Permissions(0x7777)));
    auto q = start({}, {{QStringLiteral("XDG_RUNTIME_DIR"), unset}});
    EXPECT_EQ(answer(*q), "won");
    finish(*q);
    EXPECT_EQ(QFileInfo(folder).permissions() & 0x0077, 0);
}
