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
//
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

// One learner's real memory of every question.
class TRealMemory {
public:
    TRealMemory(const std::vector<TQuestionTruth>& q, const TLearnerTruth& l)
        : q_(q), l_(l), learned_(q.size(), false), exposures_(q.size(), 0), halfLife_(q.size(), 0),
          last_(q.size(), 0) {}

    double KnowChance(std::size_t i, double t) const {
        if (!learned_[i]) return q_[i].prior;
        return std::exp2(-l_.forgetting * std::max(0.0, t - last_[i]) / kDay / halfLife_[i]);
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
            halfLife_[i] = std::max(fresh * (1 + 0.5 * exposures_[i]), halfLife_[i] * 0.5);
        }
        learned_[i] = true;
        last_[i] = t;
        ++exposures_[i];
        return right;
    }

private:
    const std::vector<TQuestionTruth>& q_;
    TLearnerTruth l_;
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
        TRealMemory real(truth, lt);
        std::vector<TMemoryState> model(layout.questions.size());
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
                         "[--area A] [--bank DIR]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    std::uint64_t seed = 2027;
    int learners = 200;
    TBankScope bank{1, 1, 1};
    QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/../bin");
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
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

    TSimulation sim{layout, practiceBank, truth, {}, 0, 0};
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
    const bool ok = seqMedian > 0 && smartMedian <= 0.7 * seqMedian && worst <= 5 && worstOfRegimes <= 5;
    std::printf("\ntargets (smart at least 30 %% fewer answers, every decile within 5 points, pooled and per "
                "regime; largest per regime %.1f): %s\n",
                worstOfRegimes, ok ? "met" : "NOT met");
    return 0;
}
