#pragma once
// The learner's own folder of an installed Karvello. The installed program folder is read-only and
// shared by every user, so each user gets a writable folder of their own with a copy of the
// question database and the settings file; the program is started with KARVELLO_DATA_DIR naming it.
// When a newer package brings a new shipped database, the learner's tables are carried over into a
// fresh copy of it, so progress, wrong-answer marks and exam exclusions survive the upgrade.
#include <QString>

struct LearnerFolderOutcome {
    bool ok = true;
    QString error;          // why the folder could not be made ready (the learner's files are untouched)
    bool created = false;   // first start: database and settings copied
    bool upgraded = false;  // the learner's tables carried into a new shipped database
    bool postponed = false; // an upgrade is due but Karvello is running; tried again at the next start
    // An upgrade that failed: the learner keeps the old bank with all progress, and the upgrade is
    // tried again at the next start. The folder is still ready (ok stays true).
    QString upgradeError;
};

// The learner folder: $XDG_DATA_HOME/karvello/ ($HOME/.local/share/karvello/ when XDG_DATA_HOME is not
// an absolute path). Empty when neither names a folder.
QString DefaultLearnerFolder();

// Makes `learnerFolder` ready for a start of the program in `programFolder`: copies DriveDB.mdb
// and Configure.ini when missing, and upgrades the database when the shipped one has changed since
// the last start. Never loses the learner's data: every change is written to a temporary file and
// renamed into place, the database of before an upgrade is kept as DriveDB.mdb.before-upgrade.
LearnerFolderOutcome PrepareLearnerFolder(const QString& programFolder, const QString& learnerFolder,
                                          const QString& password);

// Carries the learner's tables of database `learnerDb` into database `freshDb` (a copy of the new
// shipped database): the WrongMark of every question, LastOrderSub, FinishedSub (rows of questions
// the new bank still holds) and every table of the learner's that the bank does not define. Runs
// in one transaction on `freshDb`; throws DbError on any failure, leaving `learnerDb` unchanged.
void CarryLearnerTables(const QString& learnerDb, const QString& freshDb, const QString& password);
