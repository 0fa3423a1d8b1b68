// An installed program's own database that cannot be opened: what the learner is told, and the copy
// kept by the last upgrade put back without losing the file that could not be opened.
#include "LearnerDatabase.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

void write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray read(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(LearnerDatabase, SaysWhatIsWrongWithTheFile) {
    QTemporaryDir dir;
    const QString folder = dir.path() + u'/';
    const QString db = folder + QStringLiteral("DriveDB.mdb");
    EXPECT_EQ(LearnerDatabaseProblem(db), QStringLiteral("文件不存在"));
    ASSERT_TRUE(QDir().mkdir(db));
    EXPECT_EQ(LearnerDatabaseProblem(db), QStringLiteral("这不是一个普通文件"));
    ASSERT_TRUE(QDir().rmdir(db));
    write(db, {});
    EXPECT_EQ(LearnerDatabaseProblem(db), QStringLiteral("文件是空的"));
    write(db, QByteArray(4096, 'Z'));
    EXPECT_EQ(LearnerDatabaseProblem(db), QStringLiteral("文件已损坏，或不是本程序的题库数据库"));
    if (geteuid() != 0) { // root reads whatever the permissions say
        ASSERT_EQ(::chmod(QFile::encodeName(db).constData(), 0), 0);
        EXPECT_EQ(LearnerDatabaseProblem(db), QStringLiteral("没有读写这个文件的权限"));
    }

    EXPECT_TRUE(KeptBeforeUpgrade(folder).isEmpty());
    const QString text = LearnerDatabaseMessage(db, QStringLiteral("文件是空的"), QString());
    EXPECT_TRUE(text.contains(db));
    EXPECT_TRUE(text.contains(QStringLiteral("重新安装本系统不能修复它")));
    EXPECT_FALSE(text.contains(QStringLiteral("是否")));
    EXPECT_TRUE(LearnerDatabaseMessage(db, QStringLiteral("文件是空的"), folder + QStringLiteral("x"))
                    .contains(QStringLiteral("是否用它替换")));
}

TEST(LearnerDatabase, TheKeptCopyReplacesTheUnreadableFileWhichIsKeptAside) {
    QTemporaryDir dir;
    const QString folder = dir.path() + u'/';
    write(folder + QStringLiteral("DriveDB.mdb"), "garbled");
    write(folder + QStringLiteral("DriveDB.mdb.before-upgrade"), "the bank of before");
    write(folder + QStringLiteral(".shipped-bank"), "abc\n");
    ASSERT_EQ(KeptBeforeUpgrade(folder), folder + QStringLiteral("DriveDB.mdb.before-upgrade"));
    QString why;
    ASSERT_TRUE(RestoreKeptBeforeUpgrade(folder, &why)) << why.toStdString();
    EXPECT_EQ(read(folder + QStringLiteral("DriveDB.mdb")), "the bank of before");
    EXPECT_EQ(read(folder + QStringLiteral("DriveDB.mdb.unreadable")), "garbled");
    EXPECT_EQ(read(folder + QStringLiteral("DriveDB.mdb.before-upgrade")), "the bank of before") << "kept";
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral(".shipped-bank")))
        << "upgraded again at the next start";
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(folder + QStringLiteral("DriveDB.mdb")).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

} // namespace
