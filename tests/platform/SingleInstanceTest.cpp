// The instance lock between real processes.
#include <QDateTime>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

#ifndef KV_INSTANCE_HELPER
#error KV_INSTANCE_HELPER must name the helper program
#endif

namespace {

class SingleInstanceTest : public ::testing::Test {
protected:
    QTemporaryDir runtime;

    std::unique_ptr<QProcess> start(const QStringList& args = {}) {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        p->setProcessEnvironment(env);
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
