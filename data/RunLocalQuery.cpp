#include "RunLocalQuery.h"

#include "BoxReport.h"
#include "uDataModule.h"

bool RunLocalQuery(TLocalConnection& conn, TLocalQuery& query, const QString& sql, const QString& mode,
                   bool showError) {
    query.SQL = sql;
    try {
        if (mode.toLower() == u"execute")
            query.ExecSQL(conn);
        else
            query.Open(conn);
        return true;
    } catch (const std::exception&) {
        if (showError) ReportBox(QStringLiteral("与本地服务器断开连接，操作失败！"), BoxIcon::Error);
        return false;
    }
}

bool RunLocalQuery(TLocalQuery& query, const QString& sql, const QString& mode, bool showError) {
    if (!dmMain) {
        query.SQL = sql;
        if (showError) ReportBox(QStringLiteral("与本地服务器断开连接，操作失败！"), BoxIcon::Error);
        return false;
    }
    return RunLocalQuery(dmMain->adocLocal, query, sql, mode, showError);
}

QString QuotedStr(const QString& s) {
    QString out;
    out.reserve(s.size() + 2);
    out += u'\'';
    for (QChar c : s) {
        out += c;
        if (c == u'\'') out += u'\'';
    }
    out += u'\'';
    return out;
}
