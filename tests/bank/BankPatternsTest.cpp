#include "BankPatterns.h"
#include "BankBuilder.h"

#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

QString Judge(int id, int chapter, const char16_t* answer, bool surplus = false) {
    return QStringLiteral(
               "@question %1\nchapter: %2\nformat: 判断\nstem: 判断题%1\nanswer: %3\nexplain: 说明\n%4\n")
        .arg(id)
        .arg(chapter)
        .arg(QString::fromUtf16(answer), surplus ? QStringLiteral("surplus: yes\n") : QString());
}

// Options given as "A|B|C|D"; format 2 or 3.
QString Choice(int id, int chapter, int format, const QString& options, const QString& answer) {
    const QStringList o = options.split(u'|');
    return QStringLiteral(
               "@question %1\nchapter: %2\nformat: %3\nstem: 选择题%1\nA: %4\nB: %5\nC: %6\nD: %7\n"
               "answer: %8\nexplain: 说明\n\n")
        .arg(id)
        .arg(chapter)
        .arg(format)
        .arg(o[0], o[1], o[2], o[3], answer);
}

QString Exam(int chapter, int subject, int carType, int area, const char* paper) {
    return QStringLiteral("@exam %1\nsubject: %2\ncartype: %3\narea: %4\npaper: %5\n\n")
        .arg(chapter)
        .arg(subject)
        .arg(carType)
        .arg(area)
        .arg(QLatin1String(paper));
}

QString Chapters() {
    QString s;
    for (int c : {1, 2, 101, 103})
        s += QStringLiteral("@chapter %1\nname: 第%1章\n\n").arg(c);
    return s;
}

std::vector<PatternFigure> FiguresOf(const QString& text) {
    BankModel m;
    std::vector<BankError> errors;
    ParseBankSource(Chapters() + text, QStringLiteral("<text>"), m, errors);
    EXPECT_TRUE(errors.empty()) << (errors.empty() ? std::string()
                                                   : FormatBankError(errors[0]).toStdString());
    return KnowledgeFreeFigures(m);
}

const PatternFormat* FormatOf(const PatternFigure& f, int format) {
    for (const PatternFormat& p : f.formats)
        if (p.format == format) return &p;
    return nullptr;
}

TEST(KnowledgeFreeFigures, BestStrategyOfEachFormatOnTheWeightedPaper) {
    const QString four = QStringLiteral("一二三四|一二|一二三|一"); // lengths 4 2 3 1
    const struct {
        const char* what;
        QString bank;
        int format;
        const char* strategy;
        double hitRate;
        double gainPoints;
    } cases[] = {
        {"three of four judgements 对, a paper of two",
         Exam(1, 1, 1, -1, "2 0 0") + Judge(1, 1, u"对") + Judge(2, 1, u"对") + Judge(3, 1, u"对") +
             Judge(4, 1, u"错"),
         1, "always 对", 0.75, 25.0},
        {"surplus questions are never drawn",
         Exam(1, 1, 1, -1, "2 0 0") + Judge(1, 1, u"对") + Judge(2, 1, u"错") + Judge(3, 1, u"对", true) +
             Judge(4, 1, u"对", true),
         1, "always 对", 0.5, 0.0},
        {"weighted by the paper counts, not by the pools' sizes",
         Exam(1, 1, 1, -1, "1 0 0") + Exam(2, 1, 1, -1, "3 0 0") + Judge(1, 1, u"对") + Judge(2, 1, u"对") +
             Judge(3, 1, u"对") + Judge(4, 2, u"错") + Judge(5, 2, u"错"),
         1, "always 错", 0.75, 25.0},
        {"a letter and the longest option alike: the letter, listed first",
         Exam(1, 1, 1, -1, "0 2 0") + Choice(1, 1, 2, four, "A") + Choice(2, 1, 2, four, "A"), 2, "always A",
         1.0, 75.0},
        {"the longest option beats a letter spread over the options",
         Exam(1, 1, 1, -1, "0 4 0") + Choice(1, 1, 2, four, "A") +
             Choice(2, 1, 2, QStringLiteral("一|一二三四|一二|一二三"), "B") +
             Choice(3, 1, 2, QStringLiteral("一二|一|一二三四|一二三"), "C") +
             Choice(4, 1, 2, QStringLiteral("一二|一|一二三|一二三四"), "B"),
         2, "the longest option", 0.75, 50.0},
        {"a key tied for the longest counts by the share of the tie",
         Exam(1, 1, 1, -1, "0 2 0") + Choice(1, 1, 2, QStringLiteral("甲甲|乙乙|丙|丁"), "A") +
             Choice(2, 1, 2, QStringLiteral("甲|乙乙|丙丙|丁丁"), "B") +
             Choice(3, 1, 2, QStringLiteral("甲甲甲|乙|丙丙|丁"), "D") +
             Choice(4, 1, 2, QStringLiteral("甲|乙|丙丙丙|丁丁"), "C"),
         // longest: 1/2 + 1/3 + 0 + 1 = 11/6 of four; letters reach at most 1/2
         2, "the longest option", 11.0 / 24, 2 * (11.0 / 24 - 0.25) * 50},
        {"the shortest option",
         Exam(1, 1, 1, -1, "0 2 0") + Choice(1, 1, 2, four, "D") +
             Choice(2, 1, 2, QStringLiteral("一|一二三四|一二|一二三"), "A"),
         2, "the shortest option", 1.0, 75.0},
        {"one fixed set of letters",
         Exam(1, 1, 1, -1, "0 0 2") + Choice(1, 1, 3, four, "BCD") + Choice(2, 1, 3, four, "BCD") +
             Choice(3, 1, 3, four, "ABD") + Choice(4, 1, 3, four, "ABC"),
         3, "always BCD", 0.5, 2 * (0.5 - 1.0 / 11) * 50},
        {"the longest three options",
         Exam(1, 1, 1, -1, "0 0 1") + Choice(1, 1, 3, four, "ABC") +
             Choice(2, 1, 3, QStringLiteral("一|一二三四|一二|一二三"), "BCD") +
             Choice(3, 1, 3, QStringLiteral("一二|一|一二三四|一二三"), "ACD"),
         3, "the longest three options", 1.0, (1.0 - 1.0 / 11) * 100},
        {"the longest two options, a tie at the edge",
         Exam(1, 1, 1, -1, "0 0 1") + Choice(1, 1, 3, QStringLiteral("一二三|一二|一二|一"), "AB") +
             Choice(2, 1, 3, QStringLiteral("一|一二三|一二|一二三四"), "BD"),
         3, "the longest two options", 0.75, (0.75 - 1.0 / 11) * 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto figures = FiguresOf(c.bank);
        ASSERT_EQ(figures.size(), 1u);
        const PatternFormat* f = FormatOf(figures[0], c.format);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->strategy.toStdString(), c.strategy);
        EXPECT_NEAR(f->hitRate, c.hitRate, 1e-9);
        EXPECT_NEAR(f->gainPoints, c.gainPoints, 1e-9);
    }
}

