#pragma once
// Scoring a handed-in paper and the verdict the result window shows.
#include "FieldCipher.h"

#include <QString>
#include <cstddef>

inline constexpr int kExamPassMark = 90;

// Points for a number of right answers: two per answer in subject four (3), one otherwise.
int ExamPoints(int rightAnswers, int subject);
bool ExamPassed(int score);

// A question counts when it was answered and the answer equals the decoded right answer.
bool ExamAnswerRight(const QString& myAnswer, const QString& storedAnswer);

// Score of a question set numbered 1..N (element 0 holds no question and is skipped).
template <class SubList> int ExamScoreOf(const SubList& subs, int subject) {
    int right = 0;
    for (std::size_t i = 1; i < subs.size(); ++i) {
        if (ExamAnswerRight(subs[i].MyAnswer, subs[i].SubAnswer)) ++right;
    }
    return ExamPoints(right, subject);
}

// What the result window says about a score.
struct TExamVerdict {
    QString Picture; // CoreMediaPack picture name
    QString ScoreText;
    QString Verdict;
    QString Wish;
};
TExamVerdict ExamVerdict(int score);
