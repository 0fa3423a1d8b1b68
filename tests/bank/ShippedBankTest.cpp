// Re-reads the shipped DriveDB.mdb (when it has been built) and recounts the invariants the
// program relies on, independently of the builder's own checks.
#include "Deployment.h"
#include "FieldCipher.h"
#include "LocalDatabase.h"
#include "Schema.h"

#include <QFile>
#include <QSet>
#include <gtest/gtest.h>
#include <map>
#include <set>

namespace {

class ShippedBank : public ::testing::Test {
protected:
    void SetUp() override {
        const QString path = qEnvironmentVariable("KV_SHIPPED_DB");
        if (path.isEmpty() || !QFile::exists(path)) GTEST_SKIP() << "no shipped DriveDB.mdb built";
        const QString password =
            ReadDeploymentSettings(qEnvironmentVariable("KV_DEPLOYMENT")).databasePassword;
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        ASSERT_FALSE(f.read(16).startsWith("SQLite format 3"));
        conn.Open(path, password, QuestionTableNames());
    }
    TLocalQuery& Open(const QString& sql) {
        q.SQL = sql;
        q.Open(conn);
        return q;
    }
    int Int(const char* f) const { return q.FieldByName(QLatin1String(f)).AsInteger(); }
    QString Text(const char* f) const { return q.FieldByName(QLatin1String(f)).AsString(); }

