// Reading aloud without a window: the wording of digits, units and signs, the text of a question,
// the synthesiser into a buffer, and the reader's thread on a null sound device.
#include "SpeechEngine.h"
#include "SpokenText.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(SpokenTextTest, NumbersUnitsAndSignsAsSpoken) {
    const struct {
        const char* written;
        const char* spoken;
    } cases[] = {
        {"60公里/小时", "六十公里每小时"},
        {"100米", "一百米"},
        {"第12条", "第十二条"},
        {"第十二条", "第十二条"},
        {"扣12分", "扣十二分"},
        {"扣2分", "扣两分"},
        {"第2条", "第二条"},
        {"超过120km/h", "超过一百二十公里每小时"},
        {"50米以内", "五十米以内"},
        {"车速超过50%", "车速超过百分之五十"},
        {"0.8‰", "千分之零点八"},
        {"3.5吨", "三点五吨"},
        {"C1驾驶证", "C一驾驶证"},
        {"拨打12122", "拨打幺二幺二二"},
        {"2019年", "二零一九年"},
        {"3年", "三年"},
        {"10", "十"},
        {"105", "一百零五"},
        {"110米", "一百一十米"},
        {"1005", "一千零五"},
        {"10010", "一万零一十"},
        {"100000", "十万"},
        {"1,000元", "一千元"},
        {"60-80公里", "六十至八十公里"},
        {"-5℃", "负五摄氏度"},
        {"1/3", "三分之一"},
        {"8:05", "八点零五分"},
        {"8：30出发", "八点三十分出发"},
        {"题目：A", "题目：A"},
        {"１２分", "十二分"},
        {"80mg/100ml", "八十毫克每一百毫升"},
        {"①", "一"},
        {"机动车/非机动车", "机动车/非机动车"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SpokenText(QString::fromUtf8(c.written)), QString::fromUtf8(c.spoken)) << c.written;
}

TEST(SpokenTextTest, NoDigitSurvivesWhateverTheText) {
    // Long digit runs, stray separators and signs: every digit becomes a word.
    const char* texts[] = {"12345678901234567890",
                           "1,2,3",
                           "1.",
                           ".5",
                           "1..2",
                           "12:3",
                           "1:234",
                           "9/",
                           "/9",
                           "2/0",
                           "-",
                           "--1",
                           "0000",
                           "0.000",
                           "1e5",
                           "%5",
                           "5%%",
                           "2 m",
                           "99999999999"};
    for (const char* t : texts) {
        const QString s = SpokenText(QString::fromUtf8(t));
        for (QChar c : s)
            EXPECT_FALSE(c.isDigit() && c.unicode() < 128) << t << " -> " << s.toStdString();
    }
}

TEST(SpokenTextTest, QuestionTextReadsStemAndOptionsNeverTheJudgementCaptions) {
    const QString choice =
        QuestionReadingText(3, 2, QStringLiteral("最高车速是多少？"),
                            {QStringLiteral("60公里/小时"), QStringLiteral("80公里/小时"),
                             QStringLiteral("100公里/小时"), QStringLiteral("120公里/小时")});
    EXPECT_EQ(choice, QStringLiteral("第三题。最高车速是多少？选项A，六十公里每小时。选项B，八十公里每小时。"
                                     "选项C，一百公里每小时。选项D，一百二十公里每小时。"));
    const QString judgement = QuestionReadingText(12, 1, QStringLiteral("驾驶人应当遵守交通法规"), {});
    EXPECT_EQ(judgement, QStringLiteral("第十二题。驾驶人应当遵守交通法规。"));
    EXPECT_FALSE(judgement.contains(u'对'));
    EXPECT_FALSE(judgement.contains(u'错'));
    // Options of a judgement record (the bank may hold some) are not read.
    EXPECT_EQ(QuestionReadingText(1, 1, QStringLiteral("题"), {QStringLiteral("对"), QStringLiteral("错")}),
              QStringLiteral("第一题。题。"));
}

