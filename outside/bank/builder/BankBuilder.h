#pragma once
// The bank builder: reads question bank sources (docs/bank-source.md), validates them and writes
// an encrypted DriveDB.mdb. Nothing is written unless the whole source is valid.
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

struct BankError {
    QString file;
    int line = 0;
    QString message;
};

struct BankBuildOptions {
    QString password;  // the database password (from the deployment settings)
    QString mediaRoot; // outside/media/gen: media names are checked there when it exists
    bool checkExamTotals = true;
    QStringList* notes = nullptr; // receives remarks that are not errors (skipped checks, unused rows)
    // receives content warnings (explanations naming option letters, near-duplicate stems); the
    // bank is still written
    std::vector<BankError>* warnings = nullptr;
    // receives each content warning as it is found (before `warnings` does), so a caller that only
    // reports them need not hold them all
    std::function<void(const BankError&)> onWarning;
    // receives one line per subject, class and area: what a learner who knows nothing scores by the
    // keys' patterns (a gain past the limit is also a warning)
    QStringList* patterns = nullptr;
};

// `sources`: *.bank files or folders of them (read in name order).
std::vector<BankError> BuildBank(const QStringList& sources, const QString& outPath,
                                 const BankBuildOptions& options);
// The same for one source given as text; errors name the file "<text>".
std::vector<BankError> BuildBankFromText(const QString& text, const QString& outPath,
                                         const BankBuildOptions& options);

// "file:line: message"
QString FormatBankError(const BankError& e);
