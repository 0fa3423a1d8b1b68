// Simulated learners on the shipped bank: do the smart practice and the pass forecast hold up against
// learners whose memory does not work the way our model assumes?
//
// Each learner's ground truth: per question a difficulty and a chance of knowing it before any
// practice; per learner a forgetting rate, a learning rate, days between sessions and answers per
// session; knowledge fades exponentially with a half-life that a recall lengthens (the more, the
// more the recall had faded) and a miss resets; a question not known is guessed (1/2 judgement,
// 1/4 single choice, 1/11 multiple choice). The same learners practise by sequential, random and
// smart practice (智能练习, the program's own set), every answer recorded into our model as the
// program records it. Reported: answers until the learner's real pass rate on fresh papers drawn
// like the program's reaches 90 % (checked before each session, after the days between), and the
// forecast (预测通过率) against the real pass frequency of fresh papers, by deciles, with the Brier score.
//
//   bench_memory_sim [--seed N] [--learners N] [--subject 1|3] [--cartype C] [--area A] [--bank DIR]
//                    [--miss-keeps F] [--savings F] [--fading exponential|hyperbolic] [--by-answer]
//
// --miss-keeps (default 0.5), --savings (0.5) and --fading change the ground truth: the share of its
// half-life a question keeps after a miss, how much faster each earlier exposure makes learning it
// again, and the shape of fading; --by-answer adds the forecast's chance of a
// right answer against the real one by the last answer and the days since it.
// Deterministic by seed. The bank is read from DIR (default: the program folder beside this command).
#include "BankSql.h"
#include "Deployment.h"
#include "LocalDatabase.h"
#include "MemoryRecord.h"
#include "PassForecast.h"
#include "PracticeSql.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>
#include <random>
#include <unordered_map>
#include <vector>

namespace {

constexpr double kDay = 86400;

// Uniform and normal draws of our own, so that the run is the same on any standard library.
struct TRandom {
    explicit TRandom(std::uint64_t seed) : g(seed) {}
    double Uniform() { return static_cast<double>(g() >> 11) * 0x1.0p-53; }
    double Normal() {
        const double u = std::max(Uniform(), 1e-300), v = Uniform();
        return std::sqrt(-2 * std::log(u)) * std::cos(2 * M_PI * v);
    }
    int Below(int n) { return static_cast<int>(Uniform() * n); }
    std::mt19937_64 g;
};

double logistic(double x) {
    return 1 / (1 + std::exp(-x));
}

struct TQuestionTruth {
    double difficulty; // logit scale
    double prior;      // known before any practice
    double guess;
};

struct TLearnerTruth {
    double forgetting; // multiplies the speed of fading
    double learning;   // multiplies half-lives
    int minGap, maxGap;
    int sessionMin, sessionMax;
};

// Variants of the ground truth, to see that what the model does right is not fitted to one world:
// how much of its half-life a question keeps after a miss (the right answer then shown), and the
// shape of fading (exponential, or hyperbolic: fast at first, slow later).
struct TWorld {
    double missKeeps = 0.5;
    double savings = 0.5; // per earlier exposure: how much faster a missed question is learned again
    bool hyperbolic = false;
};

// One learner's real memory of every question.
class TRealMemory {
public:
    TRealMemory(const std::vector<TQuestionTruth>& q, const TLearnerTruth& l, const TWorld& w)
        : q_(q), l_(l), w_(w), learned_(q.size(), false), exposures_(q.size(), 0), halfLife_(q.size(), 0),
          last_(q.size(), 0) {}

