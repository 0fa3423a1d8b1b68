#pragma once
// Paper targets and the shipped sample bank, shared by the exam tests and benchmarks.
#include "ExamPaper.h"
#include "QuestionSet.h"

#include <QString>

// Loads a drawn paper as the question page does (options of choice questions shuffled) and keeps
// it in `subs`; a dropped paper leaves an empty set.
class TExamSetTarget : public TExamPaperTarget {
public:
    void LoadQuestionSet(TLocalQuery& q) override;
    int QuestionCount() const override { return ::QuestionCount(subs); }
    void BeginQuestionSet() override {}
    void DropExamPaper() override { subs = TSubs(1); }
    TSubs subs{1};
};

// The sample bank the build puts in the program folder (build/bin/DriveDB.mdb), seen from a
// binary in build/tests; empty when it has not been built.
QString SampleBankPath();
// Copies the sample bank into `folder` as DriveDB.mdb, so a test may change it; false when there
// is no sample bank or the copy failed.
bool CopySampleBank(const QString& folder);
