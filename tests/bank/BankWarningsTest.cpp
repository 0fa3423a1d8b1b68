#include "BankWarnings.h"
#include "BankBuilder.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(OptionLetters, OnlyLettersThatNameOptionsCount) {
    const struct {
        const char16_t* explanation;
        const char* letters;
    } cases[] = {
        {u"转弯让直行，准备进入环形路口的让已在路口内的先行；C、D说反了。", "CD"},
        {u"选项B是黄灯的含义。", "B"},
        {u"A正确，其余都不对。", "A"},
        {u"答案为 D，因为……", "D"},
        {u"（B）的做法会使车辆侧滑。", "B"},
        {u"Ａ、Ｂ两项都会使对方眩目。", "AB"},
        {u"A和B都违反规定。", "AB"},
        // Not option names: abbreviations, licence classes, gear positions
        {u"ABS故障时普通制动仍可使用。", ""},
        {u"C1驾驶证准予驾驶小型汽车，B2为大型货车。", ""},
        {u"P为驻车挡，R为倒车挡，N为空挡，D为前进挡。", ""},
        {u"挂入D挡前踩住制动踏板。", ""},
        {u"P、R、N、D四个挡位中，R挡用于倒车。", ""},
        {u"开启前风窗除雾并打开空调（A/C）除湿。", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(OptionLettersNamed(QString::fromUtf16(c.explanation)).toStdString(), c.letters)
            << QString::fromUtf16(c.explanation).toStdString();
}

TEST(QuestionSimilarity, IgnoresPunctuationAndThePictureLeadIn) {
    EXPECT_DOUBLE_EQ(QuestionTextSimilarity(QStringLiteral("如图所示，夜间会车应当在多远以外改用近光灯？"),
                                            QStringLiteral("夜间会车，应当在多远以外改用近光灯")),
                     1.0);
    EXPECT_LT(QuestionTextSimilarity(QStringLiteral("雨天路面湿滑，应当降低车速。"),
                                     QStringLiteral("驾驶证有效期满前九十日内申请换证。")),
              0.2);
}

class WarningsTest : public ::testing::Test {
protected:
    std::vector<BankError> Build(const QString& text) {
        BankBuildOptions o;
        o.password = QStringLiteral("test-pw");
        o.checkExamTotals = false;
        o.warnings = &warnings;
        o.onWarning = [this](const BankError& w) { streamed.push_back(w); };
        return BuildBankFromText(text, dir.filePath(QStringLiteral("DriveDB.mdb")), o);
    }
    static QString Choice(int id, const QString& stem, const QString& options, const QString& answer,
                          const QString& explain, const QString& media = QString()) {
        const QStringList o = options.split(u'|');
        return QStringLiteral("@question %1\nchapter: 1\nformat: 单选\nstem: %2\nA: %3\nB: %4\nC: %5\nD: %6\n"
                              "answer: %7\nexplain: %8\n%9\n")
            .arg(id)
            .arg(stem, o[0], o[1], o[2], o[3], answer, explain,
                 media.isEmpty() ? QString() : QStringLiteral("media: ") + media + u'\n');
    }
    static QString Judge(int id, const QString& stem, const QString& explain) {
        return QStringLiteral("@question %1\nchapter: 1\nformat: 判断\nstem: %2\nanswer: 对\nexplain: %3\n\n")
            .arg(id)
            .arg(stem, explain);
    }
    QStringList Messages() const { return Messages(warnings); }
    static QStringList Messages(const std::vector<BankError>& list) {
        QStringList m;
        for (const BankError& w : list)
            m << QStringLiteral("%1 %2").arg(w.line).arg(w.message);
        return m;
    }

    QTemporaryDir dir;
    std::vector<BankError> warnings;
    std::vector<BankError> streamed; // as they were handed on, one by one
};

TEST_F(WarningsTest, LettersInChoiceExplanationsAndNearDuplicateStemsAreWarnedNotRefused) {
    const QString speeds = QStringLiteral("每小时100公里|每小时110公里|每小时120公里|每小时130公里");
    const QString text =
        QStringLiteral("@chapter 1\nname: 法规\n\n") +
        Choice(1, QStringLiteral("小型载客汽车在高速公路上的最高车速是多少？"), speeds, QStringLiteral("C"),
               QStringLiteral("A、B是其他机动车的限速。")) +
        // A letter in a judgement explanation names no option
        Judge(2, QStringLiteral("黄灯亮时，已越过停止线的车辆可以继续通行。"), QStringLiteral("A正确。")) +
        Judge(3, QStringLiteral("黄灯亮时，已经越过停止线的车辆，可以继续通行。"), QStringLiteral("说明。")) +
        // The same words about another class of vehicle: a different right answer, a different fact
        Choice(4, QStringLiteral("载货汽车在高速公路上的最高车速是多少？"), speeds, QStringLiteral("A"),
               QStringLiteral("其他机动车不得超过每小时100公里。")) +
        // The same stem over two different pictures
        Choice(5, QStringLiteral("如图所示，这个标志是何含义？"), QStringLiteral("甲|乙|丙|丁"),
               QStringLiteral("A"), QStringLiteral("说明。"), QStringLiteral("w01.png")) +
        Choice(6, QStringLiteral("如图所示，这个标志是何含义？"), QStringLiteral("甲|乙|丙|丁"),
               QStringLiteral("A"), QStringLiteral("说明。"), QStringLiteral("w02.png"));
    const auto errors = Build(text);
    EXPECT_TRUE(errors.empty());
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("DriveDB.mdb"))));
    auto lineOf = [&text](int id) {
        return QString::number(
            text.left(text.indexOf(QStringLiteral("@question %1\n").arg(id))).count(u'\n') + 1);
    };
    const QStringList m = Messages();
    ASSERT_EQ(m.size(), 2) << m.join(u'\n').toStdString();
    EXPECT_TRUE(m[0].startsWith(lineOf(1) + u' ') && m[0].contains(QStringLiteral("question 1 names option "
                                                                                  "letters (AB)")))
        << m[0].toStdString();
    EXPECT_TRUE(
        m[1].startsWith(lineOf(3) + u' ') &&
        m[1].contains(QStringLiteral("question 3 is nearly the same as question 2 (<text>:") + lineOf(2)))
        << m[1].toStdString();
    EXPECT_EQ(Messages(streamed), m) << "the same warnings handed on as they are found";
}

