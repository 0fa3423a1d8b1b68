#include "Bookmarks.h"

#include "LearnerRecord.h"
#include "LocalDatabase.h"

namespace {

QString n(int v) {
    return QString::number(v);
}

void exec(TLocalConnection& conn, const QString& sql) {
    TLocalQuery q;
    q.SQL = sql;
    q.ExecSQL(conn);
}

} // namespace

QString CreateStarTableSql() {
    return QStringLiteral(
        "create table if not exists SubStar(SubID integer primary key, StarredAt varchar(19) not null)");
}

bool IsStarred(TLocalConnection& conn, int subID) {
    if (!LearnerTableExists(conn, "SubStar")) return false;
    TLocalQuery q;
    q.SQL = QStringLiteral("select SubID from SubStar where SubID=") + n(subID);
    q.Open(conn);
    return q.RecordCount() > 0;
}

bool SetStarred(TLocalConnection& conn, int subID, bool starred, const QDateTime& when, QString* error) {
    try {
        exec(conn, CreateStarTableSql());
        if (starred)
            exec(conn, QStringLiteral("insert or ignore into SubStar(SubID, StarredAt) values (") + n(subID) +
                           QStringLiteral(", '") + when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) +
                           QStringLiteral("')"));
        else
            exec(conn, QStringLiteral("delete from SubStar where SubID=") + n(subID));
        return true;
    } catch (const std::exception& e) {
        if (error) *error = QString::fromUtf8(e.what());
        return false;
    }
}

QString StarChaptersSql(const TBankScope& b) {
    return QStringLiteral(
               "select c.ChapterID, c.ChapterMark, c.ChapterName, count(*) as SubCount from SubStar r, "
               "Sub s, Chapter c where r.SubID=s.SubID and s.ChapterID=c.ChapterID and "
               "s.IsSurplus=0 and c.ChapterID in ") +
           BookChaptersOf(b) +
           QStringLiteral(" group by c.ChapterID, c.ChapterMark, c.ChapterName order by c.ChapterID");
}

std::vector<TStarChapter> ReadStarChapters(TLocalConnection& conn, const TBankScope& bank) {
    std::vector<TStarChapter> out;
    if (!LearnerTableExists(conn, "SubStar")) return out;
    TLocalQuery q;
    q.SQL = StarChaptersSql(bank);
    q.Open(conn);
    for (; !q.Eof(); q.Next())
        out.push_back({q.FieldByName(QStringLiteral("ChapterID")).AsInteger(),
                       q.FieldByName(QStringLiteral("ChapterMark")).AsString(),
                       q.FieldByName(QStringLiteral("ChapterName")).AsString(),
                       q.FieldByName(QStringLiteral("SubCount")).AsInteger()});
    return out;
}

QString StarSetSql(const TBankScope& b, int chapterID) {
    return QStringLiteral(
               "select s.* from Sub s, Chapter c where s.ChapterID=c.ChapterID and s.IsSurplus=0 and "
               "c.ChapterID in ") +
           BookChaptersOf(b) + QStringLiteral(" and s.SubID in (select SubID from SubStar)") +
           (chapterID > 0 ? QStringLiteral(" and s.ChapterID=") + n(chapterID) : QString()) +
           QStringLiteral(" order by s.ChapterID, s.SubID");
}
