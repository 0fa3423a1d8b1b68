// The bank selection page on the main window: the stored bank selects its buttons, a choice is
// written at once and read back, the counts come from the database, and a failed write shows the
// reason and leaves the page on the bank in force.
#include "BankChoice.h"
#include "IniFile.h"
#include "MessageBox.h"
#include "PictureBox.h"
#include "PracticeFixture.h"
#include "ProgramFolder.h"
#include "TestFiles.h"
#include "uMain.h"
#include "uMediaJpeg.h"
#include "uProc.h"
#include "uQuestionPage.h"
#include "uSelectCarType.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QColor kHighlight(0x00, 0x80, 0xFF);
const QColor kGrey(0x80, 0x80, 0x80);
const QColor kRed(0xFF, 0x00, 0x00);

class BankSelection : public ::testing::Test {
protected:
    void SetUp() override {
        qputenv("TMPDIR", QFile::encodeName(temp.path()));
        SetProgramFolderOverride(bank.folder());
        // Subject one: class 1 has chapter 1 (3 of its 4 questions usable), class 2 chapter 2; the
        // area row of chapter 9 belongs to every class of area 1. Subject four: class 1 only.
        bank.Chapter(1, 1, 1);
        bank.AddMixed(1, 4, 100);
        bank.Exec(QStringLiteral("update Sub set IsSurplus=1 where SubID=103"));
        bank.Chapter(2, 1, 2);
        bank.AddMixed(2, 6, 200);
        bank.Exec(QStringLiteral("insert into Chapter(ChapterID,ChapterMark,ChapterName,ChapterDesc) "
                                 "values(9,'9','地方','')"));
        bank.Exec(QStringLiteral(
            "insert into ExamInfo(ChapterID,SubjectID,CarTypeSubID,AreaSubID) values(9,1,-1,1)"));
        bank.AddMixed(9, 2, 900);
        bank.Chapter(31, 3, 1);
        bank.AddMixed(31, 7, 3100);
        dm = bank.OpenDataModule();
    }
    void TearDown() override {
        frm.reset();
        SetProgramFolderOverride(QString());
    }
    QString iniPath() const { return bank.folder() + QStringLiteral("/Configure.ini"); }
    void writeIni(const QByteArray& driverInfo) const {
        testfiles::WriteConfigureIni(bank.folder(), "[DriverInfo]\r\nSubAreaID=1\r\n" + driverInfo);
    }
    int stored(const char* key) const {
        return IniFile(iniPath()).ReadInteger(QStringLiteral("DriverInfo"), QLatin1String(key), -99);
    }
    QString storedText(const char* key) const {
        return IniFile(iniPath()).ReadString(QStringLiteral("DriverInfo"), QLatin1String(key), QString());
    }
    void openWindow() {
        frm = std::make_unique<TfrmMain>();
        frm->show();
    }
    void openPage() { frm->tb1a->click(); }
    TSelectCarTypePage& page() { return *frm->selectCarType; }
    QRadioButton* carButton(int row) {
        return row == 0 ? page().rbSelCarType1 : row == 1 ? page().rbSelCarType2 : page().rbSelCarType3;
    }
    QStringList counts() {
        return {page().lblSel1a->text(), page().lblSel2a->text(), page().lblSel3a->text()};
    }

    QTemporaryDir temp;
    RecordingBoxes boxes{BoxAnswer::Yes};
    FixtureBank bank;
    std::unique_ptr<TdmMain> dm;
    std::unique_ptr<TfrmMain> frm;
};

// Out-of-range and unreadable stored values select a button and are written back as its tag.
TEST_F(BankSelection, StoredValuesSelectTheirButtonsAndAreWrittenBack) {
    const struct {
        const char* carType;
        const char* subject;
        int carRow;
        int subjectRow;
    } cases[] = {
        {"2", "3", 1, 1},   {"1", "1", 0, 0},     {"0", "0", 2, 1}, {"5", "5", 2, 1},
        {"-1", "-1", 2, 1}, {"abc", "abc", 0, 0}, {"", "", 0, 0},   {"3", "2", 2, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("SubCarTypeID=") + c.carType + " SubSubID=" + c.subject);
        writeIni(QByteArray("SubCarTypeID=") + c.carType + "\r\nSubSubID=" + c.subject +
                 "\r\nSubCarTypeName=old\r\n");
        openWindow();
        openPage();
        EXPECT_EQ(frm->pcMain->currentWidget(), frm->tsSelectCarType);
        EXPECT_TRUE(carButton(c.carRow)->isChecked());
        EXPECT_EQ(TextColor(carButton(c.carRow)), kHighlight);
        EXPECT_TRUE((c.subjectRow == 0 ? page().rbSelSub1 : page().rbSelSub3)->isChecked());
        const TCarTypeRow& row = CarTypeRows()[static_cast<std::size_t>(c.carRow)];
        EXPECT_EQ(stored("SubCarTypeID"), row.Tag);
        EXPECT_EQ(storedText("SubCarTypeName"), row.ClassName);
        EXPECT_EQ(storedText("SubCarTypeDesc"), row.LicenceDesc);
        EXPECT_EQ(stored("SubSubID"), kSubjectTags[c.subjectRow]);
        EXPECT_EQ(TDriverInfo.SubCarTypeID, row.Tag);
        EXPECT_TRUE(boxes.boxes().empty());
        frm.reset();
    }
}

