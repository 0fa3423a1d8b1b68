#include "PassForecast.h"

#include "ExamScore.h"

#include <QDateTime>
#include <algorithm>
#include <array>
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
// The line turns about the model's log-odds of 90 % recall, where the smart practice asks.
const double kLineCentre = std::log(9.0);
// The prior of the learner's correction: the model as it is, give or take this much.
constexpr double kInterceptPrior = 1.0;
constexpr double kSlopePrior = 0.5;
constexpr double kLogHalfLife = 250;
constexpr double kStabilityPrior = 0.5;
// A first answer is taken as right this often before any is seen (beyond guessing).
constexpr double kFirstKnownPrior = 0.3;
constexpr double kFirstPriorWeight = 3;
// How far a band of recall may be off the learner's line, before its answers are seen (log-odds).
constexpr double kBandPrior = 0.5;
// How far one learner's recall may be off the corrected model even with a long log (log-odds).
constexpr double kModelSpread = 0.2;
// The model's log-odds of recall, kept finite for a question answered a moment ago.
// The solution of a symmetric 3 x 3 system (Cramer's rule); zeros when it has none.
std::array<double, 3> solve3(const double m[3][3], std::array<double, 3> b) {
    auto det = [](double a, double b1, double c, double d, double e, double f, double g, double h, double i) {
        return a * (e * i - f * h) - b1 * (d * i - f * g) + c * (d * h - e * g);
    };
    const double d = det(m[0][0], m[0][1], m[0][2], m[1][0], m[1][1], m[1][2], m[2][0], m[2][1], m[2][2]);
    if (!(std::abs(d) > 1e-300)) return {0, 0, 0};
    return {det(b[0], m[0][1], m[0][2], b[1], m[1][1], m[1][2], b[2], m[2][1], m[2][2]) / d,
            det(m[0][0], b[0], m[0][2], m[1][0], b[1], m[1][2], m[2][0], b[2], m[2][2]) / d,
            det(m[0][0], m[0][1], b[0], m[1][0], m[1][1], b[1], m[2][0], m[2][1], b[2]) / d};
}

double recallLogit(double r) {
    return logit(std::clamp(r, 1e-4, 1 - 1e-4));
}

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

