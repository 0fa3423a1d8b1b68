#pragma once
// Question banks for tests, made one way: bank source text (docs/bank-source.md), turned by the bank
// builder into an encrypted DriveDB.mdb in a temporary folder, with the program's data module opened
// on it. Source writes the text block by block; TestBank builds and opens it; BankFixture is the
// GoogleTest fixture over a TestBank.
#include "LocalDatabase.h"
#include "uDataModule.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace testbank {

inline const QString kPassword = QStringLiteral("exam-test/7");

// The options of question `id`, told apart by the question number: "选项<id>-<letter>".
QString option(int id, int letter);
// A right answer that varies with the question number, for format 1 / 2 / 3.
QString rightAnswer(int id, int format);

// One question, written out as it stands.
struct Question {
    int id = 0;
    int chapter = 1;
    QString format; // "判断", "单选", "多选" or "1" / "2" / "3"
    QString stem;
    QStringList options; // A to D for choice questions
    QString answer;
    QString explain;
};

// What the real-window tests show: the law chapter, a judgement question on traffic signals (对)
// and a single-choice question on drowsy driving (A).
inline const QString kLawChapter = QStringLiteral("道路交通安全法律、法规和规章");
Question SignalsQuestion(int id);
Question DrowsyQuestion(int id);

class Source {
public:
    // A chapter named "第<id>章" with mark <id>.
    Source& chapter(int id);
    // A chapter as written: empty fields are left out.
    Source& chapter(int id, const QString& name, const QString& mark = QString(),
                    const QString& desc = QString());
    // One ExamInfo row: per-paper counts and current counts, judgement / single / multiple.
    Source& exam(int chapter, int subject, int carType, int area, int j, int o, int m, int cj = 0, int co = 0,
                 int cm = 0);
    // `count` questions of one format in a chapter, numbered from `firstId`, with options from
    // option() and answers from rightAnswer().
    Source& questions(int chapter, int format, int firstId, int count, bool surplus = false);
    Source& question(const Question& q);
    // Exclusions recorded under `chapter` for the questions firstId .. firstId+count-1.
    Source& finished(int chapter, int firstId, int count);
    const QString& text() const { return text_; }

private:
    QString text_;
};

// Builds `text` into `path`, keyed with `password` (exam totals not checked); the builder's first
// error as "file:line: message", or empty.
QString BuildBankFile(const QString& text, const QString& path, const QString& password);

// The least bank the program starts on (the law chapter, no questions) at `path`; false when it
// cannot be made.
bool MakeStartableBank(const QString& path, const QString& password);

// A bank in a temporary folder of its own. The constructor makes `password` the deployment's
// database password, so that the data module opens it.
class TestBank {
public:
    explicit TestBank(const QString& password = kPassword);
    QString folder() const { return dir_.path(); }
    QString path() const { return dir_.filePath(QStringLiteral("DriveDB.mdb")); }
    QString password() const { return password_; }

    // Builds the bank (a test failure, with every error, when the source is not valid).
    void Build(const QString& text);
    void Build(const Source& source) { Build(source.text()); }
    // The program's data module, on this bank.
    std::unique_ptr<TdmMain> OpenDataModule() const { return std::make_unique<TdmMain>(folder()); }

    // A statement run on the bank from outside the data module (a test changing what the bank holds).
    void Exec(const QString& sql) const;
    // One integer from a statement on the bank; -1 when it gives no row.
    int Scalar(const QString& sql) const;

private:
    QTemporaryDir dir_;
    QString password_;
};

// A built bank with the data module open on it; the bank selection is set per test.
class BankFixture : public ::testing::Test {
protected:
    void TearDown() override { dm.reset(); }

    // Builds the bank and opens the data module on it, with the program's random draws seeded.
    void build(const Source& source) { build(source.text()); }
    void build(const QString& text);
    static void selectBank(int subject, int carType, int area);
    // Statements on the data module's own connection.
    int scalar(const QString& sql);
    void exec(const QString& sql);

    TestBank bank;
    std::unique_ptr<TdmMain> dm;
};

} // namespace testbank
