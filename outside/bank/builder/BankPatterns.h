#pragma once
// What a learner who knows nothing scores by the keys' patterns alone. Options are shuffled only in
// mock exams, so in practice a bank whose keys lean to 对, to one letter, to the longest option or to
// one set of letters teaches the lean instead of the rules. Each figure is the best of a few
// knowledge-free strategies per question format, on one class's paper weighted by its counts.
#include "BankSource.h"

#include <QString>
#include <vector>

// The best strategy for one question format of a paper.
struct PatternFormat {
    int format = 0;        // 1 judgement, 2 single choice, 3 multiple choice
    int perPaper = 0;      // questions of this format a paper draws
    QString strategy;      // "always 对", "always B", "the longest option", "always ABC", ...
    double hitRate = 0;    // expected share of right answers, 0..1
    double chance = 0;     // blind chance: 1/2, 1/4 or 1/11
    double gainPoints = 0; // (hitRate - chance) over the format's questions, in points of 100
};

// One paper: a subject, a vehicle class and an area, as the mock exam draws it.
struct PatternFigure {
    int subject = 0;
    int carType = 0;
    int area = 0;
    int paperSize = 0; // questions per paper; a paper is worth 100 points
    SourcePlace at;    // the class's first exam row
    std::vector<PatternFormat> formats;

    double ChancePoints() const;
    double GainPoints() const; // the gain of the best strategy of every format together
};

// At most this many points of 100 may be gained over blind chance by patterns.
constexpr double kPatternGainLimit = 5.0;

// The figures of every subject and class that has class rows, for every area that has area rows of
// the subject (or, when it has none, an area without extra parts). A part draws evenly from its
// chapter's non-surplus questions of its format: exclusions only rotate the draw.
std::vector<PatternFigure> KnowledgeFreeFigures(const BankModel& model);

// "subject 1, class 1, area 1: 35.1 of 100 by patterns against 33.0 by blind chance (+2.1): ..."
QString DescribePatternFigure(const PatternFigure& figure);

// One warning for each figure whose gain passes kPatternGainLimit, at its class's first exam row.
std::vector<BankError> PatternWarnings(const std::vector<PatternFigure>& figures);
