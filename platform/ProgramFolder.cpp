#include "ProgramFolder.h"

#include <QFileInfo>

namespace {
QString& overrideFolder() {
    static QString f;
    return f;
}

QString withSlash(QString p) {
    if (!p.endsWith(u'/')) p += u'/';
    return p;
}
} // namespace

QString ProgramFolder() {
    if (!overrideFolder().isEmpty()) return overrideFolder();
    static const QString folder = [] {
        QFileInfo exe(QStringLiteral("/proc/self/exe"));
        return withSlash(QFileInfo(exe.symLinkTarget()).absolutePath());
    }();
    return folder;
}

void SetProgramFolderOverride(const QString& folder) {
    overrideFolder() = folder.isEmpty() ? QString() : withSlash(folder);
}

QString LearnerFolder() {
    if (!overrideFolder().isEmpty()) return overrideFolder();
    const QString named = qEnvironmentVariable("KARVELLO_DATA_DIR");
    if (!named.isEmpty() && QFileInfo(named).isAbsolute()) return withSlash(named);
    return ProgramFolder();
}
