// The whole program by keyboard alone: every step of a learning evening driven by key events sent
// where the focus is, with the focus read after each key; the focus mark for keyboard users only.
#include "AnswerKeys.h"
#include "FocusMark.h"
#include "MessageBox.h"
#include "PictureBox.h"
#include "PracticeFixture.h"
#include "ProgramFolder.h"
#include "ReadAloud.h"
#include "TestFiles.h"
#include "uBigPic.h"
#include "uBookPage.h"
#include "uKeyboardSet.h"
#include "uMain.h"
#include "uQuestionPage.h"
#include "uSelectCarType.h"
#include "uStudyMaterial.h"
#include "uSubGrid.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

class Keyboard : public ::testing::Test {
protected:
    void SetUp() override {
        qputenv("TMPDIR", QFile::encodeName(temp.path()));
        SetProgramFolderOverride(bank.folder());
        testfiles::WriteConfigureIni(
            bank.folder(),
            "[DriverInfo]\r\nSubSubID=1\r\nSubCarTypeID=1\r\nSubAreaID=1\r\n"
            "[Keyboard]\r\nA=7\r\nB=8\r\nC=9\r\nD=5\r\nRight=4\r\nWrong=6\r\nLast=0\r\nNext=1\r\n");
        bank.Chapter(1);
        bank.Add({1,
                  1,
                  1,
                  QStringLiteral("看图判断：这个标志表示停车让行。"),
                  QStringLiteral("对"),
                  {},
                  QStringLiteral("s01.jpg")});
        bank.AddMixed(1, 8, 10);
        bank.Exec(QStringLiteral("update ExamInfo set JudgeCount=3, OneCount=3, MoreCount=3"));
        bank.Exec(QStringLiteral("insert into DriveTeach values(1,'交通法规','道路交通安全法')"));
        bank.Exec(QStringLiteral("insert into DriveTeachList values(1,'law01','第一章','总则','txt')"));
        bank.Exec(QStringLiteral("insert into DriveTeach values(3,'交通标志','警告标志')"));
        for (int i = 1; i <= 3; ++i)
            bank.Exec(
                QStringLiteral("insert into DriveTeachList values(3,'w0%1','标志%1','说明','png')").arg(i));
        dm = bank.OpenDataModule();
        boxes.emplace(BoxAnswer::Yes);
        frm = std::make_unique<TfrmMain>();
        frm->show();
        frm->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(frm.get()));
    }
    void TearDown() override {
        frm.reset();
        SetProgramFolderOverride(QString());
        AnswerKeys = TAnswerKeys{};
    }
    TQuestionPage& page() { return *frm->questionPage; }
    static QWidget* Focus() { return QApplication::focusWidget(); }
    static std::string Name(QWidget* w) {
        return w ? (w->objectName().isEmpty() ? w->metaObject()->className() : w->objectName()).toStdString()
                 : "(none)";
    }
    // One key, pressed and released where the focus is (or on the active window).
    void Key(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        // Once a dialog has closed, the window manager makes the main window active again; the
        // offscreen platform has none.
        if (!QApplication::activeWindow()) {
            frm->activateWindow();
            QTRY_VERIFY(QApplication::activeWindow() == frm.get());
        }
        QWidget* target = Focus() ? Focus() : QApplication::activeWindow();
        ASSERT_NE(target, nullptr);
        QTest::keyClick(target, key, mods);
    }
    // Tab (or Shift+Tab) until `w` has the focus, at most `limit` times; false when it never does.
    bool TabTo(QWidget* w, bool back = false, int limit = 40) {
        for (int i = 0; i < limit && Focus() != w; ++i)
            Key(back ? Qt::Key_Backtab : Qt::Key_Tab, back ? Qt::ShiftModifier : Qt::NoModifier);
        return Focus() == w;
    }
    // A menu entry by its key: done once its button is the selected one and its page is shown.
    void Menu(Qt::Key digit, TMenuButton* button, QWidget* const& page) {
        for (TMenuButton* b : frm->MenuButtons())
            b->setTransparent(true); // the look only: tells when this click has been made
        Key(digit, Qt::AltModifier);
        QTRY_VERIFY(!button->isTransparent() && !button->isDown());
        QTRY_VERIFY2(frm->pcMain->currentWidget() == page, Name(frm->pcMain->currentWidget()).c_str());
    }
    void Settle() { QTRY_VERIFY(!page().Pausing()); }
    // A key that a modal window opened by the next step will take, once it is up (looked for on
    // each turn of the event loop, for a few seconds).
    static void KeyForModal(Qt::Key key, QString* seen = nullptr) {
        auto* poll = new QTimer(qApp);
        auto tries = std::make_shared<int>(0);
        QObject::connect(poll, &QTimer::timeout, poll, [poll, key, seen, tries] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || !modal->isVisible()) {
                if (++*tries > 500) poll->deleteLater();
                return;
            }
            poll->deleteLater();
            if (seen) *seen = modal->objectName().isEmpty() ? modal->windowTitle() : modal->objectName();
            QWidget* focus = QApplication::focusWidget();
            QTest::keyClick(focus && focus->window() == modal ? focus : modal, key);
        });
        poll->start(10);
    }
    const TSub& Cur() { return page().Subs[static_cast<std::size_t>(page().CurSub)]; }
    // The answer key of the current question's right answer (judgement: B for 对, C for 错).
    Qt::Key RightKey() {
        const QString r = Cur().RightAnswer();
        if (r == u"对") return Qt::Key_B;
        if (r == u"错") return Qt::Key_C;
        return Qt::Key(Qt::Key_A + (r.at(0).unicode() - u'A'));
    }

    QTemporaryDir temp;
    std::optional<RecordingBoxes> boxes;
    FixtureBank bank;
    std::unique_ptr<TdmMain> dm;
    std::unique_ptr<TfrmMain> frm;
};

