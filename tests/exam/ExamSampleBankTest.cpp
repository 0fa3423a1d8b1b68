// Papers drawn from the shipped sample bank: every vehicle class gives a full paper in each
// subject, judgement first, then single choice, then multiple choice, each by chapter.
#include "BoxReport.h"
#include "Deployment.h"
#include "ExamSetTarget.h"
#include "QuestionSet.h"
#include "Random.h"
#include "uDataModule.h"
#include "uProc.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <tuple>

namespace {

TEST(ExamSampleBank, EveryClassGivesAFullOrderedPaperInBothSubjects) {
    if (SampleBankPath().isEmpty()) GTEST_SKIP() << "the sample bank is not built";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(CopySampleBank(dir.path()));
    SetDeploymentForTests(ReadDeploymentSettings(QStringLiteral(KV_DEPLOYMENT_INI)));
    RecordingBoxes boxes;
    TdmMain dm(dir.path());
    ASSERT_TRUE(dm.adocLocal.Connected());
    SeedProgramRandom(4736u);

    struct Bank {
        int subject, questions;
    };
    for (const Bank bank : {Bank{1, 100}, Bank{3, 50}}) {
        for (int carType = 1; carType <= 3; ++carType) {
            TDriverInfo.SubSubID = bank.subject;
            TDriverInfo.SubCarTypeID = carType;
            TDriverInfo.SubAreaID = 1; // the shipped selection
            // Several papers in a row, so that resets between papers are exercised too.
            for (int round = 0; round < 5; ++round) {
                TExamSetTarget t;
                const std::string name =
                    "subject " + std::to_string(bank.subject) + ", class " + std::to_string(carType);
                ASSERT_TRUE(BuildExamPaper(t)) << name;
                ASSERT_EQ(t.QuestionCount(), bank.questions) << name;
                for (std::size_t i = 2; i < t.subs.size(); ++i) {
                    const TSub& a = t.subs[i - 1];
                    const TSub& b = t.subs[i];
                    EXPECT_LE(std::tie(a.SubFormatID, a.ChapterID), std::tie(b.SubFormatID, b.ChapterID))
                        << name << ", questions " << i - 1 << " and " << i;
                }
                for (std::size_t i = 1; i < t.subs.size(); ++i) {
                    EXPECT_GE(t.subs[i].SubFormatID, 1) << name;
                    EXPECT_LE(t.subs[i].SubFormatID, 3) << name;
                    EXPECT_FALSE(t.subs[i].RightAnswer().isEmpty()) << name << ", question " << i;
                }
            }
        }
    }
    EXPECT_TRUE(boxes.boxes().empty());
}

} // namespace
