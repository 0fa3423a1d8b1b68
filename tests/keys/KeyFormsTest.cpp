// The page "键盘设置" and the dialog TfrmKeyboardSet: their layout, restore, save and the refusals,
// and the saved keys at work at once and after a restart.
#include "AnswerKeys.h"
#include "KeySettings.h"
#include "MessageBox.h"
#include "PracticeFixture.h"
#include "ProgramFolder.h"
#include "TestFiles.h"
#include "uKeyboardSet.h"
#include "uMain.h"
#include "uQuestionPage.h"
#include "uSubGrid.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

const QString kClash = QStringLiteral("热键不能相同，请重新设置！");

class KeyForms : public ::testing::Test {
protected:
    void SetUp() override {
        qputenv("TMPDIR", QFile::encodeName(temp.path()));
        SetProgramFolderOverride(bank.folder());
        WriteIni("[DriverInfo]\r\nSubSubID=1\r\nSubCarTypeID=1\r\nSubAreaID=1\r\n[URL]\r\nHeadURLID=3\r\n");
        bank.Chapter(1);
        bank.Add({1, 1, 1, QStringLiteral("判断1"), QStringLiteral("对")});
        dm = bank.OpenDataModule();
        Make();
    }
    void TearDown() override {
        frm.reset();
        SetProgramFolderOverride(QString());
        AnswerKeys = TAnswerKeys{};
    }
    void Make() {
        frm.reset();
        frm = std::make_unique<TfrmMain>();
        frm->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frm.get()));
    }
    QString IniPath() const { return bank.folder() + QStringLiteral("/Configure.ini"); }
    void WriteIni(const QByteArray& bytes) const { testfiles::WriteConfigureIni(bank.folder(), bytes); }
    QByteArray ReadIni() const { return testfiles::ReadFile(IniPath()); }
    TKeyboardSetPage& page() { return *frm->keyboardSetPage; }
    std::vector<QString> Boxes() const {
        std::vector<QString> out;
        for (const ShownBox& b : boxes.boxes())
            out.push_back(b.text);
        return out;
    }
    static void Choose(const TKeyChoosers& c, const TAnswerKeys& k) { c.Set(k); }

    QTemporaryDir temp;
    RecordingBoxes boxes{BoxAnswer::No};
    FixtureBank bank;
    std::unique_ptr<TdmMain> dm;
    std::unique_ptr<TfrmMain> frm;
};

// Labels and choosers of one line: the label's place, the chooser's x and width, on one line.
void ExpectLines(const TKeyChoosers& c, int labelX, const std::array<int, 8>& ys, int answerX, int moveX,
                 int width) {
    const auto boxes = c.All();
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        const QLabel* label = c.labels[i];
        EXPECT_EQ(label->pos(), QPoint(labelX, ys[i])) << i;
        const QRect g = boxes[i]->geometry();
        EXPECT_EQ(g.x(), i < 6 ? answerX : moveX) << boxes[i]->objectName().toStdString();
        EXPECT_EQ(g.width(), width) << i;
        EXPECT_LE(std::abs(g.center().y() - label->geometry().center().y()), 1) << i;
        EXPECT_LT(label->geometry().right(), g.x())
            << "the text before the gap ends before the chooser " << i;
        EXPECT_FALSE(boxes[i]->isEditable());
        EXPECT_EQ(boxes[i]->count(), i < 6 ? 10 : 2);
    }
    EXPECT_EQ(c.cbKeyA->itemText(0), QStringLiteral("Number 0"));
    EXPECT_EQ(c.cbKeyA->itemText(9), QStringLiteral("Number 9"));
    EXPECT_EQ(c.cbKeyNext->itemText(0), QStringLiteral("PageUp"));
    EXPECT_EQ(c.cbKeyNext->itemText(1), QStringLiteral("PageDown"));
    EXPECT_EQ(c.labels[0]->text(), QStringLiteral("答案A：使用 A键 或"));
    EXPECT_EQ(c.labels[4]->text(), QStringLiteral("答案对：使用 B键 或"));
    EXPECT_EQ(c.labels[6]->text(), QStringLiteral("上一题：使用 ← 键 或 ↑ 键 或 - 键 或"));
    EXPECT_EQ(c.labels[7]->text(), QStringLiteral("下一题：使用 → 键 或 ↓ 键 或 + 键 或"));
}

} // namespace

