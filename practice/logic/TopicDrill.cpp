#include "TopicDrill.h"

#include "LocalDatabase.h"

namespace {

bool hasTable(TLocalConnection& conn, const QString& name) {
    TLocalQuery q;
    q.SQL = QStringLiteral("select name from sqlite_master where type='table' and lower(name)=") +
            QStringLiteral("'") + name.toLower() + QStringLiteral("'");
    q.Open(conn);
    return q.RecordCount() > 0;
}

} // namespace

bool BankHasTags(TLocalConnection& conn) {
    return hasTable(conn, QStringLiteral("SubTagName")) && hasTable(conn, QStringLiteral("SubTag"));
}

QString TagCountsSql(const TBankScope& b) {
    // The bank's questions as practice loads them: non-surplus, of a chapter whose exam row passes
    // the bank filter.
    return QStringLiteral(
               "select t.TagID, t.TagName, count(*) as SubCount from SubTagName t, SubTag g, Sub s, "
               "Chapter c, ExamInfo e where g.TagID=t.TagID and s.SubID=g.SubID and "
               "s.ChapterID=c.ChapterID and c.ChapterID=e.ChapterID and s.IsSurplus=0 and ") +
           BankFilter(QStringLiteral("e"), b) +
           QStringLiteral(" group by t.TagID, t.TagName order by t.TagID");
}

std::vector<TTagCount> ReadTagCounts(TLocalConnection& conn, const TBankScope& bank) {
    std::vector<TTagCount> out;
    if (!BankHasTags(conn)) return out;
    TLocalQuery q;
    q.SQL = TagCountsSql(bank);
    q.Open(conn);
    for (; !q.Eof(); q.Next())
        out.push_back({q.FieldByName(QStringLiteral("TagID")).AsInteger(),
                       q.FieldByName(QStringLiteral("TagName")).AsString(),
                       q.FieldByName(QStringLiteral("SubCount")).AsInteger()});
    return out;
}

QString TagCondition(int tagID) {
    return QStringLiteral("and s.SubID in (select SubID from SubTag where TagID=") + QString::number(tagID) +
           QStringLiteral(")");
}

QString TagCaption(const TTagCount& t) {
    return t.name + QStringLiteral("（") + QString::number(t.count) + QStringLiteral("题）");
}
