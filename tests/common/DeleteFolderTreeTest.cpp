#include "DeleteFolderTree.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

void touch(const QString& path) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write("x");
}

QStringList entries(const QString& root, QDir::Filters filters) {
    QStringList out;
    QDirIterator it(root, filters | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        out << QDir(root).relativeFilePath(it.next());
    out.sort();
    return out;
}

} // namespace

TEST(DeleteFolderTree, DeletesFilesEverywhereAndKeepsFolders) {
    QTemporaryDir tmp;
    const QString root = tmp.filePath(QStringLiteral("Karvello"));
    ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/sub/deeper")));
    ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/empty")));
    touch(root + QStringLiteral("/a.jpg"));
    touch(root + QStringLiteral("/.hidden"));
    touch(root + QStringLiteral("/sub/题图.png"));
    touch(root + QStringLiteral("/sub/deeper/b.swf"));
    QFile::setPermissions(root + QStringLiteral("/a.jpg"), QFileDevice::ReadOwner); // read-only

    EXPECT_TRUE(DeleteFolderTree(root + u'/'));
    EXPECT_EQ(entries(root, QDir::Files), QStringList());
    EXPECT_EQ(entries(root, QDir::Dirs),
              (QStringList{QStringLiteral("empty"), QStringLiteral("sub"), QStringLiteral("sub/deeper")}));
}

TEST(DeleteFolderTree, NeverFollowsLinksOutOfTheFolder) {
    QTemporaryDir tmp;
    const QString root = tmp.filePath(QStringLiteral("Karvello"));
    const QString outside = tmp.filePath(QStringLiteral("outside"));
    ASSERT_TRUE(QDir().mkpath(root));
    ASSERT_TRUE(QDir().mkpath(outside));
    touch(outside + QStringLiteral("/keep.txt"));
    ASSERT_TRUE(QFile::link(outside, root + QStringLiteral("/folderlink")));
    ASSERT_TRUE(QFile::link(outside + QStringLiteral("/keep.txt"), root + QStringLiteral("/filelink")));

    EXPECT_TRUE(DeleteFolderTree(root));
    EXPECT_TRUE(QFile::exists(outside + QStringLiteral("/keep.txt")));
    EXPECT_EQ(entries(root, QDir::AllEntries), QStringList()); // the links themselves are gone

    // A link given as the folder itself is not entered either.
    const QString linkRoot = tmp.filePath(QStringLiteral("linkroot"));
    ASSERT_TRUE(QFile::link(outside, linkRoot));
    EXPECT_TRUE(DeleteFolderTree(linkRoot));
    EXPECT_TRUE(QFile::exists(outside + QStringLiteral("/keep.txt")));
}

TEST(DeleteFolderTree, PathsLongerThanTheSystemLimit) {
    QTemporaryDir tmp;
    const QString root = tmp.filePath(QStringLiteral("Karvello"));
    ASSERT_TRUE(QDir().mkpath(root));
    // 30 levels of 200-character names: about 6000 characters, beyond PATH_MAX (4096).
    const std::string name(200, 'd');
    int fd = open(QFile::encodeName(root).constData(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(fd, 0);
    for (int i = 0; i < 30; ++i) {
        ASSERT_EQ(mkdirat(fd, name.c_str(), 0700), 0);
        int next = openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY);
        close(fd);
        fd = next;
        ASSERT_GE(fd, 0);
    }
    int file = openat(fd, "deep.txt", O_WRONLY | O_CREAT, 0600);
    ASSERT_GE(file, 0);
    close(file);

    EXPECT_TRUE(DeleteFolderTree(root));
    EXPECT_NE(faccessat(fd, "deep.txt", F_OK, 0), 0);
    close(fd);

    // The long path given as the folder works too.
    QString longPath = root;
    for (int i = 0; i < 30; ++i)
        longPath += u'/' + QString::fromStdString(name);
    EXPECT_TRUE(DeleteFolderTree(longPath));
}

TEST(DeleteFolderTree, MissingFolderIsFine) {
    QTemporaryDir tmp;
    EXPECT_TRUE(DeleteFolderTree(tmp.filePath(QStringLiteral("none"))));
    EXPECT_TRUE(DeleteFolderTree(QString()));
}
