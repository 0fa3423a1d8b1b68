#pragma once
// Small question banks for the exam tests, written as bank source text and built into a keyed
// database in a temporary folder, with the data module opened on it.
#include "BankBuilder.h"
#include "Deployment.h"
#include "Random.h"
#include "uDataModule.h"
#include "uProc.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace exambank {

inline const QString kPassword = QStringLiteral("exam-test/7");

// The three options of question `id` are told apart by the question number.
inline QString option(int id, int letter) {
    return QStringLiteral("选项%1-%2").arg(id).arg(QChar(u'A' + letter));
}

inline QString rightAnswer(int id, int format) {
    static const char* multi[] = {"AC", "BD", "ABD", "ABCD", "CD"};
    switch (format) {
    case 1:
        return id % 2 ? QStringLiteral("对") : QStringLiteral("错");
    case 2:
        return QString(QChar(u'A' + id % 4));
    default:
        return QString::fromLatin1(multi[id % 5]);
    }
}

class Source {
public:
    Source& chapter(int id) {
        text_ += QStringLiteral("@chapter %1\nname: 第%1章\nmark: %1\n\n").arg(id);
        return *this;
    }
    // One ExamInfo row: per-paper counts and current counts, judgement / single / multiple.
    Source& exam(int chapter, int subject, int carType, int area, int j, int o, int m, int cj = 0, int co = 0,
                 int cm = 0) {
        text_ += QStringLiteral(
                     "@exam %1\nsubject: %2\ncartype: %3\narea: %4\npaper: %5 %6 %7\ncurrent: %8 %9 %10\n\n")
                     .arg(chapter)
                     .arg(subject)
                     .arg(carType)
                     .arg(area)
                     .arg(j)
                     .arg(o)
                     .arg(m)
                     .arg(cj)
                     .arg(co)
                     .arg(cm);
        return *this;
    }
    // `count` questions of one format in a chapter, numbered from `firstId`.
    Source& questions(int chapter, int format, int firstId, int count, bool surplus = false) {
        for (int id = firstId; id < firstId + count; ++id) {
            text_ += QStringLiteral("@question %1\nchapter: %2\nformat: %3\nstem: 题干%1\n")
                         .arg(id)
                         .arg(chapter)
                         .arg(format);
            if (format != 1) {
                for (int l = 0; l < 4; ++l)
                    text_ += QStringLiteral("%1: %2\n").arg(QChar(u'A' + l)).arg(option(id, l));
            }
            text_ += QStringLiteral("answer: %1\nexplain: 解析%2\n").arg(rightAnswer(id, format)).arg(id);
            if (surplus) text_ += QStringLiteral("surplus: yes\n");
            text_ += u'\n';
        }
        return *this;
    }
    // Exclusions recorded under `chapter` for the questions firstId .. firstId+count-1.
    Source& finished(int chapter, int firstId, int count) {
        for (int id = firstId; id < firstId + count; ++id)
            text_ += QStringLiteral("@finished %1\nchapter: %2\n\n").arg(id).arg(chapter);
        return *this;
    }
    const QString& text() const { return text_; }

private:
    QString text_;
};

// A built bank with the data module open on it; the bank selection is set per test.
class BankFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        DeploymentSettings d;
        d.databasePassword = kPassword;
        SetDeploymentForTests(d);
    }
    void TearDown() override { dm.reset(); }

    void build(const Source& source) { build(source.text()); }
    void build(const QString& text) {
        BankBuildOptions o;
        o.password = kPassword;
        o.checkExamTotals = false;
        const QString path = dir.filePath(QStringLiteral("DriveDB.mdb"));
        const std::vector<BankError> errors = BuildBankFromText(text, path, o);
        for (const BankError& e : errors)
            ADD_FAILURE() << FormatBankError(e).toStdString();
        ASSERT_TRUE(errors.empty());
        open(dir.path());
    }
    void open(const QString& folder) {
        dm = std::make_unique<TdmMain>(folder);
        ASSERT_TRUE(dm->adocLocal.Connected());
        SeedProgramRandom(20260101u); // the data module seeds from the clock
    }
    static void selectBank(int subject, int carType, int area) {
        TDriverInfo.SubSubID = subject;
        TDriverInfo.SubCarTypeID = carType;
        TDriverInfo.SubAreaID = area;
    }
    // One integer from a statement on the test bank.
    int scalar(const QString& sql) {
        TLocalQuery q;
        q.SQL = sql;
        q.Open(dm->adocLocal);
        return q.Eof() ? -1 : q.FieldByName(q.FieldNames().front()).AsInteger();
    }
    void exec(const QString& sql) {
        TLocalQuery q;
        q.SQL = sql;
        q.ExecSQL(dm->adocLocal);
    }

    QTemporaryDir dir;
    std::unique_ptr<TdmMain> dm;
};

} // namespace exambank