TEST_F(BankSelection, ChoosingWithMouseAndKeysWritesAtOnceAndChangesTheCaption) {
    writeIni("SubCarTypeID=1\r\nSubSubID=1\r\n");
    openWindow();
    openPage();
    EXPECT_TRUE(frm->windowTitle().endsWith(QStringLiteral("小车类C1/C2/C3/C4/C5）【】【科目一】")))
        << frm->windowTitle().toStdString();
    EXPECT_EQ(counts(), (QStringList{QStringLiteral("5题"), QStringLiteral("8题"), QStringLiteral("2题")}));

    QTest::mouseClick(page().rbSelCarType2, Qt::LeftButton);
    EXPECT_TRUE(page().rbSelCarType2->isChecked());
    EXPECT_EQ(stored("SubCarTypeID"), 2);
    EXPECT_EQ(storedText("SubCarTypeName"), QStringLiteral("货车类"));
    EXPECT_EQ(storedText("SubCarTypeDesc"), QStringLiteral("B2/A2"));
    EXPECT_TRUE(frm->windowTitle().contains(QStringLiteral("（货车类B2/A2）")))
        << frm->windowTitle().toStdString();
    EXPECT_EQ(TextColor(page().rbSelCarType2), kHighlight);
    EXPECT_EQ(TextColor(page().rbSelCarType1), kGrey);
    EXPECT_EQ(TextColor(page().lblSel2a), kRed);
    EXPECT_EQ(TextColor(page().lblSel1a), kGrey);
    EXPECT_EQ(TextColor(page().lblSel2b), QColor(Qt::black));
    TPictureBox truck;
    LoadMediaJpeg(&truck, QStringLiteral("SelTruck"));
    ASSERT_FALSE(truck.IsEmpty());
    EXPECT_EQ(page().imgSelCar->Image(), truck.Image());

    // The keyboard: from 科目一 one step down chooses 科目四.
    frm->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frm.get()));
    page().rbSelSub1->setFocus();
    QTest::keyClick(page().rbSelSub1, Qt::Key_Down);
    EXPECT_TRUE(page().rbSelSub3->isChecked());
    EXPECT_EQ(stored("SubSubID"), 3);
    EXPECT_TRUE(frm->windowTitle().endsWith(QStringLiteral("【科目四】")));
    EXPECT_TRUE(page().rbSelSub3->font().bold());
    EXPECT_FALSE(page().rbSelSub1->font().bold());
    EXPECT_EQ(TextColor(page().lblSelSubHint3), QColor(Qt::black));
    EXPECT_EQ(TextColor(page().lblSelSubHint1), kGrey);
    EXPECT_EQ(counts(), (QStringList{QStringLiteral("7题"), QStringLiteral("0题"), QStringLiteral("0题")}));

    // Class by keys as well: up from 货车类 is 小车类.
    page().rbSelCarType2->setFocus();
    QTest::keyClick(page().rbSelCarType2, Qt::Key_Up);
    EXPECT_TRUE(page().rbSelCarType1->isChecked());
    EXPECT_EQ(stored("SubCarTypeID"), 1);
    EXPECT_TRUE(boxes.boxes().empty());

    // After a restart the page opens with the stored choice.
    frm.reset();
    openWindow();
    openPage();
    EXPECT_TRUE(page().rbSelCarType1->isChecked());
    EXPECT_TRUE(page().rbSelSub3->isChecked());
}

TEST_F(BankSelection, ReopeningWithAnUnchangedSelectionWritesNothing) {
    writeIni("SubCarTypeID=2\r\nSubSubID=1\r\n");
    openWindow();
    openPage();
    ASSERT_EQ(storedText("SubCarTypeName"), QStringLiteral("货车类"));
    // A name changed behind the page's back stays: the handlers do not run again.
    ASSERT_TRUE(IniFile(iniPath()).WriteString(QStringLiteral("DriverInfo"), QStringLiteral("SubCarTypeName"),
                                               QStringLiteral("外改")));
    frm->tb1e->click();
    openPage();
    EXPECT_EQ(storedText("SubCarTypeName"), QStringLiteral("外改"));
    // The counts are taken anew on every opening.
    bank.Exec(QStringLiteral("update Sub set IsSurplus=1 where SubID=200"));
    frm->tb1e->click();
    openPage();
    EXPECT_EQ(page().lblSel2a->text(), QStringLiteral("7题"));
}