    TLocalConnection conn;
    TLocalQuery q;
};

TEST_F(ShippedBank, QuestionsDecodeToTheirForms) {
    std::set<int> chapters;
    for (Open(QStringLiteral("select ChapterID from Chapter")); !q.Eof(); q.Next())
        chapters.insert(Int("ChapterID"));
    Open(QStringLiteral("select * from Sub"));
    ASSERT_GT(q.RecordCount(), 0);
    for (; !q.Eof(); q.Next()) {
        const int id = Int("SubID");
        const int format = Int("SubFormatID");
        ASSERT_TRUE(format >= 1 && format <= 3) << id;
        EXPECT_TRUE(chapters.count(Int("ChapterID"))) << id;
        const QString stem = CodeToStr(Text("SubContent"));
        EXPECT_FALSE(stem.isEmpty()) << id;
        EXPECT_EQ(StrToCode(stem), Text("SubContent")) << id;
        const QString answer = CodeToStr(Text("SubAnswer"));
        EXPECT_EQ(StrToCode(answer), Text("SubAnswer")) << id;
        if (format == 1) {
            EXPECT_TRUE(answer == u"对" || answer == u"错") << id;
            continue;
        }
        QSet<QString> options;
        for (const char* f : {"AAnswer", "BAnswer", "CAnswer", "DAnswer"}) {
            const QString o = CodeToStr(Text(f));
            EXPECT_FALSE(o.isEmpty()) << id << f;
            EXPECT_EQ(StrToCode(o), Text(f)) << id << f;
            options.insert(o);
        }
        EXPECT_EQ(options.size(), 4) << id;
        bool ordered = !answer.isEmpty();
        for (int i = 0; ordered && i < answer.size(); ++i)
            ordered = answer[i] >= u'A' && answer[i] <= u'D' && (i == 0 || answer[i - 1] < answer[i]);
        EXPECT_TRUE(ordered && (format == 2 ? answer.size() == 1 : answer.size() >= 2))
            << id << answer.toStdString();
    }
}

TEST_F(ShippedBank, FactCountsAndBanks) {
    std::map<std::pair<int, int>, int> counts;
    for (Open(QStringLiteral(
             "select ChapterID, SubFormatID, count(*) n from Sub group by ChapterID, SubFormatID"));
         !q.Eof(); q.Next())
        counts[{Int("ChapterID"), Int("SubFormatID")}] = Int("n");
    struct Row {
        int chapter, subject, car, area, paper;
    };
    std::vector<Row> rows;
    for (Open(QStringLiteral("select * from ExamInfo")); !q.Eof(); q.Next()) {
        const int ch = Int("ChapterID");
        rows.push_back({ch, Int("SubjectID"), Int("CarTypeSubID"), Int("AreaSubID"),
                        Int("JudgeCount") + Int("OneCount") + Int("MoreCount")});
        const char* facts[] = {"JudgeFactCount", "OneFactCount", "MoreFactCount"};
        const char* paper[] = {"JudgeCount", "OneCount", "MoreCount"};
        for (int f = 0; f < 3; ++f) {
            EXPECT_EQ(Int(facts[f]), (counts[{ch, f + 1}])) << "chapter " << ch << " format " << f + 1;
            EXPECT_LE(Int(paper[f]), Int(facts[f])) << "chapter " << ch << " format " << f + 1;
        }
    }
    ASSERT_FALSE(rows.empty());
    // Every bank (subject, class 1-3, area 1) sees each chapter at most once.
    for (int s : {1, 3})
        for (int c = 1; c <= 3; ++c) {
            std::map<int, int> seen;
            int drawn = 0;
            bool classRows = false;
            for (const Row& r : rows) {
                classRows = classRows || (r.subject == s && r.car == c && r.area == -1);
                if (r.subject == s && ((r.car == c && r.area == -1) || (r.car == -1 && r.area == 1)))
                    drawn += r.paper;
            }
            // The bundled area 1 adds 10 questions in subject one and 5 in subject four.
            if (classRows) {
                EXPECT_EQ(drawn + (s == 1 ? 10 : 5), s == 1 ? 100 : 50) << "subject " << s << " class " << c;
            }
            for (const Row& r : rows)
                if (r.subject == s && ((r.car == c && r.area == -1) || (r.car == -1 && r.area == 1))) {
                    EXPECT_EQ(++seen[r.chapter], 1)
                        << "subject " << s << " class " << c << " chapter " << r.chapter;
                }
        }
}

TEST_F(ShippedBank, FinishedRowsAndStudyItemsReferToRealThings) {
    std::map<int, int> formatOf;
    for (Open(QStringLiteral("select SubID, SubFormatID from Sub")); !q.Eof(); q.Next())
        formatOf[Int("SubID")] = Int("SubFormatID");
    for (Open(QStringLiteral("select * from FinishedSub")); !q.Eof(); q.Next()) {
        ASSERT_TRUE(formatOf.count(Int("SubID"))) << Int("SubID");
        EXPECT_EQ(formatOf[Int("SubID")], Int("SubFormatID")) << Int("SubID");
    }
    const QStringList areas = {QStringLiteral("交通法规"), QStringLiteral("交通标志"),
                               QStringLiteral("仪表图解"), QStringLiteral("考试指南")};
    const QStringList types = {QStringLiteral("jpg"), QStringLiteral("bmp"), QStringLiteral("png"),
                               QStringLiteral("gif"), QStringLiteral("swf"), QStringLiteral("txt"),
                               QStringLiteral("rtf")};
    for (Open(QStringLiteral(
             "select b.DriveTeachFirstName, a.* from DriveTeachList a inner join DriveTeach b on "
             "a.DriveTeachID=b.DriveTeachID"));
         !q.Eof(); q.Next()) {
        EXPECT_TRUE(areas.contains(Text("DriveTeachFirstName"))) << Text("DriveTeachFirstName").toStdString();
        EXPECT_TRUE(types.contains(Text("TeachType").toLower())) << Text("TeachName").toStdString();
        EXPECT_FALSE(Text("TeachName").trimmed().isEmpty());
    }
    EXPECT_NO_THROW(
        Open(QStringLiteral("select * from LastOrderSub where MyAnswer <> '' and SubjectID = 1")));
}

// The bank is written in 4 KiB pages, with statistics that let a bank be read in chapter order
// along the index: the sequential and chapter loads sort no question rows.
TEST_F(ShippedBank, BanksReadInChapterOrderWithoutASort) {
    Open(QStringLiteral("pragma page_size"));
    EXPECT_EQ(q.FieldAt(0).AsInteger(), 4096);
    const QString bank = QStringLiteral(
        "from Sub s,Chapter c,ExamInfo e where s.ChapterID=c.ChapterID and c.ChapterID=e.ChapterID "
        "and s.IsSurplus=0 and e.SubjectID=%1 and ((e.CarTypeSubID=%2 and e.AreaSubID=-1) or "
        "(e.CarTypeSubID=-1 and e.AreaSubID=1)) order by s.ChapterID,s.SubID");
    for (int subject : {1, 3})
        for (int carType : {1, 2, 3}) {
            QString plan;
            for (Open(QStringLiteral("explain query plan select s.*,null as OldMyAnswer ") +
                      bank.arg(subject).arg(carType));
                 !q.Eof(); q.Next())
                plan += Text("detail") + u'\n';
            EXPECT_FALSE(plan.contains(QStringLiteral("TEMP B-TREE"))) << plan.toStdString();
            EXPECT_TRUE(plan.contains(QStringLiteral("SubChapterOrder"))) << plan.toStdString();
        }
}

} // namespace
