#include "ProgressCommand.h"

#include "Deployment.h"
#include "ProgramFolder.h"
#include "ProgressFile.h"
#include "Settings.h"
#include "SingleInstance.h"

#include <QCoreApplication>
#include <QString>
#include <cstdio>
#include <cstring>

namespace {

void say(std::FILE* to, const QString& text) {
    std::fprintf(to, "%s\n", text.toLocal8Bit().constData());
}

} // namespace

std::optional<int> RunProgressCommand(int argc, char** argv) {
    if (argc < 2) return std::nullopt;
    const bool exporting = std::strcmp(argv[1], "--export") == 0;
    if (!exporting && std::strcmp(argv[1], "--import") != 0) return std::nullopt;
    if (argc != 3) {
        say(stderr, QStringLiteral("用法：karvello --export 文件 | --import 文件"));
        return 2;
    }
    QCoreApplication app(argc, argv);
    const QString file = QString::fromLocal8Bit(argv[2]);
    const QString folder = LearnerFolder();
    const TLearnerFiles learner{folder + QStringLiteral("DriveDB.mdb"), SettingsFilePath(folder),
                                Deployment().databasePassword};
    // A restore under a running program would be overwritten by what it holds in memory.
    SingleInstance instance(QStringLiteral("Vorlenta2013标准版"));
    TFolderLock data(folder);
    if (!exporting &&
        (instance.TryAcquire() != TInstanceLock::Acquired || data.TryAcquire() != TInstanceLock::Acquired)) {
        say(stderr,
            QStringLiteral("Karvello 正在运行（或无法确认它没有运行）：请先退出程序再恢复学习进度。"));
        return 1;
    }
    const TProgressOutcome r = exporting ? ExportProgress(learner, file) : ImportProgress(file, learner);
    say(r.ok ? stdout : stderr, r.message);
    return r.ok ? 0 : 1;
}