// Even root cannot replace a folder by a file: the write fails, the reason is shown, and the page
// goes back to the bank the file still holds (here the defaults: nothing could be read).
TEST_F(BankSelection, AFailedWriteShowsTheReasonAndGoesBackToTheStoredBank) {
    ASSERT_TRUE(QDir(bank.folder()).mkpath(QStringLiteral("Configure.ini/blocked")));
    openWindow();
    const QString caption = frm->windowTitle();
    openPage();
    ASSERT_TRUE(page().rbSelCarType1->isChecked());
    boxes.clear();

    QTest::mouseClick(page().rbSelCarType3, Qt::LeftButton);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].title, QStringLiteral("信息"));
    EXPECT_EQ(boxes.boxes()[0].icon, BoxIcon::Error);
    EXPECT_TRUE(boxes.boxes()[0].text.contains(QStringLiteral("Configure.ini")))
        << boxes.boxes()[0].text.toStdString();
    EXPECT_TRUE(page().rbSelCarType1->isChecked());
    EXPECT_FALSE(page().rbSelCarType3->isChecked());
    EXPECT_EQ(TextColor(page().rbSelCarType1), kHighlight);
    EXPECT_EQ(TextColor(page().rbSelCarType3), kGrey);
    EXPECT_EQ(TextColor(page().lblSel1a), kRed);
    EXPECT_EQ(frm->windowTitle(), caption);
    EXPECT_EQ(TDriverInfo.SubCarTypeID, 1);

    boxes.clear();
    QTest::mouseClick(page().rbSelSub3, Qt::LeftButton);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_TRUE(page().rbSelSub1->isChecked());
    EXPECT_TRUE(page().rbSelSub1->font().bold());
    EXPECT_EQ(page().lblSel1a->text(), QStringLiteral("5题")) << "counts of the subject in force";
    EXPECT_EQ(frm->windowTitle(), caption);
}

// The settings file goes away while the program runs: a bank choice cannot be saved, and the
// learner's bank (truck class, subject four) stays in force rather than falling back to the defaults.
TEST_F(BankSelection, ASettingsFileThatGoesAwayKeepsTheBankInForce) {
    writeIni("SubSubID=3\r\nSubCarTypeID=1\r\nSubCarTypeName=\xD0\xA1\xB3\xB5\xC0\xE0\r\n");
    openWindow();
    const QString caption = frm->windowTitle();
    ASSERT_EQ(TDriverInfo.SubSubID, 3);
    ASSERT_TRUE(QFile::remove(iniPath()));
    ASSERT_TRUE(
        QDir(bank.folder()).mkpath(QStringLiteral("Configure.ini/blocked"))); // unreadable, unwritable
    openPage();
    boxes.clear();
    QTest::mouseClick(page().rbSelCarType3, Qt::LeftButton);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_TRUE(boxes.boxes()[0].text.contains(QStringLiteral("仍使用原来的题库")));
    EXPECT_EQ(TDriverInfo.SubSubID, 3);
    EXPECT_EQ(TDriverInfo.SubCarTypeID, 1);
    EXPECT_EQ(TDriverInfo.SubCarTypeName, QStringLiteral("小车类"));
    EXPECT_EQ(frm->windowTitle(), caption);
    EXPECT_TRUE(page().rbSelSub3->isChecked());
}

TEST_F(BankSelection, AReadOnlySettingsFileKeepsItsBytes) {
    if (geteuid() == 0) GTEST_SKIP() << "root writes read-only files";
    writeIni("SubCarTypeID=1\r\nSubSubID=1\r\n");
    QFile f(iniPath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray before = f.readAll();
    f.close();
    openWindow();
    openPage();
    chmod(QFile::encodeName(iniPath()).constData(), 0444);
    QTest::mouseClick(page().rbSelCarType2, Qt::LeftButton);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_TRUE(boxes.boxes()[0].text.contains(QStringLiteral("只读")))
        << boxes.boxes()[0].text.toStdString();
    EXPECT_TRUE(page().rbSelCarType1->isChecked());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
    chmod(QFile::encodeName(iniPath()).constData(), 0644);
}

TEST_F(BankSelection, ALoadedSetStaysAndTheNextPracticeUsesTheNewBank) {
    writeIni("SubCarTypeID=1\r\nSubSubID=1\r\nSubCarTypeName=小车类\r\n");
    openWindow();
    frm->tb1d->click();
    ASSERT_EQ(frm->questionPage->QuestionTotal(), 5);
    openPage();
    QTest::mouseClick(page().rbSelCarType2, Qt::LeftButton);
    EXPECT_EQ(frm->questionPage->QuestionTotal(), 5) << "the loaded set is left as it is";
    frm->tb1d->click();
    EXPECT_EQ(frm->questionPage->QuestionTotal(), 8);
    EXPECT_EQ(frm->questionPage->PathTexts.value(0), QStringLiteral("【货车类】"));
}

} // namespace