TEST_F(KeyForms, PageLayout) {
    frm->tb1j->click();
    ASSERT_EQ(frm->pcMain->currentWidget(), frm->tsKeyboardSet);
    ExpectLines(page().choosers, 74, {97, 129, 161, 193, 241, 273, 321, 353}, 215, 356, 105);
    EXPECT_EQ(page().pnlKeyHead->geometry(), QRect(24, 24, 782, 35));
    auto* head = page().pnlKeyHead->findChild<QLabel*>();
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->text(), QStringLiteral("键盘设置："));
    EXPECT_TRUE(head->font().bold());
    EXPECT_EQ(head->font().pixelSize(), 16);
    EXPECT_EQ(page().btnKeySave->geometry(), QRect(566, 173, 120, 40));
    EXPECT_EQ(page().btnKeyRecover->geometry(), QRect(566, 245, 120, 40));
    EXPECT_EQ(page().btnKeySave->text(), QStringLiteral("保存设置"));
    EXPECT_EQ(page().btnKeyRecover->text(), QStringLiteral("恢复默认"));
    EXPECT_EQ(page().choosers.cbKeyA->palette().color(QPalette::Text), QColor(0, 0, 0x80));
    // Everything fits in the work area.
    for (QWidget* w : page().findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        EXPECT_TRUE(frm->tsKeyboardSet->rect().contains(w->geometry())) << w->objectName().toStdString();
}

TEST_F(KeyForms, PageRefusesRestoresSavesAndTheKeysWorkAtOnceAndAfterARestart) {
    frm->tb1j->click();
    // Without section Keyboard every chooser is empty, and saving as it is is refused.
    for (QComboBox* cb : page().choosers.All())
        EXPECT_EQ(cb->currentIndex(), -1) << cb->objectName().toStdString();
    const QByteArray before = ReadIni();
    page().btnKeySave->click();
    EXPECT_EQ(Boxes(), std::vector<QString>{kClash});
    EXPECT_EQ(boxes.boxes().front().icon, BoxIcon::Warning);
    EXPECT_EQ(ReadIni(), before);
    EXPECT_EQ(AnswerKeys, TAnswerKeys{});

    // Restore shows the defaults; nothing is saved until the save.
    page().btnKeyRecover->click();
    EXPECT_EQ(page().choosers.Get(), DefaultAnswerKeys());
    EXPECT_EQ(ReadIni(), before);
    // Unsaved choices are dropped when the page is opened again.
    frm->tb1e->click();
    frm->tb1j->click();
    EXPECT_EQ(page().choosers.cbKeyA->currentIndex(), -1);

    page().btnKeyRecover->click();
    page().choosers.cbKeyC->setCurrentIndex(7); // A and C the same
    boxes.clear();
    page().btnKeySave->click();
    EXPECT_EQ(Boxes(), std::vector<QString>{kClash});
    page().choosers.cbKeyC->setCurrentIndex(9);
    page().choosers.cbKeyRight->setCurrentIndex(7); // A and 对 may share
    boxes.clear();
    page().btnKeySave->click();
    EXPECT_TRUE(boxes.boxes().empty());
    EXPECT_EQ(frm->pcMain->currentWidget(), frm->tsKeyboardSet) << "the page stays";
    const TAnswerKeys saved{7, 8, 9, 5, 7, 6, 0, 1};
    EXPECT_EQ(AnswerKeys, saved);
    EXPECT_EQ(ReadIni(), QByteArray("[DriverInfo]\r\nSubSubID=1\r\nSubCarTypeID=1\r\nSubAreaID=1\r\n[URL]\r\n"
                                    "HeadURLID=3\r\n[Keyboard]\r\nA=7\r\nB=8\r\nC=9\r\nD=5\r\nRight=7\r\n"
                                    "Wrong=6\r\nLast=0\r\nNext=1\r\n"));

    // At once in practice. On the judgement question keypad 7 (A and 对) is taken by A and does
    // nothing; keypad 6 answers 错.
    frm->tb1d->click();
    ASSERT_EQ(frm->pcMain->currentWidget(), frm->tsSubList);
    for (int key : {Qt::Key_7, Qt::Key_6}) {
        QKeyEvent kp(QEvent::KeyRelease, key, Qt::KeypadModifier);
        QApplication::sendEvent(frm->questionPage->sgSubList, &kp);
        if (key == Qt::Key_7) {
            EXPECT_TRUE(frm->questionPage->Subs[1].MyAnswer.isEmpty());
        }
    }
    EXPECT_EQ(frm->questionPage->Subs[1].MyAnswer, QStringLiteral("错"));
    QTRY_VERIFY(!frm->questionPage->Pausing());

    // And after a restart.
    AnswerKeys = TAnswerKeys{};
    Make();
    EXPECT_EQ(AnswerKeys, saved);
    frm->tb1j->click();
    EXPECT_EQ(page().choosers.Get(), saved);
}