    double KnowChance(std::size_t i, double t) const {
        if (!learned_[i]) return q_[i].prior;
        const double x = l_.forgetting * std::max(0.0, t - last_[i]) / kDay / halfLife_[i];
        return w_.hyperbolic ? 1 / (1 + x) : std::exp2(-x);
    }
    double RightChance(std::size_t i, double t) const {
        const double k = KnowChance(i, t);
        return k + (1 - k) * q_[i].guess;
    }
    // An answer with the right answer shown afterwards; true when right.
    bool Answer(std::size_t i, double t, TRandom& rnd) {
        const double k = KnowChance(i, t);
        const bool knew = rnd.Uniform() < k;
        const bool right = knew || rnd.Uniform() < q_[i].guess;
        const double fresh = l_.learning * 1.5 * std::exp(-0.5 * q_[i].difficulty);
        if (!learned_[i]) {
            halfLife_[i] = knew ? l_.learning * 40 * std::exp(-0.4 * q_[i].difficulty) : fresh;
        } else if (knew) {
            halfLife_[i] *= 1.3 + 4 * l_.learning * std::pow(1 - k, 0.6);
        } else {
            // Relearning is faster each time (savings): a miss halves the half-life, never below
            // what this many exposures give.
            halfLife_[i] = std::max(fresh * (1 + w_.savings * exposures_[i]), halfLife_[i] * w_.missKeeps);
        }
        learned_[i] = true;
        last_[i] = t;
        ++exposures_[i];
        return right;
    }

private:
    const std::vector<TQuestionTruth>& q_;
    TLearnerTruth l_;
    TWorld w_;
    std::vector<bool> learned_;
    std::vector<int> exposures_;
    std::vector<double> halfLife_, last_;
};

enum class TRegime { Sequential, Random, Smart };
const char* RegimeName(TRegime r) {
    return r == TRegime::Sequential ? "sequential (顺序练习)"
           : r == TRegime::Random   ? "random (随机练习)"
                                    : "smart (智能练习)";
}

struct TBin {
    double predicted = 0;
    int checkpoints = 0;
    int papers = 0;
    int passed = 0;
};

struct TOutcome {
    long answersToPass = -1; // -1: not within the simulated time
};

struct TSimulation {
    const TPaperLayout& layout;
    const std::vector<int>& practiceBank; // layout indices in chapter order
    const std::vector<TQuestionTruth>& truth;
    TBin bins[10];
    TBin regimeBins[3][10]; // the same, per regime
    double brierSum = 0;
    long brierPapers = 0;
    double regimeBrier[3] = {};
    long regimePapers[3] = {};
    TSimulation(const TPaperLayout& l, const std::vector<int>& bank, const std::vector<TQuestionTruth>& t,
                const TWorld& w, bool diagnose)
        : layout(l), practiceBank(bank), truth(t), world(w), byAnswer(diagnose) {}
    TWorld world;
    // With --by-answer: the forecast's chance of a right answer against the real one, per question
    // seen, by regime, by the last answer's outcome (right, wrong) and the days since it.
    bool byAnswer = false;
    static constexpr int kAgeBands = 7; // days: <1, 1-2, 2-4, 4-8, 8-16, 16-32, more
    struct TAgeCell {
        double foreseen = 0, real = 0;
        long n = 0;
        double points = 0; // forecast - real, in points of an average paper, summed over checkpoints
    };
    long checkpoints[3] = {};
    double unseenPoints[3] = {};
    TAgeCell ages[3][3][kAgeBands] = {};
    // Per regime and decile of the forecast: the pass chance from the forecast's chances taken as
    // exact (no error integrated), and from the real chances; the expected score, forecast and real.
    struct TSplit {
        double point = 0, real = 0, score = 0, realScore = 0;
        long n = 0;
    };
    TSplit splits[3][10] = {};
    static int AgeBand(double days) {
        int b = 0;
        for (double edge = 1; b < kAgeBands - 1 && days >= edge; edge *= 2)
            ++b;
        return b;
    }
    static constexpr int kPapersPerCheckpoint = 10;
    static constexpr int kMaxSessions = 400;
    static constexpr int kSessionsAfterPass = 10;