TLearnerCalibration Calibrate(const TPaperLayout& layout, const std::vector<TMemoryState>& states,
                              const std::vector<TRecallRecord>& log) {
    TLearnerCalibration c;
    int seen[4] = {}, firstKnown[4] = {};
    for (std::size_t i = 0; i < states.size() && i < layout.questions.size(); ++i) {
        const TMemoryState& s = states[i];
        if (!s.Seen()) continue;
        c.answers += s.reviews;
        const int f = formatIndex(layout.questions[i].format);
        ++seen[f];
        if (s.firstKnown) ++firstKnown[f];
    }
    for (int f = 1; f <= 3; ++f) {
        const double g = GuessChance(f);
        const double prior = g + (1 - g) * kFirstKnownPrior;
        c.firstRight[f] = (firstKnown[f] + kFirstPriorWeight * prior) / (seen[f] + kFirstPriorWeight);
    }
    c.logged = static_cast<int>(log.size());
    if (log.empty()) return c;
    // The line first: the most likely intercept and slope given the log and the prior (Fisher
    // scoring), their covariance from the information at the end.
    std::vector<double> xs(log.size());
    for (std::size_t j = 0; j < log.size(); ++j)
        xs[j] = recallLogit(log[j].recall);
    struct TTerm {
        double score, info; // of the log-odds of recall
    };
    // The learner changes as the answers go on: an answer counts half as much this many answers on.
    std::vector<double> age(log.size());
    for (std::size_t j = 0; j < log.size(); ++j)
        age[j] = std::exp2(-static_cast<double>(log.size() - 1 - j) / kLogHalfLife);
    auto term = [](const TRecallRecord& r, double eta, double weight) {
        const double g = std::clamp(r.guess, 0.0, 0.99);
        const double p = logistic(eta);
        const double right = std::clamp(g + (1 - g) * p, 1e-9, 1 - 1e-9);
        const double slope = (1 - g) * p * (1 - p);
        return TTerm{weight * ((r.known ? 1.0 : 0.0) - right) * slope / (right * (1 - right)),
                     weight * slope * slope / (right * (1 - right))};
    };
    // Parameters: intercept, slope, and a term in the log of the stability (about the log's mean):
    // questions of the same recall need not be remembered alike when one has been learned for
    // longer.
    double meanLogS = 0;
    for (const TRecallRecord& r : log)
        meanLogS += std::log(std::max(r.stability, 1e-3));
    meanLogS /= static_cast<double>(log.size());
    std::vector<std::array<double, 3>> cov(log.size());
    for (std::size_t j = 0; j < log.size(); ++j)
        cov[j] = {1.0, xs[j] - kLineCentre, std::log(std::max(log[j].stability, 1e-3)) - meanLogS};
    const double prior[3] = {1 / (kInterceptPrior * kInterceptPrior), 1 / (kSlopePrior * kSlopePrior),
                             1 / (kStabilityPrior * kStabilityPrior)};
    const double centre[3] = {0, 1, 0};
    double th[3] = {0, 1, 0};
    double info[3][3] = {};
    for (int step = 0; step < 30; ++step) {
        double grad[3];
        for (int u = 0; u < 3; ++u) {
            grad[u] = -prior[u] * (th[u] - centre[u]);
            for (int v = 0; v < 3; ++v)
                info[u][v] = u == v ? prior[u] : 0;
        }
        for (std::size_t j = 0; j < log.size(); ++j) {
            const auto& z = cov[j];
            const TTerm t = term(log[j], kLineCentre + th[0] * z[0] + th[1] * z[1] + th[2] * z[2], age[j]);
            for (int u = 0; u < 3; ++u) {
                grad[u] += t.score * z[u];
                for (int v = 0; v < 3; ++v)
                    info[u][v] += t.info * z[u] * z[v];
            }
        }
        std::array<double, 3> d = solve3(info, {grad[0], grad[1], grad[2]});
        // Steps of at most half a unit: a full step from far off can overshoot to where a guess
        // explains every answer and nothing moves any more.
        const double longest = std::max({std::abs(d[0]), std::abs(d[1]), std::abs(d[2])});
        if (longest > 0.5)
            for (double& v : d)
                v *= 0.5 / longest;
        double moved = 0;
        for (int u = 0; u < 3; ++u) {
            th[u] += d[u];
            moved += std::abs(d[u]);
        }
        // A slope that turns recall upside down is no correction: keep it positive.
        th[0] = std::clamp(th[0], -6.0, 6.0);
        th[1] = std::clamp(th[1], 0.1, 3.0);
        th[2] = std::clamp(th[2], -2.0, 2.0);
        if (!(moved > 1e-6)) break;
    }
    c.intercept = th[0];
    c.slope = th[1];
    c.stabilityTerm = th[2];
    c.meanLogStability = meanLogS;
    const std::array<double, 3> e0 = solve3(info, {1, 0, 0}), e1 = solve3(info, {0, 1, 0});
    c.varIntercept = e0[0];
    c.varSlope = e1[1];
    c.covariance = e0[1];
    // Beyond the recall the log has seen, the line is not carried on: there the model's own rate
    // of forgetting holds (the learner who practises only what is due never answers just after).
    std::vector<double> sorted = xs;
    const auto top = sorted.begin() + static_cast<std::ptrdiff_t>(sorted.size() * 95 / 100);
    std::nth_element(sorted.begin(), top, sorted.end());
    c.hinge = *top;
    // Then each band of recall: its own shift off the line, as far as its answers bear it out.
    double bandScore[kRecallBands] = {}, bandInfo[kRecallBands] = {};
    for (std::size_t j = 0; j < log.size(); ++j) {
        const int k = RecallBand(log[j].recall);
        const TTerm t = term(log[j], c.Line(xs[j], log[j].stability), age[j]);
        bandScore[k] += t.score;
        bandInfo[k] += t.info;
    }
    for (int k = 0; k < kRecallBands; ++k)
        c.band[k] = bandScore[k] / (bandInfo[k] + 1 / (kBandPrior * kBandPrior));
    return c;
}

