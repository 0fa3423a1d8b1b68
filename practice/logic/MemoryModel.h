#pragma once
// How well the learner remembers one question: a three-component memory state (difficulty,
// stability, retrievability). Stability is the number of days after which recall has fallen to
// 90 %; retrievability is the recall expected now, falling along a power curve; difficulty (1 to 10)
// says how hard the question is for this learner and slows the growth of stability. Every answer
// moves the state: a question recalled gains stability, the more the lower its recall had fallen;
// a question not recalled (answered wrongly, or rightly after the right answer was shown) loses it.
// Plain arithmetic, no database: the learner's table is written by MemoryRecord.h.
#include <QtGlobal>
#include <optional>

// The chance of hitting the right answer without knowing it: judgement 1/2, single choice 1/4,
// multiple choice one of the 11 combinations of two or more letters.
double GuessChance(int subFormatID);

struct TMemoryState {
    double difficulty = 0; // 1 (easy) to 10 (hard)
    double stability = 0;  // days until recall falls to 90 %
    qint64 lastReview = 0; // seconds since the epoch
    int reviews = 0;
    int lapses = 0;          // answers not recalled after the first
    bool firstKnown = false; // the first answer ever was right
    // The model's own record of how it foresaw later answers: the foreseen chance of a right
    // answer summed over them, and how many were right. It corrects the learner's forecasts.
    double foreseenSum = 0;
    int laterReviews = 0;
    int laterKnown = 0;
    bool Seen() const { return reviews > 0; }
    bool operator==(const TMemoryState&) const = default;
};

// What the model foresaw for a later answer (one to a question answered before) and what came of
// it: the learner's answer log (table MemoryLog), on which the learner's own correction of the
// model is fitted.
struct TRecallRecord {
    double recall = 0; // the model's recall just before the answer
    double guess = 0.25;
    bool known = false;
    double stability = 0; // days, before the answer
    double elapsed = 0;   // days since the answer before
    bool operator==(const TRecallRecord&) const = default;
};
// The record of an answer given `now` to a question in state `before`; nothing for a first answer
// or one within the hour of the answer before.
std::optional<TRecallRecord> RecallRecordOf(const TMemoryState& before, bool known, qint64 now, double guess);

// Recall expected `now` (1 right after an answer, 0.9 after `stability` days); 0 for a question never
// answered. A clock set back counts as no time passed.
double Retrievability(const TMemoryState& s, qint64 now);
// The state after an answer given `now`: `known` when right without the right answer shown.
// `guess` is the question's GuessChance, used only for the forecast record.
TMemoryState NextMemoryState(TMemoryState s, bool known, qint64 now, double guess);
// When recall falls to `recall` (90 % after `stability` days).
qint64 DueAt(const TMemoryState& s, double recall = 0.9);
