#include "SingleInstance.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <pwd.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

bool privateFolderOfOurs(const struct stat& st) {
    return S_ISDIR(st.st_mode) && st.st_uid == geteuid() && (st.st_mode & 077) == 0;
}

QString withSlash(const QByteArray& path) {
    QString f = QFile::decodeName(path);
    return f.endsWith(u'/') ? f : f + u'/';
}

QByteArray homeFolder() {
    QByteArray home = qgetenv("HOME");
    if (home.startsWith('/')) return home;
    std::vector<char> buf(16384);
    struct passwd pw {};
    struct passwd* found = nullptr;
    if (getpwuid_r(geteuid(), &pw, buf.data(), buf.size(), &found) == 0 && found && found->pw_dir &&
        found->pw_dir[0] == '/')
        return QByteArray(found->pw_dir);
    return {};
}

} // namespace

QString UserRuntimeFolder() {
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (runtime.startsWith('/')) {
        struct stat st {};
        if (stat(runtime.constData(), &st) == 0 && privateFolderOfOurs(st)) return withSlash(runtime);
    }
    QByteArray home = homeFolder();
    if (home.isEmpty()) return {};
    if (!home.endsWith('/')) home += '/';
    const QByteArray folder = home + ".karvello-runtime";
    if (mkdir(folder.constData(), 0700) != 0 && errno != EEXIST) return {};
    // Opened without following a link, then checked and mended through the descriptor, so what is
    // checked is what is used.
    const int fd = open(folder.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return {};
    struct stat st {};
    bool ok = fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid();
    if (ok && (st.st_mode & 077) != 0) ok = fchmod(fd, 0700) == 0;
    close(fd);
    return ok ? withSlash(folder) : QString();
}

SingleInstance::SingleInstance(const QString& name) {
    const QString folder = UserRuntimeFolder();
    if (!folder.isEmpty()) path_ = folder + name + QStringLiteral(".lock");
}

SingleInstance::~SingleInstance() {
    // Closing releases the lock. The file stays: removing it would let a starting instance lock a
    // file that another one has just replaced.
    if (fd_ >= 0) close(fd_);
}

TInstanceLock SingleInstance::TryAcquire() {
    if (held_) return TInstanceLock::Acquired;
    if (path_.isEmpty()) return TInstanceLock::Unavailable;
    if (fd_ < 0)
        fd_ = open(QFile::encodeName(path_).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd_ < 0) return TInstanceLock::Unavailable;
    struct stat st {};
    if (fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid())
        return TInstanceLock::Unavailable;
    int rc;
    do
        rc = flock(fd_, LOCK_EX | LOCK_NB);
    while (rc != 0 && errno == EINTR);
    if (rc != 0) return errno == EWOULDBLOCK ? TInstanceLock::HeldElse : TInstanceLock::Unavailable;
    held_ = true;
    // The holder's process id, for people looking at the file.
    const std::string pid = std::to_string(getpid()) + "\n";
    if (ftruncate(fd_, 0) == 0) (void)!write(fd_, pid.data(), pid.size());
    return TInstanceLock::Acquired;
}

TFolderLock::TFolderLock(const QString& folder) : folder_(folder) {}

TFolderLock::~TFolderLock() {
    if (fd_ >= 0) close(fd_);
}

TInstanceLock TFolderLock::TryAcquire() {
    if (held_) return TInstanceLock::Acquired;
    if (folder_.isEmpty()) return TInstanceLock::Unavailable;
    if (fd_ < 0) fd_ = open(QFile::encodeName(folder_).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0) return TInstanceLock::Unavailable;
    int rc;
    do
        rc = flock(fd_, LOCK_EX | LOCK_NB);
    while (rc != 0 && errno == EINTR);
    if (rc != 0) return errno == EWOULDBLOCK ? TInstanceLock::HeldElse : TInstanceLock::Unavailable;
    held_ = true;
    return TInstanceLock::Acquired;
}