    // The real chance of passing now, and fresh papers drawn like the program draws them.
    double RealPass(const TRealMemory& m, double t) const {
        std::vector<double> p(layout.questions.size());
        for (std::size_t i = 0; i < p.size(); ++i)
            p[i] = m.RightChance(i, t);
        return PassChanceOfSlots(DrawStrata(layout, p), layout.points);
    }
    bool SitPaper(const TRealMemory& m, double t, TRandom& rnd) const {
        int right = 0;
        for (const TPaperGroup& g : layout.groups) {
            std::vector<int> pool = g.questions;
            for (int k = 0; k < g.picks; ++k) {
                const int j = k + rnd.Below(static_cast<int>(pool.size()) - k);
                std::swap(pool[static_cast<std::size_t>(k)], pool[static_cast<std::size_t>(j)]);
                if (rnd.Uniform() <
                    m.RightChance(static_cast<std::size_t>(pool[static_cast<std::size_t>(k)]), t))
                    ++right;
            }
        }
        return right * layout.points >= 90;
    }

    TOutcome Run(TRegime regime, const TLearnerTruth& lt, std::uint64_t seed) {
        TRandom rnd(seed);
        TRealMemory real(truth, lt, world);
        std::vector<TMemoryState> model(layout.questions.size());
        std::vector<bool> lastWrong(layout.questions.size(), false);
        std::vector<TRecallRecord> log; // the program's MemoryLog, as bounded
        log.reserve(kMemoryLogKept + 1);
        TOutcome out;
        double t = 1798000000; // an evening
        long answers = 0;
        std::size_t seqPos = 0;
        int afterPass = 0;
        for (int session = 0; session < kMaxSessions; ++session) {
            if (session > 0)
                t += kDay * (lt.minGap + rnd.Below(lt.maxGap - lt.minGap + 1)) + rnd.Uniform() * 3600;
            const qint64 now = static_cast<qint64>(t);
            const TPassForecast f = ForecastPass(layout, model, log, now, false);
            if (f.enough && byAnswer) {
                const TLearnerCalibration c = Calibrate(layout, model, log);
                std::vector<double> fc(model.size()), rc(model.size());
                for (std::size_t i = 0; i < model.size(); ++i) {
                    rc[i] = real.RightChance(i, t);
                    fc[i] = model[i].Seen() ? RightChance(model[i], layout.questions[i].format, now, c)
                                            : c.firstRight[layout.questions[i].format];
                }
                TSplit& sp =
                    splits[static_cast<int>(regime)][std::min(9, static_cast<int>(f.passChance * 10))];
                sp.point += PassChanceOfSlots(DrawStrata(layout, fc), layout.points);
                sp.real += PassChanceOfSlots(DrawStrata(layout, rc), layout.points);
                for (double x : DrawStrata(layout, fc))
                    sp.score += x * layout.points;
                for (double x : DrawStrata(layout, rc))
                    sp.realScore += x * layout.points;
                ++sp.n;
                // Questions by the last answer: at the checkpoints of the middle deciles only, where
                // the pass chance turns on a point or two.
                const bool middle = f.passChance >= 0.2 && f.passChance < 0.9;
                checkpoints[static_cast<int>(regime)] += middle;
                for (std::size_t i = 0; i < model.size() && middle; ++i) {
                    if (!model[i].Seen()) {
                        unseenPoints[static_cast<int>(regime)] += layout.weight[i] * (fc[i] - rc[i]);
                        continue;
                    }
                    TAgeCell& cell =
                        ages[static_cast<int>(regime)][lastWrong[i] ? (model[i].reviews == 1 ? 2 : 1) : 0]
                            [AgeBand((now - model[i].lastReview) / kDay)];
                    cell.foreseen += RightChance(model[i], layout.questions[i].format, now, c);
                    cell.real += real.RightChance(i, t);
                    cell.points += layout.weight[i] * (fc[i] - rc[i]);
                    ++cell.n;
                }
            }
            if (f.enough) {
                const int d = std::min(9, static_cast<int>(f.passChance * 10));
                TBin& b = bins[d];
                TBin& rb = regimeBins[static_cast<int>(regime)][d];
                b.predicted += f.passChance;
                rb.predicted += f.passChance;
                ++b.checkpoints;
                ++rb.checkpoints;
                for (int k = 0; k < kPapersPerCheckpoint; ++k) {
                    const bool pass = SitPaper(real, t, rnd);
                    b.papers += 1;
                    b.passed += pass;
                    rb.papers += 1;
                    rb.passed += pass;
                    brierSum += (f.passChance - pass) * (f.passChance - pass);
                    ++brierPapers;
                    regimeBrier[static_cast<int>(regime)] += (f.passChance - pass) * (f.passChance - pass);
                    ++regimePapers[static_cast<int>(regime)];
                }
            }
            if (out.answersToPass < 0 && RealPass(real, t) >= 0.9) out.answersToPass = answers;
            if (out.answersToPass >= 0 && ++afterPass > kSessionsAfterPass) break;

            const int length = lt.sessionMin + rnd.Below(lt.sessionMax - lt.sessionMin + 1);
            auto answer = [&](int q) {
                const auto i = static_cast<std::size_t>(q);
                const bool right = real.Answer(i, t, rnd);
                lastWrong[i] = !right;
                if (const auto r = RecallRecordOf(model[i], right, static_cast<qint64>(t), truth[i].guess)) {
                    if (log.size() == kMemoryLogKept) log.erase(log.begin());
                    log.push_back(*r);
                }
                model[i] = NextMemoryState(model[i], right, static_cast<qint64>(t), truth[i].guess);
                ++answers;
                t += 10 + rnd.Uniform() * 20;
            };
            if (regime == TRegime::Sequential) {
                for (int k = 0; k < length; ++k)
                    answer(practiceBank[seqPos++ % practiceBank.size()]);
            } else if (regime == TRegime::Random) {
                std::vector<int> order = practiceBank;
                for (int k = 0; k < length && k < static_cast<int>(order.size()); ++k) {
                    const int j = k + rnd.Below(static_cast<int>(order.size()) - k);
                    std::swap(order[static_cast<std::size_t>(k)], order[static_cast<std::size_t>(j)]);
                    answer(order[static_cast<std::size_t>(k)]);
                }
            } else {
                // Sets of the program's size, until the session's answers are given or nothing is due.
                for (int done = 0; done < length;) {
                    const TSmartSet set = SmartPracticeSet(layout, model, log, static_cast<qint64>(t),
                                                           std::min(50, length - done));
                    if (set.questions.empty()) break;
                    for (int q : set.questions)
                        answer(q);
                    done += static_cast<int>(set.questions.size());
                }
            }
        }
        return out;
    }
};

double median(std::vector<long> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? static_cast<double>(v[n / 2]) : (v[n / 2 - 1] + v[n / 2]) / 2.0;
}

int usage() {
    std::fprintf(stderr, "usage: bench_memory_sim [--seed N] [--learners N] [--subject 1|3] [--cartype C] "
                         "[--area A] [--bank DIR]\n"
                         "                        [--miss-keeps F] [--savings F] [--fading "
                         "exponential|hyperbolic] [--by-answer]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    std::uint64_t seed = 2027;
    int learners = 200;
    TBankScope bank{1, 1, 1};
    QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/../bin");
    TWorld variant;
    bool byAnswer = false;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == u"--by-answer") {
            byAnswer = true;
            continue;
        }
        if (i + 1 >= args.size()) return usage();
        bool ok = true;
        const QString& v = args[i + 1];
        if (args[i] == u"--seed")
            seed = v.toULongLong(&ok);
        else if (args[i] == u"--learners")
            learners = v.toInt(&ok);
        else if (args[i] == u"--subject")
            bank.subject = v.toInt(&ok);
        else if (args[i] == u"--cartype")
            bank.carType = v.toInt(&ok);
        else if (args[i] == u"--area")
            bank.area = v.toInt(&ok);
        else if (args[i] == u"--bank")
            folder = v;
        else if (args[i] == u"--miss-keeps")
            variant.missKeeps = v.toDouble(&ok);
        else if (args[i] == u"--savings")
            variant.savings = v.toDouble(&ok);
        else if (args[i] == u"--fading")
            variant.hyperbolic = v == u"hyperbolic", ok = variant.hyperbolic || v == u"exponential";
        else
            return usage();
        if (!ok || learners < 1) return usage();
        ++i;
    }

