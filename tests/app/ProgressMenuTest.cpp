// The tray menu's 学习进度 items in the main window: a backup, a restore that brings it back, and
// 重新开始 with and without a backup first.
#include "ProgressMenu.h"
#include "LearnerRecord.h"
#include "MessageBox.h"
#include "PracticeFixture.h"
#include "ProgramFolder.h"
#include "TestFiles.h"
#include "uMain.h"

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QTabWidget>
#include <QTemporaryDir>
#include <deque>
#include <gtest/gtest.h>

namespace {

class ProgressMenu : public ProgramFolderTest {
protected:
    void SetUp() override {
        ProgramFolderTest::SetUp();
        bank.Chapter(1);
        bank.AddMixed(1, 6, 100);
        dm = bank.OpenDataModule();
        frm = std::make_unique<TfrmMain>();
        frm->show();
        SetMessageBoxSeam([this](const ShownBox& b) {
            boxes.push_back(b);
            if (b.icon != BoxIcon::Question || answers.empty()) return BoxAnswer::Ok;
            const BoxAnswer a = answers.front();
            answers.pop_front();
            return a;
        });
        SetProgressFileChooserForTests([this](bool) { return chosen; });
    }
    void TearDown() override {
        SetProgressFileChooserForTests(nullptr);
        ClearMessageBoxSeam();
        frm.reset();
        dm.reset();
        ProgramFolderTest::TearDown();
    }
    void Trigger(const char* name) {
        QAction* a = frm->pmIcon->findChild<QAction*>(QLatin1String(name));
        ASSERT_NE(a, nullptr) << name;
        a->trigger();
    }
    int InBook() {
        TLocalQuery q;
        q.SQL = QStringLiteral("select count(*) as n from SubRecord where Book in (1, 2)");
        q.Open(dm->adocLocal);
        return q.FieldByName(QStringLiteral("n")).AsInteger();
    }
    void Wrong(int subID) {
        ASSERT_TRUE(RecordAnswer(dm->adocLocal, subID, false, TAnswerPlace::Practice,
                                 QDateTime::currentDateTime(), {}));
    }
    QString LastBox() const { return boxes.empty() ? QString() : boxes.back().text; }

    std::unique_ptr<TdmMain> dm;
    std::unique_ptr<TfrmMain> frm;
    std::vector<ShownBox> boxes;
    std::deque<BoxAnswer> answers;
    QString chosen;
};

TEST_F(ProgressMenu, BackUpRestoreAndStartAgain) {
    Wrong(100);
    Wrong(101);
    chosen = temp.filePath(QStringLiteral("进度.karvello"));
    Trigger("miBackup");
    EXPECT_TRUE(LastBox().startsWith(QStringLiteral("学习进度已备份到"))) << LastBox().toStdString();

    Wrong(102);
    ASSERT_EQ(InBook(), 3);
    frm->pcMain->setCurrentWidget(frm->tsList);
    answers = {BoxAnswer::Yes};
    Trigger("miRestore");
    EXPECT_EQ(LastBox(), QStringLiteral("学习进度已恢复：错题 0 道，考试记录 0 次。"));
    EXPECT_EQ(InBook(), 2);
    EXPECT_EQ(frm->pcMain->currentWidget(), frm->tsMainPage)
        << "the window shows the restored progress afresh";

    // 重新开始 asking for a backup whose dialog is cancelled: nothing is cleared.
    chosen.clear();
    answers = {BoxAnswer::Yes, BoxAnswer::Yes};
    Trigger("miStartAgain");
    EXPECT_EQ(InBook(), 2);
    // Without a backup: the bank starts afresh.
    answers = {BoxAnswer::Yes, BoxAnswer::No};
    Trigger("miStartAgain");
    EXPECT_EQ(LastBox(), QStringLiteral("当前题库的错题本、顺序练习进度和考试记录已清除。"));
    EXPECT_EQ(InBook(), 0);

    // A refused file says why and leaves the progress.
    Wrong(103);
    chosen = bank.path();
    answers = {BoxAnswer::Yes};
    Trigger("miRestore");
    EXPECT_EQ(boxes.back().icon, BoxIcon::Error);
    EXPECT_EQ(InBook(), 1);
}

} // namespace