TEST_F(WarningsTest, QuestionsOfDifferentClassBanksAreNoPair) {
    auto judge = [](int id, int chapter) {
        return QStringLiteral("@question %1\nchapter: %2\nformat: 判断\nstem: "
                              "大型车辆右转弯时内轮差大，应当注意右侧的行人。"
                              "\nanswer: 对\nexplain: 说明。\n\n")
            .arg(id)
            .arg(chapter);
    };
    auto exam = [](int chapter, int car) {
        return QStringLiteral("@exam %1\nsubject: 1\ncartype: %2\narea: -1\npaper: 0 0 0\n\n")
            .arg(chapter)
            .arg(car);
    };
    const QString text =
        QStringLiteral("@chapter 5\nname: 货车\n\n@chapter 6\nname: 客车\n\n@chapter 7\nname: 通用\n\n") +
        exam(5, 2) + exam(6, 3) + exam(7, -1) + judge(1, 5) + judge(2, 6) + judge(3, 7);
    EXPECT_TRUE(Build(text).empty());
    // The truck and the bus question never meet; the general one meets both.
    const QStringList m = Messages();
    EXPECT_EQ(m.size(), 2) << m.join(u'\n').toStdString();
    EXPECT_EQ(m.filter(QStringLiteral("question 3 is nearly the same")).size(), 2)
        << m.join(u'\n').toStdString();
}

// The near-duplicate pairs are found without reading every pair: on texts of a few characters,
// where pairs of every similarity and length occur, exactly the pairs whose similarity reaches the
// threshold are warned about, in the order of a reading of every pair.
TEST(NearDuplicates, ExactlyThePairsAtTheThresholdInPairOrder) {
    QRandomGenerator rnd(4);
    const QString alphabet = QStringLiteral("车道灯速");
    BankModel model;
    for (int i = 0; i < 400; ++i) {
        QuestionRecord q;
        q.id = i + 1;
        q.chapter = 1;
        q.format = 1;
        q.at = {QStringLiteral("t.bank"), i + 1};
        const int length = 2 + static_cast<int>(rnd.bounded(14));
        for (int k = 0; k < length; ++k)
            q.stem += alphabet[static_cast<int>(rnd.bounded(static_cast<quint32>(alphabet.size())))];
        model.questions.push_back(q);
    }
    QStringList expected;
    for (std::size_t j = 0; j < model.questions.size(); ++j)
        for (std::size_t i = 0; i < j; ++i) {
            const QString& a = model.questions[i].stem;
            const QString& b = model.questions[j].stem;
            if (a.size() < 4 || b.size() < 4) continue; // fewer than three character pairs
            if (QuestionTextSimilarity(a, b) >= kNearDuplicateSimilarity)
                expected << QStringLiteral("%1~%2").arg(j + 1).arg(i + 1);
        }
    QStringList found;
    for (const BankError& w : ContentWarnings(model)) {
        const QStringList words = w.message.split(u' ');
        found << words[1] + u'~' + words[8];
    }
    EXPECT_GT(expected.size(), 200);
    EXPECT_EQ(found, expected);
}

TEST_F(WarningsTest, TheShippedSourcesCarryNoWarnings) {
    const QString source = qEnvironmentVariable("KV_BANK_SOURCE");
    if (source.isEmpty() || !QDir(source).exists()) GTEST_SKIP() << "no bank source folder";
    BankBuildOptions o;
    o.password = QStringLiteral("test-pw");
    o.warnings = &warnings;
    o.mediaRoot = qEnvironmentVariable("KV_BANK_MEDIA");
    QStringList notes;
    o.notes = &notes;
    const auto errors = BuildBank({source}, dir.filePath(QStringLiteral("DriveDB.mdb")), o);
    for (const BankError& e : errors)
        ADD_FAILURE() << FormatBankError(e).toStdString();
    for (const BankError& w : warnings)
        ADD_FAILURE() << FormatBankError(w).toStdString();
    // Every shipped question is in some topic drill.
    for (const QString& n : notes)
        EXPECT_FALSE(n.contains(QStringLiteral("tags"))) << n.toStdString();
}

} // namespace