int RecallBand(double recall) {
    static constexpr double edges[kRecallBands - 1] = {0.3, 0.5, 0.7, 0.8, 0.9, 0.95, 0.98, 0.99, 0.995};
    return static_cast<int>(std::upper_bound(std::begin(edges), std::end(edges), recall) - std::begin(edges));
}

double TLearnerCalibration::Line(double x, double stability) const {
    return kLineCentre + intercept + slope * (std::min(x, hinge) - kLineCentre) + std::max(0.0, x - hinge) +
           stabilityTerm * (std::log(std::max(stability, 1e-3)) - meanLogStability);
}

double TLearnerCalibration::Corrected(double modelRecall, double stability) const {
    return logistic(Line(recallLogit(modelRecall), stability) + band[RecallBand(modelRecall)]);
}

double TLearnerCalibration::Spread(double x) const {
    x = std::min(x, hinge) - kLineCentre;
    const double v = varIntercept + 2 * x * covariance + x * x * varSlope;
    return std::sqrt(std::max(0.0, v) + kModelSpread * kModelSpread);
}

double CalibratedRecall(const TMemoryState& s, qint64 now, const TLearnerCalibration& c, double offset) {
    const double r = Retrievability(s, now);
    return logistic(c.Line(recallLogit(r), s.stability) + c.band[RecallBand(r)] + offset);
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

TDrawOrder SortedDraws(const TPaperLayout& layout, const std::vector<double>& chance) {
    TDrawOrder order;
    order.reserve(layout.groups.size());
    for (const TPaperGroup& g : layout.groups) {
        std::vector<int> q = g.questions;
        std::stable_sort(q.begin(), q.end(), [&](int a, int b) {
            return chance[static_cast<std::size_t>(a)] < chance[static_cast<std::size_t>(b)];
        });
        order.push_back(std::move(q));
    }
    return order;
}

std::vector<double> DrawStrata(const TPaperLayout& layout, const std::vector<double>& chance) {
    return DrawStrata(layout, chance, SortedDraws(layout, chance));
}

std::vector<double> DrawStrata(const TPaperLayout& layout, const std::vector<double>& chance,
                               const TDrawOrder& order) {
    std::vector<double> drawn;
    drawn.reserve(static_cast<std::size_t>(layout.PickCount()));
    std::vector<double> p;
    for (std::size_t gi = 0; gi < layout.groups.size() && gi < order.size(); ++gi) {
        const TPaperGroup& g = layout.groups[gi];
        p.clear();
        for (int q : order[gi])
            p.push_back(chance[static_cast<std::size_t>(q)]);
        if (p.empty()) continue;
        const double m = static_cast<double>(p.size());
        const double mean = std::accumulate(p.begin(), p.end(), 0.0) / m;
        double spread = 0;
        for (double x : p)
            spread += (x - mean) * (x - mean);
        spread /= m;
        // Equal shares of the ordered chances, one per question drawn.
        const std::size_t first = drawn.size();
        double between = 0;
        for (int k = 0; k < g.picks; ++k) {
            const double from = m * k / g.picks, to = m * (k + 1) / g.picks;
            double sum = 0;
            for (auto i = static_cast<std::size_t>(from); i < p.size() && static_cast<double>(i) < to; ++i)
                sum += p[i] * (std::min<double>(to, static_cast<double>(i + 1)) -
                               std::max<double>(from, static_cast<double>(i)));
            drawn.push_back(sum / (to - from));
            between += (drawn.back() - mean) * (drawn.back() - mean);
        }
        // A draw of k of m questions without replacement gives k p(1 - p) - k s2 (k - 1) / (m - 1)
        // as the variance of its right answers (p the mean chance, s2 their variance); the shares
        // are drawn in towards the mean until theirs is the same.
        if (between <= 0 || p.size() < 2) continue;
        const double want = g.picks * spread * (g.picks - 1) / (m - 1);
        const double shrink = std::sqrt(std::clamp(want / between, 0.0, 1.0));
        for (std::size_t k = first; k < drawn.size(); ++k)
            drawn[k] = mean + shrink * (drawn[k] - mean);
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

TPassForecast ForecastPass(const TPaperLayout& layout, const std::vector<TMemoryState>& states,
                           const std::vector<TRecallRecord>& log, qint64 now, bool estimatePractice) {
    TPassForecast f;
    const TLearnerCalibration c = Calibrate(layout, states, log);
    f.answers = c.answers;
    f.enough = c.answers >= kForecastMinAnswers && layout.PickCount() > 0;
    if (!f.enough) return f;
    // Per question: the guess, the learner's log-odds of knowing it, how far that may be off.
    const std::size_t count = layout.questions.size();
    std::vector<double> guess(count), known(count), spread(count, kModelSpread), chance(count);
    for (std::size_t i = 0; i < count; ++i) {
        const int format = formatIndex(layout.questions[i].format);
        guess[i] = GuessChance(format);
        const TMemoryState& s = i < states.size() ? states[i] : TMemoryState{};
        if (s.Seen()) {
            const double r = Retrievability(s, now);
            const double x = recallLogit(r);
            known[i] = c.Line(x, s.stability) + c.band[RecallBand(r)];
            spread[i] = c.Spread(x);
        } else {
            known[i] = logit((c.firstRight[format] - guess[i]) / (1 - guess[i]));
        }
        chance[i] = s.Seen() ? guess[i] + (1 - guess[i]) * logistic(known[i]) : c.firstRight[format];
    }
    const std::vector<double> means = DrawMeans(layout, chance);
    f.expectedScore = expectedScore(layout, means);
    // The chance of passing over what the learner's recall may really be: the correction off by a
    // normal error of its spread at each question's recall, the same way for all (Gauss-Hermite,
    // five points).
    const double nodes[] = {0, 0.958572464613819, -0.958572464613819, 2.02018287045609, -2.02018287045609};
    const double weights[] = {0.945308720482942, 0.393619323152241, 0.393619323152241, 0.0199532420590459,
                              0.0199532420590459};
    f.passChance = 0;
    std::vector<double> varied(count);
    // The order of the learner's best estimate serves for the varied chances too: an offset moves
    // them nearly alike, and the shares' variance is matched to the draw's whatever the order.
    const TDrawOrder order = SortedDraws(layout, chance);
    for (int k = 0; k < 5; ++k) {
        for (std::size_t i = 0; i < count; ++i)
            varied[i] = k == 0 ? chance[i]
                               : guess[i] + (1 - guess[i]) *
                                                logistic(known[i] + std::sqrt(2.0) * spread[i] * nodes[k]);
        f.passChance += weights[k] / std::sqrt(M_PI) *
                        PassChanceOfSlots(DrawStrata(layout, varied, order), layout.points);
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

TSmartSet SmartPracticeSet(const TPaperLayout& layout, const std::vector<TMemoryState>& states,
                           const std::vector<TRecallRecord>& log, qint64 now, int limit) {
    TSmartSet set;
    struct Candidate {
        int rank; // 0 due and drawn, 1 never seen and drawn, 2 due, 3 never seen
        double priority;
        int index;
    };
    std::vector<Candidate> candidates;
    const TLearnerCalibration c = Calibrate(layout, states, log);
    std::vector<int> later; // not due yet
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
            later.push_back(index);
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
    if (!set.questions.empty()) return set;
    // Nothing to practise: when the first question falls due, at the model's recall where the
    // learner's own reaches the target.
    for (int index : later) {
        const TMemoryState& s = states[static_cast<std::size_t>(index)];
        double lo = 0, hi = Retrievability(s, now);
        for (int k = 0; k < 40; ++k) {
            const double mid = (lo + hi) / 2;
            (c.Corrected(mid, s.stability) < kSmartTargetRecall ? lo : hi) = mid;
        }
        const qint64 due = std::max(now, DueAt(s, hi));
        if (set.nextDue == 0 || due < set.nextDue) set.nextDue = due;
    }
    return set;
}

QString NothingDueText(qint64 nextDue) {
    QString text = QStringLiteral("今天的复习已完成");
    if (nextDue > 0)
        text += QStringLiteral("，下次复习时间：") +
                QDateTime::fromSecsSinceEpoch(nextDue).toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    return text + QStringLiteral("。");
}