TEST_F(KeyForms, DialogLayoutAndSave) {
    AnswerKeys = TAnswerKeys{1, 2, 3, 4, 5, 6, 1, 0};
    auto* dlg = new TfrmKeyboardSet(frm.get(), AnswerKeys, [this] { return IniPath(); });
    dlg->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<TfrmKeyboardSet> alive(dlg);
    dlg->show();
    EXPECT_EQ(dlg->windowTitle(), QStringLiteral("键盘设置"));
    // Centred on the main window (give or take the frames the platform adds).
    EXPECT_LE((dlg->geometry().center() - frm->geometry().center()).manhattanLength(), 40);
    EXPECT_EQ(dlg->size(), QSize(449, 412)) << "455 x 440 less a fixed frame";
    EXPECT_EQ(dlg->minimumSize(), dlg->maximumSize());
    EXPECT_EQ(dlg->palette().color(QPalette::Window), QColor(0xED, 0xF7, 0xF5));
    EXPECT_EQ(dlg->pnlKeys->geometry(), QRect(13, 13, 420, 320));
    ExpectLines(dlg->choosers, 10, {25, 57, 89, 121, 169, 201, 249, 281}, 151, 284, 85);
    for (QWidget* w : dlg->pnlKeys->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        EXPECT_TRUE(dlg->pnlKeys->rect().contains(w->geometry())) << w->objectName().toStdString();
    EXPECT_EQ(dlg->btnSave->geometry(), QRect(86, 349, 120, 40));
    EXPECT_EQ(dlg->btnRecover->geometry(), QRect(249, 349, 120, 40));
    EXPECT_EQ(dlg->choosers.Get(), AnswerKeys) << "FormShow sets the choosers from the map";

    dlg->choosers.cbKeyLast->setCurrentIndex(0);
    dlg->choosers.cbKeyNext->setCurrentIndex(0);
    dlg->btnSave->click();
    EXPECT_EQ(Boxes(), std::vector<QString>{kClash});
    EXPECT_TRUE(dlg->isVisible()) << "a refused save keeps the dialog open";
    EXPECT_EQ(AnswerKeys, (TAnswerKeys{1, 2, 3, 4, 5, 6, 1, 0}));

    dlg->btnRecover->click();
    dlg->btnSave->click();
    EXPECT_EQ(AnswerKeys, DefaultAnswerKeys());
    EXPECT_EQ(ReadKeySettingsFrom(IniPath()), DefaultAnswerKeys());
    QTRY_VERIFY(alive.isNull()); // the dialog closes and is released
}

TEST_F(KeyForms, DialogSaveThatCannotBeWrittenKeepsTheFileAndTheDialog) {
    // The settings file's folder turns into a file: no write can succeed, also for root.
    const QString folder = temp.filePath(QStringLiteral("gone"));
    QFile blocker(folder);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    TfrmKeyboardSet dlg(frm.get(), AnswerKeys, [&] { return folder + QStringLiteral("/Configure.ini"); });
    dlg.show();
    dlg.btnRecover->click();
    dlg.btnSave->click();
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes().front().icon, BoxIcon::Error);
    EXPECT_TRUE(boxes.boxes().front().text.contains(QStringLiteral("Configure.ini")));
    EXPECT_TRUE(dlg.isVisible()) << "the choices stay for another try";
    EXPECT_EQ(AnswerKeys, DefaultAnswerKeys()) << "the keys are in force all the same";
}

TEST_F(KeyForms, DialogFromTheMainWindowIsModalAndTheOpenPageShowsItsKeys) {
    frm->tb1j->click();
    QString title;
    bool modal = false;
    QTimer::singleShot(0, frm.get(), [&] {
        auto* dlg = qobject_cast<TfrmKeyboardSet*>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        title = dlg->windowTitle();
        modal = dlg->isModal() && dlg->parentWidget() == frm.get();
        dlg->btnRecover->click();
        dlg->btnSave->click();
    });
    frm->ShowKeyboardSetDialog();
    EXPECT_EQ(title, QStringLiteral("键盘设置"));
    EXPECT_TRUE(modal);
    EXPECT_EQ(AnswerKeys, DefaultAnswerKeys());
    EXPECT_EQ(page().choosers.Get(), DefaultAnswerKeys()) << "the open page shows the keys the dialog saved";
    // A later save of the page keeps the dialog's keys rather than writing the old ones back.
    page().choosers.cbKeyLast->setCurrentIndex(1);
    page().choosers.cbKeyNext->setCurrentIndex(0);
    page().btnKeySave->click();
    EXPECT_EQ(ReadKeySettingsFrom(IniPath()), (TAnswerKeys{7, 8, 9, 5, 4, 6, 1, 0}));
    EXPECT_TRUE(frm->findChildren<TfrmKeyboardSet*>().isEmpty() ||
                frm->findChildren<TfrmKeyboardSet*>().front()->isHidden());
}
