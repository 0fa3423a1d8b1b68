#include "RunLocalQuery.h"

#include "BoxReport.h"
#include "uDataModule.h"

bool RunLocalQuery(TLocalQuery& query, const QString& sql, const QString& mode, bool showError) {
    query.SQL = sql;
    try {
        if (!dmMain) throw DbError(QStringLiteral("no data module"));
        if (mode.toLower() == u"execute")
            query.ExecSQL(dmMain->adocLocal);
        else
            query.Open(dmMain->adocLocal);
        return true;
    } catch (const std::exception&) {
        if (showError) ReportBox(QStringLiteral("与本地服务器断开连接，操作失败！"), BoxIcon::Error);
        return false;
    }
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
