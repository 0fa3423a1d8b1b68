#include "PassForecast.h"

#include "ExamScore.h"

#include <QDateTime>
#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

double logit(double p) {
    p = std::clamp(p, 1e-6, 1 - 1e-6);
    return std::log(p / (1 - p));
}

double logistic(double x) {
    return 1 / (1 + std::exp(-x));
}

int formatIndex(int format) {
    return format >= 1 && format <= 3 ? format : 2;
}

// Recall right after practice, the next day: what an answer now is assumed to buy.
constexpr double kRecallAfterPractice = 0.95;
// The calibration trusts the learner's own record by this many later answers against none.
constexpr double kShiftPrior = 200;
// A first answer is taken as right this often before any is seen (beyond guessing).
constexpr double kFirstKnownPrior = 0.3;
constexpr double kFirstPriorWeight = 3;
// How far the learner's recall may be off the model's after calibration (log-odds, one deviation).
constexpr double kModelSpread = 0.4;

} // namespace

int TPaperLayout::PickCount() const {
    return std::accumulate(groups.begin(), groups.end(), 0,
                           [](int n, const TPaperGroup& g) { return n + g.picks; });
}

TPaperLayout MakePaperLayout(std::vector<TLayoutQuestion> questions, const std::vector<TChapter>& composition,
                             const std::vector<TExamPaperExtra>& extras, int subject) {
    TPaperLayout l;
    l.questions = std::move(questions);
    l.points = ExamPoints(1, subject);
    std::map<std::pair<int, int>, std::vector<int>> byPart;
    for (std::size_t i = 0; i < l.questions.size(); ++i)
        byPart[{l.questions[i].chapterID, l.questions[i].format}].push_back(static_cast<int>(i));
    auto add = [&](int chapter, int format, int count) {
        if (count <= 0) return;
        const auto at = byPart.find({chapter, format});
        if (at == byPart.end()) return;
        l.groups.push_back(
            {chapter, format, std::min<int>(count, static_cast<int>(at->second.size())), at->second});
    };
    for (const TChapter& c : composition)
        for (int f = 1; f <= 3; ++f)
            add(c.ChapterID, f, c.Count(f));
    for (const TExamPaperExtra& x : extras)
        add(x.ChapterID, x.SubFormatID, x.Count);
    l.weight.assign(l.questions.size(), 0);
    for (const TPaperGroup& g : l.groups)
        for (int q : g.questions)
            l.weight[static_cast<std::size_t>(q)] +=
                static_cast<double>(g.picks) * l.points / static_cast<double>(g.questions.size());
    return l;
}

TLearnerCalibration Calibrate(const TPaperLayout& layout, const std::vector<TMemoryState>& states) {
    TLearnerCalibration c;
    double foreseen = 0;
    int later = 0, laterKnown = 0;
    int seen[4] = {}, firstKnown[4] = {};
    for (std::size_t i = 0; i < states.size() && i < layout.questions.size(); ++i) {
        const TMemoryState& s = states[i];
        if (!s.Seen()) continue;
        c.answers += s.reviews;
        foreseen += s.foreseenSum;
        later += s.laterReviews;
        laterKnown += s.laterKnown;
        const int f = formatIndex(layout.questions[i].format);
        ++seen[f];
        if (s.firstKnown) ++firstKnown[f];
    }
    for (int f = 1; f <= 3; ++f) {
        const double g = GuessChance(f);
        const double prior = g + (1 - g) * kFirstKnownPrior;
        c.firstRight[f] = (firstKnown[f] + kFirstPriorWeight * prior) / (seen[f] + kFirstPriorWeight);
    }
    if (later > 0) {
        const double observed = (laterKnown + 0.5) / (later + 1.0);
        const double expected = (foreseen + 0.5) / (later + 1.0);
        c.recallShift = (logit(observed) - logit(expected)) * later / (later + kShiftPrior);
    }
    c.spread = std::sqrt(kModelSpread * kModelSpread + 4.0 / (later + 10.0));
    return c;
}

