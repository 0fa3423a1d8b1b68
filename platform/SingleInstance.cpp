#include "SingleInstance.h"

#include "CacheFolder.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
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
    if (!folder.isEmpty()) path_ = folder + name + QStringLiteral(".lock");
}

SingleInstance::~SingleInstance() {
    // Closing releases the lock. The file stays: removing it would let a starting instance lock a
    // file that another one has just replaced.
    if (fd_ >= 0) close(fd_);
}

bool SingleInstance::TryAcquire() {
    if (held_) return true;
    // Without a usable lock folder or file the program still runs: a missing guard must not lock
    // the learner out.
    if (path_.isEmpty()) return true;
    if (fd_ < 0)
        fd_ = open(QFile::encodeName(path_).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd_ < 0) return true;
    if (flock(fd_, LOCK_EX | LOCK_NB) != 0) return errno != EWOULDBLOCK;
    held_ = true;
    // The holder's process id, for people looking at the file.
    const std::string pid = std::to_string(getpid()) + "\n";
    if (ftruncate(fd_, 0) == 0) (void)!write(fd_, pid.data(), pid.size());
    return true;
}
