#include "FixtureDb.h"

#include "LocalDatabase.h"
#include "Schema.h"

bool MakeFixtureDatabase(const QString& path, const QString& password) {
    try {
        TLocalConnection c;
        c.Create(path, password);
        CreateQuestionSchema(c);
        TLocalQuery q;
        q.SQL = QStringLiteral("insert into Chapter values (1, '1', '道路交通安全法律、法规和规章', '', '')");
        q.ExecSQL(c);
        return true;
    } catch (const DbError&) {
        return false;
    }
}
