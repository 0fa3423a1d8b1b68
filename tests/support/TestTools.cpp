#include "TestTools.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QThread>

namespace testtools {

QString Tool(const char* name) {
    return QStandardPaths::findExecutable(QString::fromLatin1(name));
}

ToolRun Run(const QString& program, const QStringList& args, const QStringList& env, int timeoutMs,
            bool merged) {
    QProcess p;
    if (!env.isEmpty()) {
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        for (const QString& kv : env) {
            const qsizetype eq = kv.indexOf(u'=');
            if (eq > 0) e.insert(kv.left(eq), kv.mid(eq + 1));
        }
        p.setProcessEnvironment(e);
    }
    if (merged) p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished();
        return {-1, QString::fromUtf8(p.readAllStandardOutput())};
    }
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardOutput())};
}

QString Output(const QString& program, const QStringList& args) {
    const QString path = program.contains(u'/') ? program : Tool(program.toLocal8Bit().constData());
    return Run(path.isEmpty() ? program : path, args).out.trimmed();
}

bool WaitUntil(const std::function<bool()>& done, int timeoutMs, int stepMs) {
    QElapsedTimer t;
    t.start();
    for (;;) {
        if (done()) return true;
        if (t.elapsed() >= timeoutMs) return false;
        QThread::msleep(stepMs);
    }
}

} // namespace testtools
