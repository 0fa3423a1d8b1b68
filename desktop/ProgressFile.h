#pragma once
// The learner's whole progress in one file (备份 / 恢复), to take to another computer or keep over a
// reinstall: the wrong marks, the sequential progress, the exams' excluded questions, the
// wrong-question book, the exam history, and the bank choice and answer keys of Configure.ini.
//
// The file is text: a first line naming the format and its version, a second line with the SHA-256
// of everything after it, then one JSON object. A file that is not ours, of a newer version, or
// changed by a single byte is refused before anything is written. Questions are matched by SubID,
// which a bank keeps from edition to edition, so a file restores into the same or a newer bank;
// records of questions the bank no longer holds are left out.
//
// Only the tables and settings sections named here are read from a file, only their known columns,
// and every value is a quoted literal: nothing in a file chooses what a statement does.
#include "PracticeSql.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

// One table of the learner's records: its columns and rows, each value text or null.
struct TProgressTable {
    QString name;
    QStringList columns;
    std::vector<std::vector<std::optional<QString>>> rows;
    bool operator==(const TProgressTable&) const = default;
};

struct TProgressSection {
    QString name;
    std::vector<std::pair<QString, QString>> entries;
    bool operator==(const TProgressSection&) const = default;
};

struct TProgress {
    QDateTime saved;
    std::vector<qint64> wrong; // SubID of every question marked wrong
    std::vector<TProgressTable> tables;
    std::vector<TProgressSection> settings;
    bool operator==(const TProgress&) const = default;
};

// The file's bytes for `progress`.
QByteArray FormatProgressFile(const TProgress& progress);
// The progress in `bytes`; std::nullopt with `why` set (a sentence for the learner) when the file is
// not ours, of a newer version, or damaged.
std::optional<TProgress> ParseProgressFile(const QByteArray& bytes, QString* why);

struct TProgressOutcome {
    bool ok = false;
    QString message; // for the learner: what was done, or why nothing was
};

// The learner's files: the question database and the settings file beside it.
struct TLearnerFiles {
    QString database;
    QString settings;
    QString password;
};

// Saves the learner's progress into `file` (written whole or not at all).
TProgressOutcome ExportProgress(const TLearnerFiles& learner, const QString& file);
// Replaces the learner's progress by the one in `file`. All or nothing: a refused file, or a failure
// on the way, leaves the database and the settings as they were.
TProgressOutcome ImportProgress(const QString& file, const TLearnerFiles& learner);
// Clears the progress of one bank: the book and wrong marks of its questions, their sequential
// answers, and its exam history. Other banks' progress and the settings stay.
TProgressOutcome ResetBankProgress(const TLearnerFiles& learner, const TBankScope& bank);
