#pragma once
// An installed program's own database in the learner's folder that cannot be opened. A reinstall
// does not touch that folder, so the learner is told what is wrong with which file, and is offered
// the copy an upgrade kept of the database before it.
#include <QString>

// Why the database at `path` cannot be used, in the learner's words.
QString LearnerDatabaseProblem(const QString& path);
// The copy kept by the last bank upgrade in `folder` (ending in '/'), or empty when there is none.
QString KeptBeforeUpgrade(const QString& folder);
// Puts the kept copy in place of the database in `folder`; the database that could not be opened is
// kept as DriveDB.mdb.unreadable (nothing is deleted). False with `error` when it could not.
bool RestoreKeptBeforeUpgrade(const QString& folder, QString* error);
// The box for a learner's database that cannot be opened; `kept` names the offered copy (or is empty).
QString LearnerDatabaseMessage(const QString& path, const QString& problem, const QString& kept);