TEST_F(Keyboard, AWholeEveningByKeysAlone) {
    // At start no hidden tab bar holds the focus, and no mark is drawn.
    EXPECT_FALSE(qobject_cast<QTabBar*>(Focus())) << Name(Focus());
    EXPECT_FALSE(FocusMarkShown());
    // Tab moves in the menu and shows the mark.
    Key(Qt::Key_Tab);
    ASSERT_TRUE(TabTo(frm->tb1e));
    EXPECT_TRUE(FocusMarkShown());
    EXPECT_EQ(FocusMarkWidget(), frm->tb1e);
    Key(Qt::Key_Tab);
    EXPECT_EQ(Focus(), frm->tb1a) << "the menu in bar order";
    Key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(Focus(), frm->tb1e);

    // The bank: its page takes the focus; the arrow keys choose among the classes.
    Menu(Qt::Key_2, frm->tb1a, frm->tsSelectCarType);
    ASSERT_NE(Focus(), nullptr);
    EXPECT_TRUE(frm->tsSelectCarType->isAncestorOf(Focus())) << Name(Focus());
    EXPECT_TRUE(TabTo(frm->selectCarType->rbSelCarType1));
    EXPECT_TRUE(frm->selectCarType->rbSelCarType1->isChecked());

    // A chapter: the first tile has the focus, Return opens it, the answer keys answer.
    Menu(Qt::Key_3, frm->tb1b, frm->tsList);
    ASSERT_NE(Focus(), nullptr);
    EXPECT_EQ(Focus()->objectName(), QStringLiteral("ListPnl0"));
    Key(Qt::Key_Return);
    ASSERT_EQ(frm->pcMain->currentWidget(), frm->tsSubList);
    EXPECT_EQ(Focus(), page().sgSubList);
    EXPECT_EQ(page().SubMode, QStringLiteral("章节练习"));
    Key(RightKey());
    Settle();
    EXPECT_EQ(page().CurSub, 2) << "a right answer goes on";
    // The explanation: 显示答案 by Tab and Return, then its tab by Return.
    ASSERT_TRUE(TabTo(page().btnHintResult, true));
    Key(Qt::Key_Return);
    EXPECT_EQ(page().btnHintResult->text(), QStringLiteral("隐藏答案"));
    ASSERT_TRUE(page().ExplanationOffered());
    ASSERT_TRUE(TabTo(page().pcSub->tabBar()));
    Key(Qt::Key_Return);
    EXPECT_EQ(page().pcSub->currentWidget(), page().tsAnalyse);
    Key(Qt::Key_Space);
    EXPECT_EQ(page().pcSub->currentIndex(), 0);
    // The options by Space.
    ASSERT_TRUE(TabTo(page().cbSoundHint));
    Key(Qt::Key_Space);
    EXPECT_FALSE(page().cbSoundHint->isChecked());
    Key(Qt::Key_Space);
    // Esc leads back to the chapter list.
    Key(Qt::Key_Escape);
    EXPECT_EQ(frm->pcMain->currentWidget(), frm->tsList);

    // The picture viewer from the question's picture, closed with Esc.
    Menu(Qt::Key_4, frm->tb1c, frm->tsSubList);
    if (boxes) boxes->clear();
    ASSERT_TRUE(page().imgSubPic->isVisible());
    ASSERT_TRUE(TabTo(page().imgSubPic));
    QString viewer;
    KeyForModal(Qt::Key_Escape, &viewer);
    Key(Qt::Key_Return);
    EXPECT_FALSE(viewer.isEmpty()) << "the viewer opened";
    QTRY_VERIFY(!QApplication::activeModalWidget());
    QTRY_COMPARE(Focus(), page().imgSubPic);

    // A mock exam: answered by keys, handed in by Tab and Return, the result closed by Return.
    Menu(Qt::Key_6, frm->tb1g, frm->tsSubList);
    EXPECT_EQ(Focus(), page().sgSubList);
    const int total = page().QuestionTotal();
    ASSERT_GT(total, 3);
    for (int n = 1; n <= total; ++n) {
        if (n % 3) Key(RightKey());
        Key(Qt::Key_Right);
        Settle();
    }
    ASSERT_TRUE(TabTo(page().btnRepeatExam, true));
    QString result;
    KeyForModal(Qt::Key_Return, &result);
    Key(Qt::Key_Return);
    EXPECT_FALSE(result.isEmpty()) << "the result window";
    QTRY_VERIFY(page().ExamState() == TExamState::HandedIn);
    // Only the wrong ones, then into the book.
    ASSERT_TRUE(TabTo(page().btnWrongOnly, true));
    Key(Qt::Key_Space);
    EXPECT_TRUE(page().WrongOnly());
    ASSERT_TRUE(TabTo(page().btnWrongToBook));
    Key(Qt::Key_Return);
    EXPECT_FALSE(page().btnWrongToBook->isEnabled()) << "put in the book";

    // The book: its first practice button by Tab, Return practises it, Esc comes back.
    Menu(Qt::Key_0, frm->tb2c, frm->tsBook);
    ASSERT_FALSE(frm->bookPage->rows.empty());
    ASSERT_TRUE(TabTo(frm->bookPage->btnPracticeAll));
    Key(Qt::Key_Return);
    ASSERT_EQ(frm->pcMain->currentWidget(), frm->tsSubList);
    Key(RightKey());
    Settle();
    Key(Qt::Key_Escape);
    EXPECT_EQ(frm->pcMain->currentWidget(), frm->tsBook);

    // A law page and a sign topic, each left with Esc.
    Menu(Qt::Key_8, frm->tb2a, frm->tsList);
    EXPECT_EQ(Focus()->objectName(), QStringLiteral("ListPnl0"));
    Key(Qt::Key_Space);
    EXPECT_EQ(frm->pcMain->currentWidget(), frm->tsShowImage);
    Key(Qt::Key_Escape);
    EXPECT_EQ(frm->pcMain->currentWidget(), frm->tsList);
    Menu(Qt::Key_9, frm->tb2b, frm->tsList);
    Key(Qt::Key_Return);
    EXPECT_EQ(frm->pcMain->currentWidget(), frm->tsShowImage);
    EXPECT_FALSE(frm->materialPage->btnNextPage->isEnabled()) << "three signs on one page";
    Key(Qt::Key_Escape);
    EXPECT_EQ(frm->pcMain->currentWidget(), frm->tsList);

    // An answer key: the first chooser has the focus, the arrow keys change it, Return saves.
    Menu(Qt::Key_7, frm->tb1j, frm->tsKeyboardSet);
    TKeyboardSetPage& keys = *frm->keyboardSetPage;
    EXPECT_EQ(Focus(), keys.choosers.cbKeyA);
    Key(Qt::Key_Up); // Number 7 -> Number 6
    EXPECT_EQ(keys.choosers.cbKeyA->currentIndex(), 6);
    ASSERT_TRUE(TabTo(keys.btnKeySave));
    Key(Qt::Key_Return);
    EXPECT_EQ(AnswerKeys.KeyA, 6);

    // Quitting: Return keeps the program, Y ends it.
    boxes.reset();
    bool closed = true;
    KeyForModal(Qt::Key_Return);
    closed = frm->close();
    EXPECT_FALSE(closed);
    KeyForModal(Qt::Key_Y);
    closed = frm->close();
    EXPECT_TRUE(closed);
}

