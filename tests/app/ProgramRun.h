#pragma once
// Runs the built program from a private copy of the program folder, with its own temporary and
// runtime folders, message boxes written to a log instead of shown, and the start-up probe.
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <map>
#include <memory>
#include <ostream>

// Readable QString values in test failures.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

class ProgramCopy {
public:
    ProgramCopy(); // copies every file of the program folder except DriveDB.mdb
    QString folder() const { return dir_.filePath(QStringLiteral("bin")); }
    QString file(const QString& name) const { return folder() + u'/' + name; }
    QString tempFolder() const { return dir_.filePath(QStringLiteral("tmp")); }
    bool ok() const { return ok_; }

    // Starts the program; `probe` is "quit" (end after the first paint) or "report" (keep running).
    std::unique_ptr<QProcess> start(const QString& probe = QStringLiteral("quit"),
                                    const QString& answer = QStringLiteral("yes"),
                                    const QString& platform = QStringLiteral("offscreen")) const;
    QStringList boxes() const; // "title|icon|text" lines in order
    // Changes one variable of the environment of later starts; a null value removes it.
    void setEnv(const QString& name, const QString& value) { env_[name] = value; }
    QString homeFolder() const { return dir_.filePath(QStringLiteral("home")); }

    // A copy of the folder with a usable database.
    bool addGoodDatabase() const;

private:
    QTemporaryDir dir_;
    bool ok_ = false;
    std::map<QString, QString> env_;
};

struct RunResult {
    bool finished = false;
    bool crashed = false;
    int exitCode = -1;
    QString out;
    bool shown() const { return out.contains(QStringLiteral("shown ")); }
    QString caption() const; // from the probe's "caption" line
};

RunResult Finish(QProcess& p, int timeoutMs = 30000);
// Waits until the running program reports that its window was painted.
bool WaitShown(QProcess& p, QString& out, int timeoutMs = 30000);