double CalibratedRecall(const TMemoryState& s, qint64 now, const TLearnerCalibration& c, double offset) {
    return logistic(logit(Retrievability(s, now)) + c.recallShift + offset);
}

double RightChance(const TMemoryState& s, int format, qint64 now, const TLearnerCalibration& c,
                   double offset) {
    const int f = formatIndex(format);
    const double g = GuessChance(f);
    if (!s.Seen()) {
        if (offset == 0) return c.firstRight[f];
        return g + (1 - g) * logistic(logit((c.firstRight[f] - g) / (1 - g)) + offset);
    }
    return g + (1 - g) * CalibratedRecall(s, now, c, offset);
}

std::vector<double> DrawMeans(const TPaperLayout& layout, const std::vector<double>& chance) {
    std::vector<double> means;
    means.reserve(layout.groups.size());
    for (const TPaperGroup& g : layout.groups) {
        double sum = 0;
        for (int q : g.questions)
            sum += chance[static_cast<std::size_t>(q)];
        means.push_back(g.questions.empty() ? 0 : sum / static_cast<double>(g.questions.size()));
    }
    return means;
}

double PassChanceOfSlots(const std::vector<double>& slotChance, int points) {
    // The distribution of right answers, one question of the paper at a time.
    std::vector<double> dist(slotChance.size() + 1, 0.0);
    dist[0] = 1;
    for (std::size_t n = 0; n < slotChance.size(); ++n) {
        const double p = std::clamp(slotChance[n], 0.0, 1.0);
        for (std::size_t r = n + 1; r >= 1; --r)
            dist[r] = dist[r] * (1 - p) + dist[r - 1] * p;
        dist[0] *= 1 - p;
    }
    const auto need = static_cast<std::size_t>((kExamPassMark + points - 1) / std::max(1, points));
    double pass = 0;
    for (std::size_t r = need; r < dist.size(); ++r)
        pass += dist[r];
    return std::clamp(pass, 0.0, 1.0);
}

double PassChanceOfDraws(const TPaperLayout& layout, const std::vector<double>& meanChance) {
    std::vector<double> drawn;
    drawn.reserve(static_cast<std::size_t>(layout.PickCount()));
    for (std::size_t k = 0; k < layout.groups.size(); ++k)
        drawn.insert(drawn.end(), static_cast<std::size_t>(layout.groups[k].picks), meanChance[k]);
    return PassChanceOfSlots(drawn, layout.points);
}

std::vector<double> DrawStrata(const TPaperLayout& layout, const std::vector<double>& chance) {
    std::vector<double> drawn;
    drawn.reserve(static_cast<std::size_t>(layout.PickCount()));
    std::vector<double> p;
    for (const TPaperGroup& g : layout.groups) {
        p.clear();
        for (int q : g.questions)
            p.push_back(chance[static_cast<std::size_t>(q)]);
        std::sort(p.begin(), p.end());
        // Equal shares of the sorted chances, one per question drawn: a draw without
        // replacement spreads over the group as such strata do.
        const double m = static_cast<double>(p.size());
        for (int k = 0; k < g.picks; ++k) {
            const double from = m * k / g.picks, to = m * (k + 1) / g.picks;
            double sum = 0;
            for (auto i = static_cast<std::size_t>(from); i < p.size() && static_cast<double>(i) < to; ++i)
                sum += p[i] * (std::min<double>(to, static_cast<double>(i + 1)) -
                               std::max<double>(from, static_cast<double>(i)));
            drawn.push_back(sum / (to - from));
        }
    }
    return drawn;
}