TEST(KnowledgeFreeFigures, EveryClassAndAreaWithTheAreasExtraParts) {
    // Area 1 adds five judgement and five single-choice questions of chapter 101 to subject one.
    QString bank = Exam(1, 1, 1, -1, "5 0 0") + Exam(1, 1, 2, -1, "5 0 0") + Exam(101, 1, -1, 1, "0 0 0");
    for (int i = 1; i <= 6; ++i)
        bank += Judge(i, 1, i <= 3 ? u"对" : u"错");
    for (int i = 21; i <= 25; ++i)
        bank += Judge(i, 101, u"对");
    for (int i = 31; i <= 35; ++i)
        bank += Choice(i, 101, 2, QStringLiteral("甲|乙|丙|丁"), QString(QChar(u'A' + i % 4)));
    const auto figures = FiguresOf(bank);
    ASSERT_EQ(figures.size(), 2u);
    for (const PatternFigure& f : figures) {
        EXPECT_EQ(f.subject, 1);
        EXPECT_EQ(f.area, 1);
        EXPECT_EQ(f.paperSize, 15);
        ASSERT_EQ(f.formats.size(), 2u);
        // judgement: 5 of 10 drawn from an even chapter, 5 from an all-对 one
        EXPECT_NEAR(f.formats[0].hitRate, 0.75, 1e-9);
        EXPECT_NEAR(f.ChancePoints(), 100.0 / 15 * (10 * 0.5 + 5 * 0.25), 1e-9);
        // single choice: letters A..D over five questions, the best one right twice (D)
        EXPECT_EQ(f.formats[1].strategy.toStdString(), "always D");
        EXPECT_NEAR(f.formats[1].hitRate, 0.4, 1e-9);
    }
    EXPECT_EQ(figures[0].carType, 1);
    EXPECT_EQ(figures[1].carType, 2);
    EXPECT_NE(DescribePatternFigure(figures[0]).indexOf(QStringLiteral("subject 1, class 1, area 1: ")), -1);
}

TEST(KnowledgeFreeFigures, AWarningOnlyPastFivePoints) {
    // 100 judgement questions a paper: 55 % 对 gains exactly 5 points, 56 % gains 6.
    auto bank = [](int right) {
        QString b = Exam(1, 1, 1, -1, "100 0 0");
        for (int i = 1; i <= 100; ++i)
            b += Judge(i, 1, i <= right ? u"对" : u"错");
        return b;
    };
    EXPECT_TRUE(PatternWarnings(FiguresOf(bank(55))).empty());
    const auto warnings = PatternWarnings(FiguresOf(bank(56)));
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].file.toStdString(), "<text>");
    EXPECT_NE(warnings[0].message.indexOf(QStringLiteral("gains 6.0 points")), -1)
        << warnings[0].message.toStdString();

    // The builder passes the figures and the warning on, and still writes the bank.
    QTemporaryDir dir;
    BankBuildOptions o;
    o.password = QStringLiteral("test-pw");
    o.checkExamTotals = false;
    std::vector<BankError> built;
    QStringList patterns;
    o.warnings = &built;
    o.patterns = &patterns;
    EXPECT_TRUE(
        BuildBankFromText(Chapters() + bank(56), dir.filePath(QStringLiteral("DriveDB.mdb")), o).empty());
    ASSERT_EQ(patterns.size(), 1);
    EXPECT_NE(patterns[0].indexOf(QStringLiteral("judgement always 对 56.0% of 100 (+6.0)")), -1)
        << patterns[0].toStdString();
    // (the fixture's stems are alike, so near-duplicate warnings come too)
    EXPECT_EQ(std::count_if(
                  built.begin(), built.end(),
                  [](const BankError& w) { return w.message.contains(QStringLiteral("keys' patterns")); }),
              1);
}

} // namespace
