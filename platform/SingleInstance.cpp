#include "SingleInstance.h"

#include "CacheFolder.h"

#include <QFile>
#include <QLockFile>
#include <sys/stat.h>
#include <unistd.h>

QString InstanceLockFolder() {
    QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (runtime.startsWith('/')) {
        struct stat st {};
        if (stat(runtime.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid()) {
            QString f = QFile::decodeName(runtime);
            return f.endsWith(u'/') ? f : f + u'/';
        }
    }
    return QFile::decodeName(QByteArray::fromStdString(kvcache::TempPath()));
}

SingleInstance::SingleInstance(const QString& name) {
    QString folder = InstanceLockFolder();
    if (!folder.isEmpty())
        path_ = folder + name + QStringLiteral(".lock");
}

SingleInstance::~SingleInstance() {
    if (lock_ && held_)
        lock_->unlock();
}

bool SingleInstance::TryAcquire() {
    if (held_)
        return true;
    if (path_.isEmpty())
        return true;
    lock_ = std::make_unique<QLockFile>(path_);
    // A running instance holds its lock for as long as it runs: never stale by age, only when
    // the process that wrote it is gone.
    lock_->setStaleLockTime(0);
    if (lock_->tryLock(0)) {
        held_ = true;
        return true;
    }
    // Any failure other than a live holder (e.g. an unwritable folder) does not block the start.
    held_ = false;
    return lock_->error() != QLockFile::LockFailedError;
}
