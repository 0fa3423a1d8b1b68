// The question read aloud in the built program's real window, driven with xdotool, its sound on
// ALSA's null device and its readings written to KARVELLO_SPEECH_LOG: a press starts the reading
// of the question shown, a move stops it, the key starts it again. Screenshots are kept in
// tests/read-aloud-shots beside the test binary.
#include "RealProgram.h"
#include "TestBank.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <gtest/gtest.h>

namespace {

constexpr int kPageX = TRealProgram::kPageX, kPageY = TRealProgram::kPageY;
const QPoint kReadButton(kPageX + 564 + 29, kPageY + 335 + 16);

QString Bank() {
    using namespace testbank;
    return Source()
        .chapter(1, kLawChapter, QStringLiteral("一"), QStringLiteral("法律法规"))
        .exam(1, 1, 1, -1, 1, 1, 0)
        .question(SignalsQuestion(1))
        .question(DrowsyQuestion(2))
        .text();
}

TEST(ReadAloudWindow, PressStartsMoveStopsKeyStartsAgain) {
    const QString why = TRealProgram::Unavailable();
    if (!why.isEmpty()) GTEST_SKIP() << why.toStdString();
    TRealProgram x{QStringLiteral("read-aloud-shots")};
    const QString error = x.Prepare(Bank());
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    const QString log = QDir(x.ProgramFolder()).filePath(QStringLiteral("speech.log"));
    ASSERT_TRUE(x.StartCommand(
        x.ProgramFolder() + QStringLiteral("/Karvello"),
        {QStringLiteral("KARVELLO_AUDIO_DEVICE=null"), QStringLiteral("KARVELLO_SPEECH_LOG=") + log}))
        << "no main window";
    const auto lines = [&] {
        QFile f(log);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts)
                                           : QStringList();
    };
    const auto waitFor = [&](const QString& start) {
        return QTest::qWaitFor(
            [&] {
                for (const QString& l : lines())
                    if (l.startsWith(start)) return true;
                return false;
            },
            15000);
    };

    x.Click(TRealProgram::kRandomMenu);
    x.ShotWhen(QStringLiteral("1-random-opened"),
               [](const QImage& i) { return TRealProgram::Cell(i, 1) == QColor(0xA6, 0xCA, 0xF0); });
    EXPECT_TRUE(lines().isEmpty()) << "nothing is read unasked";

    x.Click(kReadButton);
    ASSERT_TRUE(waitFor(QStringLiteral("read 1 "))) << lines().join(u'\n').toStdString();
    const QString first = lines().first();
    EXPECT_TRUE(first.startsWith(QStringLiteral("read 1 第一题。"))) << first.toStdString();
    EXPECT_FALSE(first.contains(QStringLiteral("正确答案")));
    x.Shot(QStringLiteral("2-reading"));

    // The next question: the reading stops at once, and nothing else is read.
    x.Key(QStringLiteral("Right"));
    ASSERT_TRUE(waitFor(QStringLiteral("end 1 stopped"))) << lines().join(u'\n').toStdString();
    x.ShotWhen(QStringLiteral("3-moved"),
               [](const QImage& i) { return TRealProgram::Cell(i, 2) == QColor(0xA6, 0xCA, 0xF0); });
    for (const QString& l : lines())
        EXPECT_FALSE(l.startsWith(QStringLiteral("read 2 "))) << l.toStdString();

    // The key reads the question now shown; moving back stops it.
    x.Key(QStringLiteral("l"));
    ASSERT_TRUE(waitFor(QStringLiteral("read 2 第二题。"))) << lines().join(u'\n').toStdString();
    x.Key(QStringLiteral("Left"));
    ASSERT_TRUE(waitFor(QStringLiteral("end 2 stopped"))) << lines().join(u'\n').toStdString();
}

} // namespace