// No mark for the mouse: a click on a button leaves the focus where it was and draws nothing; the
// next Tab shows the mark, the next press of the mouse takes it away again.
TEST_F(Keyboard, TheMarkIsForTheKeyboardOnly) {
    frm->tb1d->click();
    ASSERT_EQ(frm->pcMain->currentWidget(), frm->tsSubList);
    QTest::mouseClick(page().btnNext, Qt::LeftButton);
    QTest::mouseClick(frm->tb1c, Qt::LeftButton);
    EXPECT_FALSE(FocusMarkShown());
    EXPECT_FALSE(qobject_cast<QAbstractButton*>(Focus())) << "a click gives a button no focus";
    Key(Qt::Key_Tab);
    EXPECT_TRUE(FocusMarkShown());
    EXPECT_EQ(FocusMarkWidget(), Focus());
    QTest::mouseClick(page().btnNext, Qt::LeftButton);
    EXPECT_FALSE(FocusMarkShown());
    // The reading aloud's controls are stops too.
    EXPECT_TRUE(TabTo(page().ReadAloud()->cbAutoRead));
    EXPECT_TRUE(TabTo(page().ReadAloud()->btnReadAloud));
    // The answer keys still answer while a button has the focus.
    ASSERT_TRUE(TabTo(page().btnLast));
    const int before = page().CurSub;
    Key(Qt::Key_Right);
    EXPECT_EQ(page().CurSub, before + 1) << "→ is the next question wherever the focus is";
}

// Every menu entry names its key, and the key opens it.
TEST_F(Keyboard, MenuEntriesNameTheirKeys) {
    const std::vector<std::pair<TMenuButton*, QString>> entries{
        {frm->tb1e, QStringLiteral("首页（Alt+1）")},     {frm->tb1a, QStringLiteral("题库选择（Alt+2）")},
        {frm->tb1j, QStringLiteral("键盘设置（Alt+7）")}, {frm->tb2c, QStringLiteral("错题本（Alt+0）")},
        {frm->tb2d, QStringLiteral("考试记录（Alt+-）")},
    };
    for (const auto& [button, name] : entries) {
        EXPECT_EQ(button->accessibleName(), name);
        EXPECT_EQ(button->toolTip(), name);
    }
    Menu(Qt::Key_Minus, frm->tb2d, frm->tsHistory);
    Menu(Qt::Key_1, frm->tb1e, frm->tsMainPage);
}

} // namespace
