#include "BankPatterns.h"

#include "BankSql.h"

#include <QStringList>
#include <algorithm>
#include <array>
#include <map>
#include <set>

namespace {

constexpr double kChance[3] = {1.0 / 2, 1.0 / 4, 1.0 / 11};

// The eleven answers of a multiple-choice question, in the order strategies are listed.
const QStringList& LetterSets() {
    static const QStringList sets = {QStringLiteral("AB"),  QStringLiteral("AC"),  QStringLiteral("AD"),
                                     QStringLiteral("BC"),  QStringLiteral("BD"),  QStringLiteral("CD"),
                                     QStringLiteral("ABC"), QStringLiteral("ABD"), QStringLiteral("ACD"),
                                     QStringLiteral("BCD"), QStringLiteral("ABCD")};
    return sets;
}

// The strategies of a format, in the order ties between them are settled.
QStringList StrategyNames(int format) {
    switch (format) {
    case 1:
        return {QStringLiteral("always 对"), QStringLiteral("always 错")};
    case 2:
        return {QStringLiteral("always A"),           QStringLiteral("always B"),
                QStringLiteral("always C"),           QStringLiteral("always D"),
                QStringLiteral("the longest option"), QStringLiteral("the shortest option")};
    default: {
        QStringList names;
        for (const QString& s : LetterSets())
            names << QStringLiteral("always ") + s;
        names << QStringLiteral("the longest two options") << QStringLiteral("the longest three options");
        return names;
    }
    }
}

long Binomial(int n, int k) {
    long r = 1;
    for (int i = 1; i <= k; ++i)
        r = r * (n - k + i) / i;
    return r;
}

// The chance that choosing the k longest (or shortest) options, ties broken at random, gives exactly
// the key.
double ExtremeOptions(const QuestionRecord& q, int k, bool longest) {
    if (q.answer.size() != k) return 0;
    std::array<qsizetype, 4> len{};
    for (int i = 0; i < 4; ++i)
        len[i] = q.options[i].size();
    std::array<qsizetype, 4> sorted = len;
    std::sort(sorted.begin(), sorted.end());
    if (longest) std::reverse(sorted.begin(), sorted.end());
    const qsizetype edge = sorted[k - 1];
    int ties = 0, tiedInKey = 0;
    for (int i = 0; i < 4; ++i) {
        const bool inKey = q.answer.contains(QChar(u'A' + i));
        const bool beyond = longest ? len[i] > edge : len[i] < edge;
        if (beyond && !inKey) return 0;
        if (len[i] == edge) {
            ++ties;
            if (inKey) ++tiedInKey;
        } else if (!beyond && inKey) {
            return 0;
        }
    }
    return 1.0 / double(Binomial(ties, tiedInKey));
}

// The expected share of right answers of each strategy on one question (StrategyNames order).
std::vector<double> Hits(const QuestionRecord& q) {
    switch (q.format) {
    case 1:
        return {q.answer == u"对" ? 1.0 : 0.0, q.answer == u"错" ? 1.0 : 0.0};
    case 2: {
        std::vector<double> h;
        for (QChar letter : QStringView(u"ABCD"))
            h.push_back(q.answer == letter ? 1.0 : 0.0);
        h.push_back(ExtremeOptions(q, 1, true));
        h.push_back(ExtremeOptions(q, 1, false));
        return h;
    }
    default: {
        std::vector<double> h;
        for (const QString& s : LetterSets())
            h.push_back(q.answer == s ? 1.0 : 0.0);
        h.push_back(ExtremeOptions(q, 2, true));
        h.push_back(ExtremeOptions(q, 3, true));
        return h;
    }
    }
}

struct Part {
    int chapter = 0;
    int format = 0;
    int count = 0;
};

class Figures {
public:
    explicit Figures(const BankModel& m) : m_(m) {
        for (const QuestionRecord& q : m.questions)
            if (!q.surplus && q.format >= 1 && q.format <= 3) pools_[{q.chapter, q.format}].push_back(&q);
    }