double Rms(const std::vector<short>& s) {
    double sum = 0;
    for (short v : s)
        sum += double(v) * v;
    return s.empty() ? 0 : std::sqrt(sum / double(s.size()));
}

TEST(SpeechSynthesisTest, SoundsAndGrowsWithTheText) {
    ASSERT_EQ(SpeechSynthesizerProblem(), QString()) << "espeak-ng with its Mandarin voice is needed";
    const TSpeechBuffer one = SynthesizeToBuffer(SpokenText(QStringLiteral("100米")));
    const TSpeechBuffer sentence =
        SynthesizeToBuffer(SpokenText(QStringLiteral("在高速公路上行驶，车速不得超过120公里/小时。")));
    const TSpeechBuffer two =
        SynthesizeToBuffer(SpokenText(QStringLiteral("在高速公路上行驶，车速不得超过120公里/小时。"
                                                     "在高速公路上行驶，车速不得超过120公里/小时。")));
    EXPECT_GT(one.rate, 8000);
    EXPECT_GT(Rms(one.samples), 200.0);
    EXPECT_GT(Rms(sentence.samples), 200.0);
    EXPECT_GT(sentence.samples.size(), one.samples.size() * 3);
    EXPECT_GT(two.samples.size(), sentence.samples.size() * 3 / 2);
}

TEST(SpeechSynthesisTest, SinkEndsTheSynthesis) {
    int chunks = 0;
    EXPECT_FALSE(SynthesizeSpeech(QStringLiteral("一二三四五六七八九十，一二三四五六七八九十。"),
                                  [&](const short*, int) { return ++chunks < 2; }));
    EXPECT_EQ(chunks, 2);
}

class SpeechEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        qputenv("KARVELLO_AUDIO_DEVICE", "null");
        qputenv("KARVELLO_SPEECH_LOG", QFile::encodeName(dir.filePath(QStringLiteral("speech.log"))));
    }
    void TearDown() override {
        qunsetenv("KARVELLO_AUDIO_DEVICE");
        qunsetenv("KARVELLO_SPEECH_LOG");
    }
    QString Log() const {
        QFile f(dir.filePath(QStringLiteral("speech.log")));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    QTemporaryDir dir;
};

TEST_F(SpeechEngineTest, ReadsToTheEndOrStopsAtOnce) {
    TSpeechEngine engine;
    QSignalSpy finished(&engine, &TSpeechEngine::Finished);
    engine.Speak(1, QStringLiteral("一百米"));
    EXPECT_EQ(engine.Current(), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished.count() == 1; }, 10000));
    EXPECT_EQ(finished.at(0).at(0).toInt(), 1);
    EXPECT_TRUE(finished.at(0).at(1).toBool());
    EXPECT_EQ(finished.at(0).at(2).toString(), QString());
    EXPECT_EQ(engine.Current(), 0);

    // A long reading replaced by another, which is stopped.
    const QString longText =
        QStringLiteral("机动车在道路上行驶，不得超过限速标志标明的最高时速。").repeated(10);
    engine.Speak(2, longText);
    engine.Speak(3, longText);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Log().contains(QStringLiteral("read 3 ")); }, 10000));
    engine.Stop();
    EXPECT_EQ(engine.Current(), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished.count() == 3; }, 10000));
    for (int i = 1; i < 3; ++i)
        EXPECT_FALSE(finished.at(i).at(1).toBool()) << i;
    EXPECT_TRUE(Log().contains(QStringLiteral("end 3 stopped")));
    EXPECT_FALSE(Log().contains(QStringLiteral("end 3 completed")));
}

TEST_F(SpeechEngineTest, NoDeviceIsSaid) {
    qputenv("KARVELLO_AUDIO_DEVICE", "kv_no_such_device");
    TSpeechEngine engine;
    QSignalSpy finished(&engine, &TSpeechEngine::Finished);
    engine.Speak(1, QStringLiteral("一"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished.count() == 1; }, 10000));
    EXPECT_FALSE(finished.at(0).at(1).toBool());
    EXPECT_EQ(finished.at(0).at(2).toString(), QStringLiteral("没有可用的声音输出设备"));
}

} // namespace
