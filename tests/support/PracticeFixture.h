#pragma once
// A bank put together question by question for the page, menu and form tests, made like every test
// bank (TestBank.h): chapters and questions become bank source, which the bank builder turns into
// the database when the data module is first opened. Exec is for what bank source cannot say
// (fact counts that differ from the questions, the learner's tables, damaged tables): statements
// given before the bank is built run right after it is, in order.
#include "ProgramFolder.h"
#include "TestBank.h"
#include "TestFiles.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>
#include <set>

struct FixtureQuestion {
    int id = 0;
    int chapter = 1;
    int format = 1; // 1 judgement, 2 single, 3 multiple
    QString stem;
    QString answer; // plain
    QStringList options{};
    QString media{}; // "name.ext"
    bool surplus = false;
    QString tags{}; // as the source writes them: "速度、距离"
};

class FixtureBank {
public:
    static inline const QString kPassword = QStringLiteral("fixture/1");

    FixtureBank();
    QString folder() const { return bank_.folder(); }
    QString path() const { return bank_.path(); }

    void Exec(const QString& sql);
    // A chapter belonging to the bank of subject `subject`, vehicle class `carType`, all areas.
    void Chapter(int id, int subject = 1, int carType = 1);
    void Add(const FixtureQuestion& q);
    // Judgement, single and multiple choice questions in turn, ids from `firstId`.
    void AddMixed(int chapter, int count, int firstId);
    // The data module of the program, on this bank (built now if it is not yet).
    std::unique_ptr<TdmMain> OpenDataModule();

private:
    void build();

    testbank::TestBank bank_;
    QString source_;
    std::set<int> chapters_;     // declared by Chapter
    std::set<int> usedChapters_; // named by questions
    QStringList pending_;        // statements waiting for the build
    bool built_ = false;
};

// A test of pages or of the main window on a fixture bank of its own: the bank's folder is the
// program folder, the temporary folder is the test's own, and Configure.ini selects subject one,
// class 1, area 1. Derived fixtures add their chapters and questions after SetUp.
class ProgramFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        qputenv("TMPDIR", QFile::encodeName(temp.path()));
        SetProgramFolderOverride(bank.folder());
        testfiles::WriteConfigureIni(bank.folder(),
                                     "[DriverInfo]\r\nSubSubID=1\r\nSubCarTypeID=1\r\nSubAreaID=1\r\n");
    }
    void TearDown() override { SetProgramFolderOverride(QString()); }

    QTemporaryDir temp;
    FixtureBank bank;
};
