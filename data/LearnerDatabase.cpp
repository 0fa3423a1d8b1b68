#include "LearnerDatabase.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

const QString kDatabase = QStringLiteral("DriveDB.mdb");
const QString kKept = QStringLiteral("DriveDB.mdb.before-upgrade");
const QString kUnreadable = QStringLiteral("DriveDB.mdb.unreadable");

} // namespace

QString LearnerDatabaseProblem(const QString& path) {
    const QFileInfo f(path);
    if (!f.exists()) return QStringLiteral("文件不存在");
    if (!f.isFile()) return QStringLiteral("这不是一个普通文件");
    // Tried for real: permissions alone do not tell (ACLs, root).
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        const int e = errno;
        if (e == EACCES || e == EPERM || e == EROFS) return QStringLiteral("没有读写这个文件的权限");
        return QStringLiteral("文件无法打开");
    }
    ::close(fd);
    if (f.size() == 0) return QStringLiteral("文件是空的");
    return QStringLiteral("文件已损坏，或不是本程序的题库数据库");
}

QString KeptBeforeUpgrade(const QString& folder) {
    const QString kept = folder + kKept;
    return QFileInfo(kept).isFile() ? kept : QString();
}

bool RestoreKeptBeforeUpgrade(const QString& folder, QString* error) {
    const QString db = folder + kDatabase;
    const QString kept = folder + kKept;
    const QString next = folder + kDatabase + QStringLiteral(".restoring");
    QFile::remove(next);
    if (!QFile::copy(kept, next) ||
        !QFile::setPermissions(next, QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        QFile::remove(next);
        if (error) *error = QStringLiteral("无法复制 %1").arg(kept);
        return false;
    }
    // The file that could not be opened is kept aside, never deleted.
    QFile::remove(folder + kUnreadable);
    if (QFileInfo::exists(db) && ::rename(QFile::encodeName(db).constData(),
                                          QFile::encodeName(folder + kUnreadable).constData()) != 0) {
        QFile::remove(next);
        if (error) *error = QStringLiteral("无法将 %1 改名保留").arg(db);
        return false;
    }
    if (::rename(QFile::encodeName(next).constData(), QFile::encodeName(db).constData()) != 0) {
        if (error) *error = QStringLiteral("无法将副本放到 %1").arg(db);
        return false;
    }
    // The copy holds the bank of before the upgrade: forgetting which shipped bank the folder was
    // made from has the next start upgrade it again, carrying the learner's tables.
    QFile::remove(folder + QStringLiteral(".shipped-bank"));
    return true;
}

QString LearnerDatabaseMessage(const QString& path, const QString& problem, const QString& kept) {
    QString text = QStringLiteral("无法打开您的题库数据库：\n%1\n（%"
                                  "2）\n\n这个文件在您自己的数据文件夹里，重新安装本系统不能修复它。")
                       .arg(path, problem);
    if (!kept.isEmpty())
        return text + QStringLiteral("\n\n上次升级题库前保存的副本还在：\n%1\n是否用它替换无法打开的文件？"
                                     "（无法打开的文件会改名为 DriveDB.mdb.unreadable 保留。）")
                          .arg(kept);
    return text + QStringLiteral("\n\n请检查这个文件；把它移走后重新启动，本系统会从安装的题库重新开始。");
}
