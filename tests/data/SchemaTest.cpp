#include "Schema.h"
#include "BankSql.h"
#include "LocalDatabase.h"
#include "RunLocalQuery.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class SchemaTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath(QStringLiteral("DriveDB.mdb"));
        conn.Create(path, QStringLiteral("pw"));
        CreateQuestionSchema(conn);
    }
    void Exec(const QString& sql) {
        q.SQL = sql;
        q.ExecSQL(conn);
    }
    int Count(const QString& sql) {
        q.SQL = sql;
        q.Open(conn);
        return q.RecordCount();
    }

    QTemporaryDir dir;
    QString path;
    TLocalConnection conn;
    TLocalQuery q;
};

TEST_F(SchemaTest, EveryTableAndColumnTheProgramReads) {
    const struct {
        const char* table;
        const char* columns;
    } tables[] = {
        {"Sub",
         "SubID,ChapterID,SubFormatID,SubMark,SubContent,SubContentPic,SubContentPicType,AAnswer,BAnswer,"
         "CAnswer,DAnswer,SubAnswer,SubAnalyse,SubAnalysePic,SubAnalysePicType,WrongMark,IsSurplus"},
        {"Chapter", "ChapterID,ChapterMark,ChapterName,ChapterDesc,ChapterShortDesc"},
        {"ExamInfo",
         "ChapterID,SubjectID,CarTypeSubID,AreaSubID,JudgeCount,OneCount,MoreCount,JudgeFactCount,"
         "OneFactCount,MoreFactCount,JudgeCurCount,OneCurCount,MoreCurCount"},
        {"FinishedSub", "SubID,ChapterID,SubFormatID"},
        {"LastOrderSub", "SubID,MyAnswer,SubjectID"},
        {"DriveTeach", "DriveTeachID,DriveTeachFirstName,DriveTeachSecondName"},
        {"DriveTeachList", "DriveTeachID,TeachName,TeachCaption,TeachDesc,TeachType"},
    };
    for (const auto& t : tables) {
        q.SQL = QStringLiteral("select %1 from %2").arg(QLatin1String(t.columns), QLatin1String(t.table));
        EXPECT_NO_THROW(q.Open(conn)) << t.table;
    }
    conn.Close();
    // A reopened file passes the shipped-database check.
    EXPECT_NO_THROW(conn.Open(path, QStringLiteral("pw"), QuestionTableNames()));
}

TEST_F(SchemaTest, LastOrderSubIsDroppedAndRecreatedByTheProgramsStatement) {
    Exec(QStringLiteral("insert into LastOrderSub values (1, 'A', 1)"));
    Exec(QStringLiteral("drop table LastOrderSub"));
    Exec(QString::fromLatin1(kCreateLastOrderSub));
    EXPECT_EQ(Count(QStringLiteral("select * from LastOrderSub")), 0);
    Exec(QStringLiteral("update LastOrderSub set MyAnswer=") + QuotedStr(QStringLiteral("A'B")) +
         QStringLiteral(" where SubID=1"));
}

TEST_F(SchemaTest, BooleansAreZeroOrOne) {
    Exec(QStringLiteral(
        "insert into Sub(SubID, ChapterID, SubFormatID, SubContent, SubAnswer) values (1, 1, 1, 'x', 'y')"));
    Exec(QStringLiteral("update Sub set WrongMark=1 where SubID=1"));
    EXPECT_EQ(Count(QStringLiteral("select * from Sub where IsSurplus = 0 and WrongMark = 1")), 1);
    q.SQL = QStringLiteral("update Sub set IsSurplus=2 where SubID=1");
    EXPECT_THROW(q.ExecSQL(conn), DbError);
    q.SQL = QStringLiteral(
        "insert into Sub(SubID, ChapterID, SubFormatID, SubContent, SubAnswer) values (2, 1, 4, 'x', 'y')");
    EXPECT_THROW(q.ExecSQL(conn), DbError);
}

TEST_F(SchemaTest, PracticeQueriesUseTheIndexes) {
    const struct {
        const char* sql;
        const char* index;
    } cases[] = {
        {"select * from Sub where ChapterID=1 and SubFormatID=2", "SubChapterFormat"},
        {"select * from ExamInfo e where e.SubjectID=1 and e.CarTypeSubID=1 and e.AreaSubID=-1",
         "ExamInfoBank"},
        {"select SubID from FinishedSub where ChapterID=3", "FinishedSubChapter"},
        {"select * from DriveTeachList where DriveTeachID=7", "DriveTeachListTeach"},
    };
    for (const auto& c : cases) {
        q.SQL = QStringLiteral("explain query plan ") + QLatin1String(c.sql);
        q.Open(conn);
        QString plan;
        for (q.First(); !q.Eof(); q.Next())
            plan += q.FieldByName(QStringLiteral("detail")).AsString();
        EXPECT_TRUE(plan.contains(QLatin1String(c.index))) << c.sql << ": " << plan.toStdString();
    }
}

// Which ExamInfo rows a bank (subject 1, class C, area A) sees through the bank filter.
TEST_F(SchemaTest, BankFilterSelectsTheClassRowAndTheAreaRowOnly) {
    const struct {
        int chapter, subject, carType, area;
    } rows[] = {
        {1, 1, 1, -1},  // class row of class 1
        {2, 1, 2, -1},  // class row of class 2
        {3, 1, -1, 1},  // area row of area 1
        {4, 1, -1, -1}, // both -1: no bank
        {5, 1, 1, 1},   // both set: no bank
        {6, 3, 1, -1},  // another subject
    };
    for (const auto& r : rows)
        Exec(
            QStringLiteral(
                "insert into ExamInfo(ChapterID, SubjectID, CarTypeSubID, AreaSubID) values (%1, %2, %3, %4)")
                .arg(r.chapter)
                .arg(r.subject)
                .arg(r.carType)
                .arg(r.area));
    const struct {
        int subject, carType, area;
        const char* chapters;
    } banks[] = {
        {1, 1, 1, "1,3"}, {1, 2, 1, "2,3"}, {1, 3, 1, "3"}, {1, 1, 5, "1"},
        {1, 2, 5, "2"},   {1, 3, 16, ""},   {3, 1, 1, "6"},
    };
    for (const auto& b : banks) {
        q.SQL = QStringLiteral("select e.ChapterID from ExamInfo e where ") +
                BankFilter(QStringLiteral("e"), TBankScope{b.subject, b.carType, b.area}) +
                QStringLiteral("order by e.ChapterID");
        q.Open(conn);
        QStringList got;
        for (q.First(); !q.Eof(); q.Next())
            got << q.FieldByName(QStringLiteral("ChapterID")).AsString();
        EXPECT_EQ(got.join(u','), QLatin1String(b.chapters))
            << b.subject << " " << b.carType << " " << b.area;
    }
}

TEST(QuotedStr, DoublesInnerQuotes) {
    EXPECT_EQ(QuotedStr(QStringLiteral("交通法规")), QStringLiteral("'交通法规'"));
    EXPECT_EQ(QuotedStr(QStringLiteral("a'b''")), QStringLiteral("'a''b'''''"));
    EXPECT_EQ(QuotedStr(QString()), QStringLiteral("''"));
}

} // namespace