namespace {

double expectedScore(const TPaperLayout& l, const std::vector<double>& means) {
    double s = 0;
    for (std::size_t k = 0; k < l.groups.size(); ++k)
        s += l.groups[k].picks * means[k] * l.points;
    return s;
}

// Answers still needed: the questions that would gain most from practice, taken in that order until a
// paper would pass nine times in ten; a wrong answer on the way costs another.
int practiceNeeded(const TPaperLayout& l, const std::vector<double>& chance, double passNow) {
    if (passNow >= 0.9) return 0;
    std::vector<int> order;
    std::vector<double> after(chance.size());
    for (std::size_t i = 0; i < chance.size(); ++i) {
        const double g = GuessChance(l.questions[i].format);
        after[i] = std::max(chance[i], g + (1 - g) * kRecallAfterPractice);
        if (l.weight[i] > 0 && after[i] > chance[i]) order.push_back(static_cast<int>(i));
    }
    auto gain = [&](int i) {
        const auto u = static_cast<std::size_t>(i);
        return l.weight[u] * (after[u] - chance[u]);
    };
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return gain(a) > gain(b); });
    auto passWith = [&](std::size_t k) {
        std::vector<double> c = chance;
        for (std::size_t j = 0; j < k; ++j)
            c[static_cast<std::size_t>(order[j])] = after[static_cast<std::size_t>(order[j])];
        return PassChanceOfDraws(l, DrawMeans(l, c));
    };
    if (order.empty() || passWith(order.size()) < 0.9) return -1;
    std::size_t lo = 1, hi = order.size();
    while (lo < hi) {
        const std::size_t mid = (lo + hi) / 2;
        if (passWith(mid) >= 0.9)
            hi = mid;
        else
            lo = mid + 1;
    }
    double answers = 0;
    for (std::size_t j = 0; j < lo; ++j)
        answers += 2 - chance[static_cast<std::size_t>(order[j])];
    return static_cast<int>(std::ceil(answers));
}

} // namespace

TPassForecast ForecastPass(const TPaperLayout& layout, const std::vector<TMemoryState>& states, qint64 now,
                           bool estimatePractice) {
    TPassForecast f;
    const TLearnerCalibration c = Calibrate(layout, states);
    f.answers = c.answers;
    f.enough = c.answers >= kForecastMinAnswers && layout.PickCount() > 0;
    if (!f.enough) return f;
    auto chances = [&](double offset) {
        std::vector<double> chance(layout.questions.size());
        for (std::size_t i = 0; i < chance.size(); ++i)
            chance[i] = RightChance(i < states.size() ? states[i] : TMemoryState{},
                                    layout.questions[i].format, now, c, offset);
        return chance;
    };
    const std::vector<double> chance = chances(0);
    const std::vector<double> means = DrawMeans(layout, chance);
    f.expectedScore = expectedScore(layout, means);
    // The chance of passing over what the learner's recall may really be: the calibration's shift
    // off by a normal error of `spread` (Gauss-Hermite, five points).
    const double nodes[] = {0, 0.958572464613819, -0.958572464613819, 2.02018287045609, -2.02018287045609};
    const double weights[] = {0.945308720482942, 0.393619323152241, 0.393619323152241, 0.0199532420590459,
                              0.0199532420590459};
    f.passChance = 0;
    std::vector<double> varied(chance.size());
    for (int k = 0; k < 5; ++k) {
        const double offset = std::sqrt(2.0) * c.spread * nodes[k];
        for (std::size_t i = 0; i < chance.size(); ++i)
            varied[i] = k == 0 ? chance[i]
                               : RightChance(i < states.size() ? states[i] : TMemoryState{},
                                             layout.questions[i].format, now, c, offset);
        f.passChance +=
            weights[k] / std::sqrt(M_PI) * PassChanceOfSlots(DrawStrata(layout, varied), layout.points);
    }
    f.passChance = std::clamp(f.passChance, 0.0, 1.0);
    std::map<int, double> lost;
    for (std::size_t k = 0; k < layout.groups.size(); ++k)
        lost[layout.groups[k].chapterID] += layout.groups[k].picks * (1 - means[k]) * layout.points;
    for (const auto& [chapter, points] : lost) {
        const auto name = layout.chapterNames.find(chapter);
        f.behind.push_back(
            {chapter,
             name != layout.chapterNames.end() ? name->second : QStringLiteral("第%1章").arg(chapter),
             points});
    }
    std::stable_sort(f.behind.begin(), f.behind.end(),
                     [](const TChapterShortfall& a, const TChapterShortfall& b) { return a.lost > b.lost; });
    if (f.behind.size() > 3) f.behind.resize(3);
    if (estimatePractice) f.practiceNeeded = practiceNeeded(layout, chance, f.passChance);
    return f;
}

