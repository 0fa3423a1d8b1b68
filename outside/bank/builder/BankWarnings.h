#pragma once
// Content warnings: what builds, but would mislead a learner. Options are shuffled in exams, so an
// explanation that names an option by its letter points at the wrong option; two questions whose
// stems are nearly the same ask one fact twice.
#include "BankSource.h"

#include <QString>
#include <functional>
#include <vector>

// The option letters an explanation names ("C、D说反了", "选项B", "A正确"), in order of appearance;
// letters in other roles (ABS, C1, P挡, "D为前进挡") are not counted.
QString OptionLettersNamed(const QString& explanation);

// Similarity of two question texts, 0..1 (Dice coefficient of character pairs, after dropping
// punctuation, blanks and the "如图所示" lead-in).
double QuestionTextSimilarity(const QString& a, const QString& b);
constexpr double kNearDuplicateSimilarity = 0.75;

// One warning for each choice question whose explanation names option letters, and one for each
// pair of questions whose stems, or stems with their options, are nearly the same. Two questions
// showing different pictures are never a pair, nor two choice questions with different right answers,
// nor two questions no learner meets together (their chapters serve the banks of different vehicle
// classes, such as the truck and the bus chapters).
// Each is handed to `warn` as it is found, in the order of the list below.
void ContentWarnings(const BankModel& model, const std::function<void(BankError&&)>& warn);
std::vector<BankError> ContentWarnings(const BankModel& model);
