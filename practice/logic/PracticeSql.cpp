#include "PracticeSql.h"

#include "QuestionSet.h"

#include "uProc.h"

#include "BankSql.h"
#include "RunLocalQuery.h"
#include "Schema.h"

namespace {

QString n(int v) {
    return QString::number(v);
}

// The question rows of the bank: every non-surplus question of its chapters. Written as joins
// from Sub, which lets the planner read a set from the index SubChapterSet alone.
QString bankQuestions(const TBankScope& b, const QString& from) {
    return from +
           QStringLiteral(" s inner join Chapter c on s.ChapterID=c.ChapterID inner join ExamInfo e on "
                          "c.ChapterID=e.ChapterID where s.IsSurplus=0 and ") +
           BankFilter(QStringLiteral("e"), b);
}

} // namespace

QString PracticeSetSql(const TBankScope& b, const QString& extra, int order) {
    return QStringLiteral("select ") + kSetColumns + QStringLiteral(" from ") +
           bankQuestions(b, QStringLiteral("Sub")) + extra + u' ' +
           (order == 1 ? QStringLiteral("order by s.ChapterID,s.SubID")
                       : QStringLiteral("order by rnd(s.SubID)"));
}

QString PracticeCountSql(const TBankScope& b) {
    return QStringLiteral("select count(*) as SubCount from ") + bankQuestions(b, QStringLiteral("Sub"));
}

QString ResumeSetSql(const TBankScope& b) {
    // Each question with its stored answer (one, should the progress table hold a question twice);
    // only the answered rows are grouped.
    return QStringLiteral("select ") + kSetColumns +
           QStringLiteral(
               ",p.MyAnswer as OldMyAnswer from Sub s inner join Chapter c on "
               "s.ChapterID=c.ChapterID "
               "inner join ExamInfo e on e.ChapterID=c.ChapterID left join (select SubID,max(MyAnswer) "
               "as MyAnswer from LastOrderSub where MyAnswer<>'' group by SubID) p on s.SubID=p.SubID "
               "where s.IsSurplus=0 and ") +
           BankFilter(QStringLiteral("e"), b) + QStringLiteral("order by s.ChapterID,s.SubID ");
}

QString FreshSetSql(const TBankScope& b) {
    return QStringLiteral("select ") + kSetColumns + QStringLiteral(",null as OldMyAnswer from ") +
           bankQuestions(b, QStringLiteral("Sub")) + QStringLiteral("order by s.ChapterID,s.SubID ");
}

QString FillProgressSql(const TBankScope& b) {
    return QStringLiteral("insert into LastOrderSub select s.SubID,null as MyAnswer,") + n(b.subject) +
           QStringLiteral(" as SubjectID from ") + bankQuestions(b, QStringLiteral("Sub")) +
           QStringLiteral("order by s.ChapterID,s.SubID ");
}

QString DropProgressSql() {
    return QStringLiteral("drop table if exists LastOrderSub");
}

QString CreateProgressSql() {
    return QString::fromLatin1(kCreateLastOrderSub);
}

QString ResumeCheckSql(int subject) {
    return QStringLiteral("select * from LastOrderSub where MyAnswer <> '' and SubjectID = ") + n(subject);
}

QString ProgressTableExistsSql() {
    return QStringLiteral("select name from sqlite_master where type='table' and lower(name)='lastordersub'");
}

QString RecordAnswerSql(const QString& answer, int subID) {
    return QStringLiteral("update LastOrderSub set MyAnswer=") + QuotedStr(answer) +
           QStringLiteral(" where SubID=") + n(subID);
}

QString MarkWrongSql(int subID) {
    return QStringLiteral("update Sub set WrongMark=1 where SubID=") + n(subID);
}
