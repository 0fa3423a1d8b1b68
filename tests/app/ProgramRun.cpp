#include "ProgramRun.h"

#include "Deployment.h"
#include "TestBank.h"

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>

#ifndef KV_PROGRAM_DIR
#error KV_PROGRAM_DIR must name the built program folder
#endif

ProgramCopy::ProgramCopy() {
    const QDir src(QStringLiteral(KV_PROGRAM_DIR));
    QDir root(dir_.path());
    ok_ = root.mkdir(QStringLiteral("bin")) && root.mkdir(QStringLiteral("tmp")) &&
          root.mkdir(QStringLiteral("run")) && root.mkdir(QStringLiteral("home")) &&
          QFile::setPermissions(dir_.filePath(QStringLiteral("run")),
                                QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    for (const QString& name : src.entryList(QDir::Files)) {
        if (name == u"DriveDB.mdb") continue;
        ok_ = ok_ && QFile::copy(src.filePath(name), file(name));
    }
    ok_ = ok_ && QFile::exists(file(QStringLiteral("Karvello")));
}

std::unique_ptr<QProcess> ProgramCopy::start(const QString& probe, const QString& answer,
                                             const QString& platform) const {
    auto p = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    env.insert(QStringLiteral("TMPDIR"), tempFolder());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir_.filePath(QStringLiteral("run")));
    env.insert(QStringLiteral("HOME"), homeFolder());
    for (const auto& [name, value] : env_) {
        if (value.isNull())
            env.remove(name);
        else
            env.insert(name, value);
    }
    env.insert(QStringLiteral("KARVELLO_BOX_LOG"), dir_.filePath(QStringLiteral("boxes.log")));
    env.insert(QStringLiteral("KARVELLO_BOX_ANSWER"), answer);
    env.insert(QStringLiteral("KARVELLO_STARTUP_PROBE"), probe);
    p->setProcessEnvironment(env);
    p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p->start(file(QStringLiteral("Karvello")), QStringList());
    return p;
}

QStringList ProgramCopy::boxes() const {
    QFile f(dir_.filePath(QStringLiteral("boxes.log")));
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

bool ProgramCopy::addGoodDatabase() const {
    const DeploymentSettings d = ReadDeploymentSettings(file(QStringLiteral("Deployment.ini")));
    return testbank::MakeStartableBank(file(QStringLiteral("DriveDB.mdb")), d.databasePassword);
}

QString RunResult::caption() const {
    for (const QString& line : out.split(u'\n'))
        if (line.startsWith(QStringLiteral("caption "))) return line.mid(8);
    return {};
}

RunResult Finish(QProcess& p, int timeoutMs) {
    RunResult r;
    r.finished = p.waitForFinished(timeoutMs);
    if (!r.finished) {
        p.kill();
        p.waitForFinished(5000);
    }
    r.crashed = p.exitStatus() == QProcess::CrashExit;
    r.exitCode = p.exitCode();
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    return r;
}

bool WaitShown(QProcess& p, QString& out, int timeoutMs) {
    while (!out.contains(QStringLiteral("\ncaption "))) {
        if (p.state() == QProcess::NotRunning && p.bytesAvailable() == 0) return false;
        if (!p.waitForReadyRead(timeoutMs) && p.bytesAvailable() == 0) return false;
        out += QString::fromUtf8(p.readAllStandardOutput());
    }
    return true;
}
