#pragma once
// Validation of a parsed bank: every invariant the program's queries rely on.
#include "BankSource.h"

#include <QStringList>
#include <array>
#include <map>

// Questions per chapter and format (index 0..2 for formats 1..3).
struct ChapterCounts {
    std::array<int, 3> all{}; // every question, surplus ones included (the fact counts)
};

// Counts the questions of each chapter and format, surplus questions included.
std::map<int, ChapterCounts> CountQuestions(const BankModel& model);

// Checks the model; appends errors, and notes for what is merely unusual or was not checked.
void CheckBank(const BankModel& model, const BankBuildOptions& options, std::vector<BankError>& errors,
               QStringList& notes);