    const QDir dir(folder);
    SetDeploymentForTests(ReadDeploymentSettings(dir.filePath(QStringLiteral("Deployment.ini"))));
    TLocalConnection conn;
    std::vector<int> practiceBank;
    TPaperLayout layout;
    try {
        conn.Open(dir.filePath(QStringLiteral("DriveDB.mdb")), Deployment().databasePassword);
        layout = ReadPaperLayout(conn, bank);
        std::unordered_map<int, int> at;
        for (std::size_t i = 0; i < layout.questions.size(); ++i)
            at.emplace(layout.questions[i].subID, static_cast<int>(i));
        TLocalQuery q;
        q.SQL = QStringLiteral("select SubID from (") + PracticeSetSql(bank, QStringLiteral(" "), 1) + u')';
        q.Open(conn);
        for (; !q.Eof(); q.Next())
            if (const auto i = at.find(q.FieldAt(0).AsInteger()); i != at.end())
                practiceBank.push_back(i->second);
        practiceBank.erase(std::unique(practiceBank.begin(), practiceBank.end()), practiceBank.end());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "cannot read the bank in %s: %s\n", qPrintable(folder), e.what());
        return 1;
    }
    if (layout.PickCount() == 0 || practiceBank.empty()) {
        std::fprintf(stderr, "the bank %d/%d/%d has no paper to draw\n", bank.subject, bank.carType,
                     bank.area);
        return 1;
    }

    TRandom world(seed);
    std::vector<TQuestionTruth> truth(layout.questions.size());
    for (std::size_t i = 0; i < truth.size(); ++i) {
        const double d = world.Normal();
        truth[i] = {d, logistic(-1.3 - d), GuessChance(layout.questions[i].format)};
    }
    std::printf("bank %d/%d/%d: %zu questions (%zu practised in order), %d on a paper of %d points each; "
                "seed %llu, %d learners\n",
                bank.subject, bank.carType, bank.area, layout.questions.size(), practiceBank.size(),
                layout.PickCount(), layout.points, static_cast<unsigned long long>(seed), learners);

    TSimulation sim(layout, practiceBank, truth, variant, byAnswer);
    const TRegime regimes[] = {TRegime::Sequential, TRegime::Random, TRegime::Smart};
    std::vector<long> needed[3];
    int stuck[3] = {};
    for (int l = 0; l < learners; ++l) {
        TRandom who(seed * 1000003 + static_cast<std::uint64_t>(l));
        TLearnerTruth lt;
        lt.forgetting = std::exp(0.35 * who.Normal());
        lt.learning = std::exp(0.3 * who.Normal());
        lt.minGap = 1;
        lt.maxGap = 1 + who.Below(3);
        lt.sessionMin = 40 + who.Below(40);
        lt.sessionMax = lt.sessionMin + 40;
        for (int r = 0; r < 3; ++r) {
            const TOutcome o = sim.Run(regimes[r], lt, seed * 7919 + static_cast<std::uint64_t>(l) * 3 + r);
            if (o.answersToPass >= 0)
                needed[r].push_back(o.answersToPass);
            else
                ++stuck[r];
        }
    }

    std::printf("\nanswers until the real pass rate on fresh papers reaches 90 %% (median over learners):\n");
    for (int r = 0; r < 3; ++r)
        std::printf("  %-24s %8.0f   (%zu reached, %d not within %d sessions)\n", RegimeName(regimes[r]),
                    median(needed[r]), needed[r].size(), stuck[r], TSimulation::kMaxSessions);
    const double seqMedian = median(needed[0]), smartMedian = median(needed[2]);
    // Per learner too: the same learner under both regimes.
    std::printf("  smart against sequential: %.1f %% fewer answers (medians)\n",
                seqMedian > 0 ? 100 * (1 - smartMedian / seqMedian) : 0.0);

    std::printf("\ncalibration of 预测通过率 (checkpoints before each session, %d fresh papers each):\n",
                TSimulation::kPapersPerCheckpoint);
    std::printf("  decile    checkpoints  predicted  real   difference\n");
    double worst = 0;
    for (int d = 0; d < 10; ++d) {
        const TBin& b = sim.bins[d];
        if (b.checkpoints == 0) {
            std::printf("  %3d-%3d%%  %11d          -      -\n", d * 10, d * 10 + 10, 0);
            continue;
        }
        const double pred = 100 * b.predicted / b.checkpoints, real = 100.0 * b.passed / b.papers;
        worst = std::max(worst, std::abs(pred - real));
        std::printf("  %3d-%3d%%  %11d  %8.1f%%  %5.1f%%  %+6.1f\n", d * 10, d * 10 + 10, b.checkpoints, pred,
                    real, pred - real);
    }
    std::printf("  largest difference %.1f points; Brier score %.4f over %ld papers\n", worst,
                sim.brierPapers ? sim.brierSum / sim.brierPapers : 0.0, sim.brierPapers);
    std::printf("  by regime, predicted - real per decile (points; - where fewer than 100 checkpoints), "
                "Brier score:\n");
    // A learner keeps to one regime: the target holds for each.
    double worstOfRegimes = 0;
    for (int r = 0; r < 3; ++r) {
        std::printf("  %-24s", RegimeName(regimes[r]));
        for (const TBin& b : sim.regimeBins[r]) {
            if (b.checkpoints < 100) {
                std::printf("      -");
                continue;
            }
            const double off = 100 * b.predicted / b.checkpoints - 100.0 * b.passed / b.papers;
            worstOfRegimes = std::max(worstOfRegimes, std::abs(off));
            std::printf(" %+6.1f", off);
        }
        std::printf("   %.4f\n", sim.regimePapers[r] ? sim.regimeBrier[r] / sim.regimePapers[r] : 0.0);
    }
    if (byAnswer) {
        std::printf(
            "\nforecast / real chance of a right answer per question seen, by the last answer and "
            "the days since it (<1, 1-2, 2-4, 4-8, 8-16, 16-32, more)\n"
            "at the checkpoints forecast 20-90 %%; then forecast - real in points of an average paper:\n");
        for (int r = 0; r < 3; ++r)
            for (int wrong = 0; wrong < 3; ++wrong) {
                std::printf("  %-24s %-6s", RegimeName(regimes[r]),
                            wrong == 0   ? "right"
                            : wrong == 1 ? "wrong"
                                         : "first wrong");
                for (const auto& cell : sim.ages[r][wrong])
                    if (cell.n < 1000)
                        std::printf("                -");
                    else
                        std::printf("  %.2f/%.2f%+5.2f", cell.foreseen / cell.n, cell.real / cell.n,
                                    cell.points / std::max(1L, sim.checkpoints[r]));
                std::printf("\n");
            }
        for (int r = 0; r < 3; ++r)
            std::printf("  %-24s never answered: %+5.2f points a paper\n", RegimeName(regimes[r]),
                        sim.unseenPoints[r] / std::max(1L, sim.checkpoints[r]));
        std::printf(
            "per decile of the forecast: pass chance from its chances as exact / from the real chances; "
            "expected score forecast - real:\n");
        for (int r = 0; r < 3; ++r) {
            std::printf("  %-24s", RegimeName(regimes[r]));
            for (const auto& sp : sim.splits[r])
                if (sp.n < 100)
                    std::printf("               -");
                else
                    std::printf("  %3.0f/%3.0f %+4.1f", 100 * sp.point / sp.n, 100 * sp.real / sp.n,
                                (sp.score - sp.realScore) / sp.n);
            std::printf("\n");
        }
    }
    const bool ok = seqMedian > 0 && smartMedian <= 0.7 * seqMedian && worst <= 5 && worstOfRegimes <= 5;
    std::printf("\ntargets (smart at least 30 %% fewer answers, every decile within 5 points, pooled and per "
                "regime; largest per regime %.1f): %s\n",
                worstOfRegimes, ok ? "met" : "NOT met");
    return 0;
}
