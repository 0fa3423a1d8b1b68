// The menu on the main window: the question modes switch to the question page with their path bar
// and options; a mode that loads nothing leaves the page where it was.
#include "Deployment.h"
#include "LearnerRecord.h"
#include "MessageBox.h"
#include "PracticeFixture.h"
#include "ProgramFolder.h"
#include "TestFiles.h"
#include "uDataModule.h"
#include "uExamFlow.h"
#include "uMain.h"
#include "uPathBar.h"
#include "uQuestionPage.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <gtest/gtest.h>

namespace {

class Navigation : public ::testing::Test {
protected:
    void SetUp() override {
        qputenv("TMPDIR", QFile::encodeName(temp.path()));
        SetProgramFolderOverride(bank.folder());
        // 小车类 in GBK.
        testfiles::WriteConfigureIni(
            bank.folder(), "[DriverInfo]\r\nSubSubID=1\r\nSubCarTypeID=1\r\nSubAreaID=1\r\nSubCarTypeName="
                           "\xD0\xA1\xB3\xB5\xC0\xE0\r\n");
        bank.Chapter(1);
        bank.AddMixed(1, 5, 1);
        dm = bank.OpenDataModule();
        frm = std::make_unique<TfrmMain>();
        frm->show();
    }
    void TearDown() override {
        frm.reset();
        SetProgramFolderOverride(QString());
    }
    TQuestionPage& page() { return *frm->questionPage; }

