#include "DeleteFolderTree.h"

#include <QFile>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Empties the folder open as `dirFd` of files; takes ownership of the descriptor.
void clearFolder(int dirFd) {
    DIR* dir = fdopendir(dirFd);
    if (!dir) {
        close(dirFd);
        return;
    }
    std::vector<std::string> subfolders;
    while (dirent* e = readdir(dir)) {
        const std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        struct stat st {};
        if (fstatat(dirfd(dir), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (S_ISDIR(st.st_mode))
            subfolders.push_back(name);
        else
            unlinkat(dirfd(dir), name.c_str(), 0); // files, links, pipes: the entry itself
    }
    for (const std::string& name : subfolders) {
        // O_NOFOLLOW: a folder swapped for a link in the meantime is not entered.
        int fd = openat(dirfd(dir), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd >= 0) clearFolder(fd);
    }
    closedir(dir);
}

} // namespace

bool DeleteFolderTree(const QString& folder) {
    QByteArray path = QFile::encodeName(folder);
    while (path.size() > 1 && path.endsWith('/'))
        path.chop(1);
    if (path.isEmpty()) return true;
    // The folder is opened piece by piece below the root, so a path longer than the system's
    // limit still works.
    int fd = open(path.startsWith('/') ? "/" : ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const QList<QByteArray> parts = path.split('/');
    for (qsizetype i = 0; fd >= 0 && i < parts.size(); ++i) {
        if (parts[i].isEmpty()) continue;
        const bool last = i == parts.size() - 1;
        int next =
            openat(fd, parts[i].constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | (last ? O_NOFOLLOW : 0));
        close(fd);
        fd = next;
    }
    if (fd >= 0) clearFolder(fd);
    return true;
}