QString PassForecastText(const TPassForecast& f) {
    if (!f.enough)
        return QStringLiteral("预测通过率：答题还太少，暂时无法预测（已答 %1 题，至少需要 %2 题）。")
            .arg(f.answers)
            .arg(kForecastMinAnswers);
    QString text = QStringLiteral("预测通过率 <b>%1%</b>　预计得分 %2 分　还需要多少练习：")
                       .arg(static_cast<int>(std::lround(f.passChance * 100)))
                       .arg(f.expectedScore, 0, 'f', 1);
    if (f.practiceNeeded == 0)
        text += QStringLiteral("已可以应考，按时复习即可");
    else if (f.practiceNeeded < 0)
        text += QStringLiteral("题库的题都练熟之前难以估计");
    else
        text += QStringLiteral("约 %1 题").arg(f.practiceNeeded);
    if (!f.behind.empty()) {
        QStringList names;
        for (const TChapterShortfall& c : f.behind)
            names << QStringLiteral("%1（失 %2 分）").arg(c.name.toHtmlEscaped()).arg(c.lost, 0, 'f', 1);
        text += QStringLiteral("<br>拖后腿的章节：") + names.join(QStringLiteral("、"));
    }
    return text;
}

TSmartSet SmartPracticeSet(const TPaperLayout& layout, const std::vector<TMemoryState>& states, qint64 now,
                           int limit) {
    TSmartSet set;
    struct Candidate {
        int rank; // 0 due and drawn, 1 never seen and drawn, 2 due, 3 never seen
        double priority;
        int index;
    };
    std::vector<Candidate> candidates;
    const TLearnerCalibration c = Calibrate(layout, states);
    // The model's recall at which the learner's own falls to the target.
    const double dueRecall = logistic(logit(kSmartTargetRecall) - c.recallShift);
    for (std::size_t i = 0; i < layout.questions.size(); ++i) {
        const TMemoryState s = i < states.size() ? states[i] : TMemoryState{};
        const double stake = layout.weight[i] * (1 - GuessChance(layout.questions[i].format));
        const bool drawn = layout.weight[i] > 0;
        const int index = static_cast<int>(i);
        if (!s.Seen()) {
            ++set.fresh;
            candidates.push_back({drawn ? 1 : 3, stake, index});
            continue;
        }
        const double r = CalibratedRecall(s, now, c);
        if (r < kSmartTargetRecall) {
            ++set.due;
            candidates.push_back({drawn ? 0 : 2, stake * (1 - r) + (1 - r) * 1e-9, index});
        } else {
            const qint64 due = DueAt(s, dueRecall);
            if (set.nextDue == 0 || due < set.nextDue) set.nextDue = due;
        }
    }
    const auto better = [](const Candidate& a, const Candidate& b) {
        if (a.rank != b.rank) return a.rank < b.rank;
        if (a.priority != b.priority) return a.priority > b.priority;
        return a.index < b.index;
    };
    const std::size_t n =
        std::min<std::size_t>(candidates.size(), static_cast<std::size_t>(std::max(0, limit)));
    std::partial_sort(candidates.begin(), candidates.begin() + static_cast<std::ptrdiff_t>(n),
                      candidates.end(), better);
    for (std::size_t k = 0; k < n; ++k)
        set.questions.push_back(candidates[k].index);
    if (!set.questions.empty()) set.nextDue = 0;
    return set;
}

QString NothingDueText(qint64 nextDue) {
    QString text = QStringLiteral("今天的复习已完成");
    if (nextDue > 0)
        text += QStringLiteral("，下次复习时间：") +
                QDateTime::fromSecsSinceEpoch(nextDue).toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    return text + QStringLiteral("。");
}