    QTemporaryDir temp;
    RecordingBoxes boxes{BoxAnswer::Yes};
    FixtureBank bank;
    std::unique_ptr<TdmMain> dm;
    std::unique_ptr<TfrmMain> frm;
};

TEST_F(Navigation, QuestionModesShowThePageWithTheirTitles) {
    frm->tb1d->click();
    EXPECT_EQ(frm->pcMain->currentWidget(), frm->tsSubList);
    EXPECT_EQ(page().SubMode, QStringLiteral("随机练习"));
    EXPECT_EQ(page().pbMainPath->Items(),
              (QStringList{QStringLiteral("【小车类】"), QStringLiteral("随机练习（共计5题）")}));
    EXPECT_FALSE(frm->tb1d->isTransparent());
    EXPECT_TRUE(frm->tb1e->isTransparent());

    frm->tb1c->click();
    EXPECT_EQ(page().SubMode, QStringLiteral("顺序练习"));
    EXPECT_EQ(page().pbMainPath->Items().value(1), QStringLiteral("顺序练习（共计5题）"));
    EXPECT_TRUE(boxes.boxes().empty()) << "nothing saved yet: no resume question";

    // The exam hides the options; the next menu click brings them back.
    bank.Exec(QStringLiteral("update ExamInfo set JudgeCount=2, OneCount=2, MoreCount=1"));
    frm->tb1g->click();
    EXPECT_EQ(page().SubMode, QStringLiteral("模拟考试"));
    EXPECT_EQ(frm->pcMain->currentWidget(), frm->tsSubList);
    EXPECT_EQ(page().pbMainPath->Items().value(1), QStringLiteral("模拟考试（共计100题）"));
    EXPECT_TRUE(page().cbToNextSub->isHidden());
    EXPECT_FALSE(page().cbSoundHint->isChecked());
    EXPECT_TRUE(page().lblSubResultMark->isHidden());
    frm->tb1e->click();
    EXPECT_EQ(frm->pcMain->currentWidget(), frm->tsMainPage);
    EXPECT_FALSE(page().cbToNextSub->isHidden());
    EXPECT_TRUE(page().cbToNextSub->isChecked());
    EXPECT_TRUE(page().cbSoundHint->isChecked());
    EXPECT_EQ(page().SubMode, QStringLiteral("模拟考试")) << "kept on pages that are no question mode";

    frm->tb1b->click();
    EXPECT_EQ(page().SubMode, QStringLiteral("章节练习"));
    EXPECT_EQ(frm->pcMain->currentWidget(), frm->tsList);
    frm->tb1j->click();
    EXPECT_EQ(frm->pcMain->currentWidget(), frm->tsKeyboardSet);
}

// Every button by its padded caption: its page, and it alone drawn selected.
TEST_F(Navigation, EachButtonShowsItsPageAndAloneIsSelected) {
    const struct {
        TMenuButton* button;
        QWidget* page;
    } cases[] = {
        {frm->tb1d, frm->tsSubList}, {frm->tb1a, frm->tsSelectCarType}, {frm->tb1b, frm->tsList},
        {frm->tb1c, frm->tsSubList}, {frm->tb1g, frm->tsSubList},       {frm->tb1j, frm->tsKeyboardSet},
        {frm->tb2a, frm->tsList},    {frm->tb2b, frm->tsList},          {frm->tb2c, nullptr},
        {frm->tb2d, nullptr},        {frm->tb2e, frm->tsSubList},       {frm->tb1e, frm->tsMainPage},
    };
    for (const auto& c : cases) {
        c.button->click();
        // The book and the history pages are made on their first open.
        QWidget* page = c.page ? c.page : c.button == frm->tb2c ? frm->tsBook : frm->tsHistory;
        const std::string name = c.button->objectName().toStdString();
        ASSERT_NE(page, nullptr) << name;
        EXPECT_EQ(frm->pcMain->currentWidget(), page) << name;
        for (TMenuButton* b : frm->MenuButtons())
            EXPECT_EQ(b->isTransparent(), b != c.button)
                << name << " clicked, " << b->objectName().toStdString();
    }
}

TEST_F(Navigation, AnEmptyBankLeavesThePreviousPage) {
    bank.Exec(QStringLiteral("update Sub set IsSurplus=1"));
    frm->tb1d->click();
    EXPECT_EQ(frm->pcMain->currentWidget(), frm->tsMainPage);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, QStringLiteral("没有相关试题，请重新选择！"));
    // The mock exam alike, for a bank with nothing left to draw and for one without shares.
    for (const char* breakIt : {"update Sub set IsSurplus=1", "delete from ExamInfo"}) {
        bank.Exec(QString::fromLatin1(breakIt));
        boxes.clear();
        frm->tb1g->click();
        EXPECT_EQ(frm->pcMain->currentWidget(), frm->tsMainPage) << breakIt;
        ASSERT_EQ(boxes.boxes().size(), 1u) << breakIt;
        EXPECT_EQ(boxes.boxes()[0].text, QStringLiteral("没有相关试题，请重新选择！")) << breakIt;
        EXPECT_NE(page().ExamState(), TExamState::Running) << breakIt;
    }
}

// A paper left through any other menu entry is dropped: its clock stops and nothing is handed in
// behind the learner's back, however long they stay away.
TEST_F(Navigation, LeavingARunningExamDropsItsPaperUnscored) {
    bank.Exec(QStringLiteral("update ExamInfo set JudgeCount=2, OneCount=2, MoreCount=1"));
    const DeploymentSettings shipped = Deployment();
    DeploymentSettings oneMinute = shipped;
    oneMinute.examMinutesSubject1 = 1;
    SetDeploymentForTests(oneMinute);
    std::int64_t now = 1000;
    frm->examFlow->NowMs = [&now] { return now; };
    for (TMenuButton* other : frm->MenuButtons()) {
        if (other == frm->tb1g) continue;
        const std::string name = other->objectName().toStdString();
        frm->tb1g->click();
        ASSERT_EQ(page().ExamState(), TExamState::Running) << name;
        ASSERT_TRUE(frm->examFlow->Clock().Running()) << name;
        other->click();
        EXPECT_NE(page().ExamState(), TExamState::Running) << name;
        EXPECT_FALSE(frm->examFlow->Clock().Running()) << name;
        now += 120 * 1000;
        frm->examFlow->ClockTick();
    }
    EXPECT_TRUE(ReadExamRecords(dm->adocLocal, 1).empty());
    SetDeploymentForTests(shipped);
}

} // namespace
