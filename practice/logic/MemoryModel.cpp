#include "MemoryModel.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kDay = 86400.0;
constexpr double kMinStability = 0.05; // about an hour
constexpr double kMaxStability = 36500;
constexpr qint64 kSameSitting = 3600;

// The first answer: a question recalled at once is easier and lasts longer.
constexpr double kFirstStabilityKnown = 2.0;
constexpr double kFirstStabilityNotKnown = 0.3;
constexpr double kFirstDifficultyKnown = 4.0;
constexpr double kFirstDifficultyNotKnown = 6.5;

// Growth on recall: S' = S (1 + e^a (11 - D) S^-b (e^(c (1 - R)) - 1)).
constexpr double kGrowthA = 1.5;
constexpr double kGrowthB = 0.2;
constexpr double kGrowthC = 1.1;
// After a lapse: S' = f D^-g ((S + 1)^h - 1) e^(k (1 - R)), never above the stability before.
constexpr double kLapseF = 1.6;
constexpr double kLapseG = 0.2;
constexpr double kLapseH = 0.35;
constexpr double kLapseK = 1.0;
// Difficulty: a step per answer, drawn back a little towards the start of a known question.
constexpr double kDifficultyDownKnown = 0.5;
constexpr double kDifficultyUpNotKnown = 1.2;
constexpr double kDifficultyReversion = 0.05;

// A review within the same sitting finds recall near 1, where growth on recall gives nothing; what it
// adds is short-term: S' = S e^a S^-b, the more the shorter S, nothing once S reaches e^(a/b) days
// (about 2.7: beyond a day or two, seeing the answer again at once adds nothing lasting).
constexpr double kSameDayA = 0.5;
constexpr double kSameDayB = 0.5;

double relearnedSameDay(double stability) {
    stability = std::max(stability, kMinStability);
    return std::max(stability, stability * std::exp(kSameDayA) * std::pow(stability, -kSameDayB));
}

double elapsedDays(const TMemoryState& s, qint64 now) {
    return std::max<qint64>(0, now - s.lastReview) / kDay;
}

} // namespace

double GuessChance(int subFormatID) {
    switch (subFormatID) {
    case 1:
        return 1.0 / 2;
    case 3:
        return 1.0 / 11;
    default:
        return 1.0 / 4;
    }
}

double Retrievability(const TMemoryState& s, qint64 now) {
    if (!s.Seen() || s.stability <= 0) return 0;
    return 1.0 / (1.0 + elapsedDays(s, now) / (9.0 * s.stability));
}

TMemoryState NextMemoryState(TMemoryState s, bool known, qint64 now, double guess) {
    guess = std::clamp(guess, 0.0, 0.99);
    if (!s.Seen()) {
        // A right first answer may be a lucky guess: it counts as recalled only as far as it
        // is more likely than a guess.
        const double w = known ? 1 - guess : 0;
        s.difficulty = w * kFirstDifficultyKnown + (1 - w) * kFirstDifficultyNotKnown;
        s.stability = w * kFirstStabilityKnown + (1 - w) * kFirstStabilityNotKnown;
        s.firstKnown = known;
        s.reviews = 1;
        s.lastReview = now;
        return s;
    }
    const double r = Retrievability(s, now);
    s.foreseenSum += guess + (1 - guess) * r;
    ++s.laterReviews;
    // How likely the answer was really recalled: a wrong one never; a right one unless guessed.
    const double w = known ? r / (r + (1 - r) * guess) : 0;
    const double grown =
        s.stability * (1 + std::exp(kGrowthA) * (11 - s.difficulty) * std::pow(s.stability, -kGrowthB) *
                               (std::exp(kGrowthC * (1 - r)) - 1));
    // A miss is always followed by the right answer shown: the learner relearns the question in the
    // same sitting, so the post-lapse stability takes that same-day step as well.
    const double lapsed = std::min(s.stability, relearnedSameDay(kLapseF * std::pow(s.difficulty, -kLapseG) *
                                                                 (std::pow(s.stability + 1, kLapseH) - 1) *
                                                                 std::exp(kLapseK * (1 - r))));
    s.stability = w * grown + (1 - w) * lapsed;
    s.difficulty += -w * kDifficultyDownKnown + (1 - w) * kDifficultyUpNotKnown;
    if (known)
        ++s.laterKnown;
    else
        ++s.lapses;
    s.difficulty += kDifficultyReversion * (kFirstDifficultyKnown - s.difficulty);
    s.difficulty = std::clamp(s.difficulty, 1.0, 10.0);
    s.stability = std::clamp(s.stability, kMinStability, kMaxStability);
    ++s.reviews;
    // A clock set back keeps the later time: the state never moves into the past.
    s.lastReview = std::max(s.lastReview, now);
    return s;
}

std::optional<TRecallRecord> RecallRecordOf(const TMemoryState& before, bool known, qint64 now,
                                            double guess) {
    // An answer within the hour of the one before (the same sitting) says nothing of forgetting.
    if (!before.Seen() || now - before.lastReview < kSameSitting) return std::nullopt;
    return TRecallRecord{Retrievability(before, now), guess, known, before.stability,
                         elapsedDays(before, now)};
}

qint64 DueAt(const TMemoryState& s, double recall) {
    recall = std::clamp(recall, 0.01, 0.999);
    return s.lastReview + static_cast<qint64>(std::llround(9 * s.stability * (1 / recall - 1) * kDay));
}
