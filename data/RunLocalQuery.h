#pragma once
#include "LocalDatabase.h"

#include <QString>

// Runs one statement on the local database through `query`. Mode "execute" (any case) runs a
// statement without rows; any other mode opens a result set that stays open for the caller.
// Returns false when the database reported an error, and then shows the connection-lost box
// when `showError` is set.
bool RunLocalQuery(TLocalQuery& query, const QString& sql, const QString& mode, bool showError);
// The same on the connection `conn` rather than the data module's.
bool RunLocalQuery(TLocalConnection& conn, TLocalQuery& query, const QString& sql, const QString& mode,
                   bool showError);

// A text value for a statement: in single quotes, inner quotes doubled.
QString QuotedStr(const QString& s);