    std::vector<PatternFigure> Run() const {
        std::vector<PatternFigure> out;
        std::set<int> subjects;
        for (const ExamRecord& e : m_.exams)
            subjects.insert(e.subject);
        for (int s : subjects) {
            std::set<int> areas;
            for (const ExamRecord& e : m_.exams)
                if (e.subject == s && e.carType == -1 && e.area != -1) areas.insert(e.area);
            if (areas.empty()) {
                int plain = 0;
                while (!ExamPaperExtras(TBankScope{s, 1, plain}).empty())
                    ++plain;
                areas.insert(plain);
            }
            for (int c = 1; c <= 3; ++c) {
                const ExamRecord* classRow = nullptr;
                for (const ExamRecord& e : m_.exams)
                    if (e.subject == s && e.carType == c && e.area == -1 && !classRow) classRow = &e;
                if (!classRow) continue;
                for (int a : areas)
                    out.push_back(Figure(s, c, a, classRow->at));
            }
        }
        return out;
    }

private:
    PatternFigure Figure(int s, int c, int a, const SourcePlace& at) const {
        std::vector<Part> parts;
        for (const ExamRecord& e : m_.exams)
            if (e.subject == s && ((e.carType == c && e.area == -1) || (e.carType == -1 && e.area == a)))
                for (int f = 0; f < 3; ++f)
                    if (e.paper[f] > 0) parts.push_back({e.chapter, f + 1, e.paper[f]});
        for (const TExamPaperExtra& x : ExamPaperExtras(TBankScope{s, c, a}))
            parts.push_back({x.ChapterID, x.SubFormatID, x.Count});

        PatternFigure fig;
        fig.subject = s;
        fig.carType = c;
        fig.area = a;
        fig.at = at;
        for (const Part& p : parts)
            fig.paperSize += p.count;
        if (fig.paperSize == 0) return fig;
        const double points = 100.0 / fig.paperSize;
        for (int f = 1; f <= 3; ++f) {
            const QStringList names = StrategyNames(f);
            std::vector<double> expected(std::size_t(names.size()), 0.0);
            int drawn = 0;
            for (const Part& p : parts) {
                if (p.format != f) continue;
                drawn += p.count;
                const auto pool = pools_.find({p.chapter, f});
                if (pool == pools_.end()) continue; // nothing to draw: the totals check says so
                for (const QuestionRecord* q : pool->second) {
                    const std::vector<double> h = Hits(*q);
                    for (std::size_t i = 0; i < h.size(); ++i)
                        expected[i] += h[i] * p.count / double(pool->second.size());
                }
            }
            if (drawn == 0) continue;
            const auto best = std::max_element(expected.begin(), expected.end());
            PatternFormat pf;
            pf.format = f;
            pf.perPaper = drawn;
            pf.strategy = names[best - expected.begin()];
            pf.hitRate = *best / drawn;
            pf.chance = kChance[f - 1];
            pf.gainPoints = (pf.hitRate - pf.chance) * drawn * points;
            fig.formats.push_back(pf);
        }
        return fig;
    }

    const BankModel& m_;
    std::map<std::pair<int, int>, std::vector<const QuestionRecord*>> pools_;
};

QString FormatLabel(int format) {
    switch (format) {
    case 1:
        return QStringLiteral("judgement");
    case 2:
        return QStringLiteral("single choice");
    default:
        return QStringLiteral("multiple choice");
    }
}

QString Signed(double v) {
    return (v < 0 ? QString() : QStringLiteral("+")) + QString::number(v, 'f', 1);
}

} // namespace

double PatternFigure::ChancePoints() const {
    if (paperSize == 0) return 0;
    double chance = 0;
    for (const PatternFormat& f : formats)
        chance += f.chance * f.perPaper * 100.0 / paperSize;
    return chance;
}

double PatternFigure::GainPoints() const {
    double gain = 0;
    for (const PatternFormat& f : formats)
        gain += std::max(0.0, f.gainPoints);
    return gain;
}

std::vector<PatternFigure> KnowledgeFreeFigures(const BankModel& model) {
    return Figures(model).Run();
}

QString DescribePatternFigure(const PatternFigure& fig) {
    QStringList parts;
    for (const PatternFormat& f : fig.formats)
        parts << QStringLiteral("%1 %2 %3% of %4 (%5)")
                     .arg(FormatLabel(f.format), f.strategy)
                     .arg(f.hitRate * 100, 0, 'f', 1)
                     .arg(f.perPaper)
                     .arg(Signed(f.gainPoints));
    const double chance = fig.ChancePoints();
    return QStringLiteral("subject %1, class %2, area %3: %4 of 100 by patterns against %5 by blind chance "
                          "(%6): %7")
        .arg(fig.subject)
        .arg(fig.carType)
        .arg(fig.area)
        .arg(chance + fig.GainPoints(), 0, 'f', 1)
        .arg(chance, 0, 'f', 1)
        .arg(Signed(fig.GainPoints()), parts.join(QStringLiteral(", ")));
}

std::vector<BankError> PatternWarnings(const std::vector<PatternFigure>& figures) {
    std::vector<BankError> out;
    for (const PatternFigure& fig : figures)
        // A hair of rounding is no gain: 55 of 100 is exactly five points.
        if (fig.GainPoints() > kPatternGainLimit + 1e-9)
            out.push_back({fig.at.file, fig.at.line,
                           QStringLiteral("a learner who knows nothing gains %1 points of 100 over blind "
                                          "chance by the keys' patterns, more than %2 (%3): balance 对 and "
                                          "错, spread the key letters, write distractors as long as the key")
                               .arg(fig.GainPoints(), 0, 'f', 1)
                               .arg(kPatternGainLimit, 0, 'f', 0)
                               .arg(DescribePatternFigure(fig))});
    return out;
}
