// karvello-bank: builds DriveDB.mdb from bank sources.
#include "BankBuilder.h"
#include "Deployment.h"
#include "ProgramFolder.h"
#include "ReproducibleRandom.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <cstdio>

namespace {

void Print(std::FILE* to, const QString& s) {
    const QByteArray b = s.toLocal8Bit();
    std::fprintf(to, "%s\n", b.constData());
}

int Usage() {
    Print(stderr,
          QStringLiteral("usage: karvello-bank --out DriveDB.mdb [--media-root DIR] [--no-exam-totals] "
                         "[--deployment FILE] SOURCES..."));
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments();
    args.removeFirst();
    QString out, deployment;
    BankBuildOptions options;
    QStringList sources, notes, patterns;
    options.notes = &notes;
    options.patterns = &patterns;
    // Notes first, then the warnings as they are found (a source of many copies has hundreds of
    // thousands: they are written, not held), then the errors.
    qsizetype notesPrinted = 0;
    auto printNotes = [&] {
        for (; notesPrinted < notes.size(); ++notesPrinted)
            Print(stderr, QStringLiteral("note: %1").arg(notes[notesPrinted]));
    };
    options.onWarning = [&](const BankError& w) {
        printNotes();
        Print(stderr, QStringLiteral("warning: %1").arg(FormatBankError(w)));
    };
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        auto value = [&](QString& into) {
            if (i + 1 >= args.size()) return false;
            into = args[++i];
            return true;
        };
        if (a == u"--out") {
            if (!value(out)) return Usage();
        } else if (a == u"--media-root") {
            if (!value(options.mediaRoot)) return Usage();
        } else if (a == u"--deployment") {
            if (!value(deployment)) return Usage();
        } else if (a == u"--no-exam-totals") {
            options.checkExamTotals = false;
        } else if (a == u"--help" || a == u"-h") {
            Usage();
            return 0;
        } else if (a.startsWith(u"--")) {
            Print(stderr, QStringLiteral("unknown option %1").arg(a));
            return Usage();
        } else {
            sources << a;
        }
    }
    if (out.isEmpty() || sources.isEmpty()) return Usage();
    if (deployment.isEmpty()) deployment = ProgramFolder() + QStringLiteral("Deployment.ini");
    if (!QFileInfo(deployment).isFile()) {
        Print(stderr, QStringLiteral("%1: deployment settings not found").arg(deployment));
        return 1;
    }
    options.password = ReadDeploymentSettings(deployment).databasePassword;

    // The same sources make the same file. The seed is the password, then a zero byte and the
    // bytes of each source that opens; it is hashed as it is read.
    QCryptographicHash seed(QCryptographicHash::Sha256);
    seed.addData(options.password.toUtf8());
    for (const QString& source : sources) {
        QFile f(source);
        if (!f.open(QIODevice::ReadOnly)) continue;
        seed.addData(QByteArrayView("\0", 1));
        seed.addData(&f);
    }
    UseReproducibleRandom(seed.result());

    const std::vector<BankError> errors = BuildBank(sources, out, options);
    printNotes();
    for (const BankError& e : errors)
        Print(stderr, FormatBankError(e));
    if (!errors.empty()) {
        Print(stderr, QStringLiteral("%1 error(s); %2 not written").arg(errors.size()).arg(out));
        return 1;
    }
    for (const QString& p : patterns)
        Print(stdout, QStringLiteral("patterns: %1").arg(p));
    Print(stdout, QStringLiteral("wrote %1").arg(out));
    return 0;
}
