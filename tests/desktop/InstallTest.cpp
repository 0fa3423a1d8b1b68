// Karvello installed into a staging folder (DESTDIR) as a package would install it: the layout,
// the menu entry and metadata, two users' own folders, an upgrade of the shipped bank, and the
// Debian package itself.
#include "BankBuilder.h"
#include "Deployment.h"
#include "LocalDatabase.h"
#include "RealProgram.h"
#include "TestTools.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace {

const QString kBuild = QStringLiteral(KV_BUILD_DIR);
const QString kId = QStringLiteral("cn.karvello.Karvello");

using Outcome = testtools::ToolRun;

// Output and errors together, as the installed tools print them.
Outcome run(const QString& program, const QStringList& args, const QStringList& env = {},
            int timeoutMs = 120000) {
    return testtools::Run(program, args, env, timeoutMs, true);
}

// The staging root, installed once for all tests.
QTemporaryDir* stage = nullptr;
QString root() {
    return stage->path();
}
QString launcher() {
    return root() + QStringLiteral("/usr/bin/karvello");
}

// Answers given in sequential practice, as the learner's database holds them; -1 while the
// running program holds the file locked.
int answersIn(const QString& db, const QString& password) {
    try {
        TLocalConnection c;
        c.Open(db, password);
        TLocalQuery q;
        q.SQL = QStringLiteral("select count(*) as n from LastOrderSub where MyAnswer is not null");
        q.Open(c);
        return q.FieldByName(QStringLiteral("n")).AsInteger();
    } catch (const DbError&) {
        return -1;
    }
}

QString password() {
    return ReadDeploymentSettings(root() + QStringLiteral("/usr/lib/karvello/Deployment.ini"))
        .databasePassword;
}

// Starts the installed launcher with no window (the start-up probe quits once painted).
Outcome startQuietly(const QString& prefix, const QString& home,
                     const QString& command = QStringLiteral("karvello")) {
    QTemporaryDir rt;
    QFile::setPermissions(rt.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return run(prefix + QStringLiteral("/bin/") + command, {},
               {QStringLiteral("HOME=") + home, QStringLiteral("XDG_DATA_HOME="),
                QStringLiteral("XDG_RUNTIME_DIR=") + rt.path(), QStringLiteral("QT_QPA_PLATFORM=offscreen"),
                QStringLiteral("KARVELLO_STARTUP_PROBE=quit")},
               30000);
}

// Every binary of the package is stripped, and its debug information is in the -dbgsym package
// under its build id.
bool dbgsymHoldsEveryBuildId(const QString& deb, const QString& dbgsym) {
    QTemporaryDir tree;
    for (const QString& d : {deb, dbgsym})
        if (run(testtools::Tool("dpkg-deb"), {QStringLiteral("-x"), d, tree.path()}).code != 0) return false;
    int binaries = 0;
    bool ok = true;
    for (QDirIterator it(tree.filePath(QStringLiteral("usr/lib/karvello")), QDir::Files); it.hasNext();) {
        const QString f = it.next();
        QFile file(f);
        if (!file.open(QIODevice::ReadOnly) || file.read(4) != QByteArray("\x7f"
                                                                          "ELF"))
            continue;
        ++binaries;
        const QString notes = run(testtools::Tool("readelf"), {QStringLiteral("-n"), f}).out;
        const auto m = QRegularExpression(QStringLiteral("Build ID: ([0-9a-f]{2})([0-9a-f]+)")).match(notes);
        if (!m.hasMatch()) {
            ADD_FAILURE() << f.toStdString() << " has no build id";
            ok = false;
            continue;
        }
        const QString debug = tree.filePath(
            QStringLiteral("usr/lib/debug/.build-id/%1/%2.debug").arg(m.captured(1), m.captured(2)));
        if (!QFile::exists(debug)) {
            ADD_FAILURE() << "no debug file for " << f.toStdString();
            ok = false;
        }
        if (run(testtools::Tool("readelf"), {QStringLiteral("-S"), f})
                .out.contains(QStringLiteral(".debug_info"))) {
            ADD_FAILURE() << f.toStdString() << " is not stripped";
            ok = false;
        }
    }
    return ok && binaries >= 10;
}

class Installed : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        stage = new QTemporaryDir;
        const Outcome r =
            run(QStringLiteral(KV_CMAKE),
                {QStringLiteral("--install"), kBuild, QStringLiteral("--prefix"), QStringLiteral("/usr")},
                {QStringLiteral("DESTDIR=") + stage->path()});
        ASSERT_EQ(r.code, 0) << r.out.toStdString();
    }
    static void TearDownTestSuite() {
        delete stage;
        stage = nullptr;
    }
};

TEST_F(Installed, LayoutMenuEntryIconsAndMetadata) {
    const QString usr = root() + QStringLiteral("/usr/");
    for (const QString& f :
         {QStringLiteral("bin/karvello"),
          QStringLiteral("lib/karvello/Karvello"),
          QStringLiteral("bin/karvello-quit"),
          QStringLiteral("lib/karvello/karvello-quit"),
          QStringLiteral("share/man/man1/karvello.1"),
          QStringLiteral("share/man/man1/karvello-quit.1"),
          QStringLiteral("lib/karvello/karvello-userdata"),
          QStringLiteral("lib/karvello/libFieldCipher.so"),
          QStringLiteral("lib/karvello/libCoreMediaPack.so"),
          QStringLiteral("lib/karvello/libQuestionArtPack1.so"),
          QStringLiteral("lib/karvello/libQuestionArtPack3.so"),
          QStringLiteral("lib/karvello/libRoadMarkerPack.so"),
          QStringLiteral("lib/karvello/libLawPagePack.so"),
          QStringLiteral("lib/karvello/libKvMovie.so"),
          QStringLiteral("lib/karvello/karvello-web"),
          QStringLiteral("lib/karvello/Deployment.ini"),
          QStringLiteral("lib/karvello/Configure.ini"),
          QStringLiteral("lib/karvello/DriveDB.mdb"),
          QStringLiteral("share/applications/") + kId + QStringLiteral(".desktop"),
          QStringLiteral("share/metainfo/") + kId + QStringLiteral(".metainfo.xml"),
          QStringLiteral("share/icons/hicolor/scalable/apps/") + kId + QStringLiteral(".svg")})
        EXPECT_TRUE(QFile::exists(usr + f)) << f.toStdString();
    EXPECT_TRUE(QFileInfo(usr + QStringLiteral("bin/karvello")).isExecutable());
    // The quit command works from the path (no Karvello runs: status 1).
    const Outcome quit = run(usr + QStringLiteral("bin/karvello-quit"), {});
    EXPECT_EQ(quit.code, 1) << quit.out.toStdString();
    EXPECT_FALSE(QFile::exists(usr + QStringLiteral("lib/karvello/karvello-bank"))) << "a maintainer's tool";
    // The shipped database is the pristine bank, not the developer's build/bin copy.
    QFile shipped(usr + QStringLiteral("lib/karvello/DriveDB.mdb")),
        pristine(kBuild + QStringLiteral("/dist/DriveDB.mdb"));
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly) && pristine.open(QIODevice::ReadOnly));
    EXPECT_EQ(shipped.readAll(), pristine.readAll());

    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const QImage icon(usr + QStringLiteral("share/icons/hicolor/%1x%1/apps/").arg(size) + kId +
                          QStringLiteral(".png"));
        EXPECT_EQ(icon.size(), QSize(size, size)) << size;
    }

    const Outcome desktop =
        run(testtools::Tool("desktop-file-validate"),
            {usr + QStringLiteral("share/applications/") + kId + QStringLiteral(".desktop")});
    EXPECT_EQ(desktop.code, 0) << desktop.out.toStdString();
    EXPECT_TRUE(desktop.out.trimmed().isEmpty()) << desktop.out.toStdString();
    const Outcome meta =
        run(testtools::Tool("appstreamcli"),
            {QStringLiteral("validate"), QStringLiteral("--no-net"),
             usr + QStringLiteral("share/metainfo/") + kId + QStringLiteral(".metainfo.xml")});
    EXPECT_EQ(meta.code, 0) << meta.out.toStdString();
}

TEST_F(Installed, EachUserKeepsTheirOwnProgress) {
    const QString why = TRealProgram::Unavailable();
    if (!why.isEmpty()) GTEST_SKIP() << why.toStdString();
    QTemporaryDir homes;
    const QString home1 = homes.filePath(QStringLiteral("one")),
                  home2 = homes.filePath(QStringLiteral("two"));
    QDir().mkpath(home1);
    QDir().mkpath(home2);
    const QString db1 = home1 + QStringLiteral("/.local/share/karvello/DriveDB.mdb");
    const QString db2 = home2 + QStringLiteral("/.local/share/karvello/DriveDB.mdb");
    const QStringList env1{QStringLiteral("HOME=") + home1, QStringLiteral("XDG_DATA_HOME=")};
    const QStringList env2{QStringLiteral("HOME=") + home2, QStringLiteral("XDG_DATA_HOME=")};

    {
        TRealProgram x(QStringLiteral("install-shots"));
        ASSERT_TRUE(x.StartCommand(launcher(), env1)) << "no main window from the installed launcher";
        x.Click(TRealProgram::kSequentialMenu);
        x.ShotWhen(QStringLiteral("1-sequential"),
                   [](const QImage& i) { return TRealProgram::Cell(i, 1) == QColor(0xA6, 0xCA, 0xF0); });
        x.Key(QStringLiteral("b")); // 对 or B: an answer either way, written through at once
        int answers = 0;
        testtools::WaitUntil(
            [&] {
                answers = answersIn(db1, password());
                return answers > 0;
            },
            10000);
        EXPECT_EQ(answers, 1);
        x.Kill();
    }
    {
        TRealProgram x(QStringLiteral("install-shots"));
        ASSERT_TRUE(x.StartCommand(launcher(), env1));
        x.Click(TRealProgram::kSequentialMenu);
        EXPECT_TRUE(x.AnswerBox()) << "the program offers to go on from the saved answer";
        x.Kill();
    }
    {
        TRealProgram x(QStringLiteral("install-shots"));
        ASSERT_TRUE(x.StartCommand(launcher(), env2));
        x.Kill();
    }
    EXPECT_EQ(answersIn(db2, password()), 0) << "the other user starts afresh";
    EXPECT_EQ(answersIn(db1, password()), 1) << "kept over the restart, untouched by the other user";
}

TEST_F(Installed, ANewerBankKeepsTheLearnersAnswers) {
    // A prefix of its own: the shipped bank is replaced as a package upgrade would.
    QTemporaryDir prefix, home;
    ASSERT_TRUE(QDir().mkpath(prefix.filePath(QStringLiteral("lib/karvello"))) &&
                QDir().mkpath(prefix.filePath(QStringLiteral("bin"))));
    ASSERT_TRUE(QFile::copy(launcher(), prefix.filePath(QStringLiteral("bin/karvello"))));
    for (const QFileInfo& f : QDir(root() + QStringLiteral("/usr/lib/karvello")).entryInfoList(QDir::Files))
        ASSERT_TRUE(QFile::copy(f.absoluteFilePath(),
                                prefix.filePath(QStringLiteral("lib/karvello/")) + f.fileName()));
    const QString shipped = prefix.filePath(QStringLiteral("lib/karvello/DriveDB.mdb"));
    const QString mine = home.filePath(QStringLiteral(".local/share/karvello/DriveDB.mdb"));

    Outcome r = startQuietly(prefix.path(), home.path());
    ASSERT_EQ(r.code, 0) << r.out.toStdString();
    int first = 0;
    {
        TLocalConnection c;
        c.Open(mine, password());
        TLocalQuery q;
        q.SQL = QStringLiteral("select min(SubID) as id from Sub where IsSurplus=0");
        q.Open(c);
        first = q.FieldByName(QStringLiteral("id")).AsInteger();
        q.SQL = QStringLiteral("insert into LastOrderSub values(%1,'对',1)").arg(first);
        q.ExecSQL(c);
    }

    // The next edition of the bank: the same question (by its number) and one more.
    QFile::remove(shipped);
    BankBuildOptions o;
    o.password = password();
    o.checkExamTotals = false;
    const QString next = QStringLiteral("@chapter 1\nmark: 一\nname: 法规\ndesc: 法律法规\n\n"
                                        "@exam 1\nsubject: 1\ncartype: 1\narea: -1\npaper: 1 0 0\n\n"
                                        "@question %1\nchapter: 1\nformat: 判断\nstem: "
                                        "驾驶机动车应当遵守交通信号。\nanswer: 对\nexplain: 必须遵守。\n\n"
                                        "@question 99001\nchapter: 1\nformat: 判断\nstem: "
                                        "新版题库的新题。\nanswer: 对\nexplain: 新题。\n")
                             .arg(first);
    const auto errors = BuildBankFromText(next, shipped, o);
    ASSERT_TRUE(errors.empty()) << FormatBankError(errors.front()).toStdString();

    r = startQuietly(prefix.path(), home.path());
    ASSERT_EQ(r.code, 0) << r.out.toStdString();
    TLocalConnection c;
    c.Open(mine, password());
    TLocalQuery q;
    q.SQL = QStringLiteral("select count(*) as n from Sub where SubID=99001");
    q.Open(c);
    EXPECT_EQ(q.FieldByName(QStringLiteral("n")).AsInteger(), 1) << "the new bank is in use";
    q.SQL = QStringLiteral("select MyAnswer from LastOrderSub where SubID=%1").arg(first);
    q.Open(c);
    ASSERT_EQ(q.RecordCount(), 1);
    EXPECT_EQ(q.FieldByName(QStringLiteral("MyAnswer")).AsString(), QStringLiteral("对"));
}

TEST_F(Installed, AProgressFileMovesFromOneUserToAnother) {
    QTemporaryDir homes, rt;
    QFile::setPermissions(rt.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const auto as = [&](const QString& user) {
        const QString home = homes.filePath(user);
        QDir().mkpath(home);
        return QStringList{QStringLiteral("HOME=") + home, QStringLiteral("XDG_DATA_HOME="),
                           QStringLiteral("XDG_RUNTIME_DIR=") + rt.path()};
    };
    const QString db1 = homes.filePath(QStringLiteral("one/.local/share/karvello/DriveDB.mdb"));
    const QString db2 = homes.filePath(QStringLiteral("two/.local/share/karvello/DriveDB.mdb"));
    const QString file = homes.filePath(QStringLiteral("progress.karvello"));

    // The first command readies the learner's folder, as the first start would.
    Outcome r = run(launcher(), {QStringLiteral("--export"), file}, as(QStringLiteral("one")));
    ASSERT_EQ(r.code, 0) << r.out.toStdString();
    {
        TLocalConnection c;
        c.Open(db1, password());
        TLocalQuery q;
        q.SQL = QStringLiteral("insert into LastOrderSub select min(SubID),'对',1 from Sub");
        q.ExecSQL(c);
    }
    r = run(launcher(), {QStringLiteral("--export"), file}, as(QStringLiteral("one")));
    ASSERT_EQ(r.code, 0) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("学习进度已备份"))) << r.out.toStdString();

    r = run(launcher(), {QStringLiteral("--import"), file}, as(QStringLiteral("two")));
    ASSERT_EQ(r.code, 0) << r.out.toStdString();
    EXPECT_EQ(answersIn(db2, password()), 1);

    // A damaged copy is refused and changes nothing.
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QByteArray bytes = f.readAll();
    f.close();
    bytes[bytes.size() - 5] = bytes[bytes.size() - 5] ^ 1;
    const QString damaged = homes.filePath(QStringLiteral("damaged.karvello"));
    QFile d(damaged);
    ASSERT_TRUE(d.open(QIODevice::WriteOnly) && d.write(bytes) == bytes.size());
    d.close();
    QFile before(db2);
    ASSERT_TRUE(before.open(QIODevice::ReadOnly));
    const QByteArray was = before.readAll();
    r = run(launcher(), {QStringLiteral("--import"), damaged}, as(QStringLiteral("two")));
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.out.contains(QStringLiteral("已损坏"))) << r.out.toStdString();
    QFile after(db2);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_TRUE(after.readAll() == was);
}

TEST_F(Installed, DebianPackage) {
    QTemporaryDir out, again;
    const QString script = QStringLiteral(KV_SOURCE_DIR "/scripts/package");
    const Outcome r = run(script, {QStringLiteral("--built"), kBuild, out.path()},
                          {QStringLiteral("SOURCE_DATE_EPOCH=")}, 300000);
    ASSERT_EQ(r.code, 0) << r.out.toStdString();
    const QString deb = out.filePath(QStringLiteral("karvello_5.07_amd64.deb"));
    const QString dbgsym = out.filePath(QStringLiteral("karvello-dbgsym_5.07_amd64.deb"));
    ASSERT_TRUE(QFile::exists(deb) && QFile::exists(dbgsym)) << r.out.toStdString();

    // The same build packaged again is the same, byte for byte.
    const Outcome r2 = run(script, {QStringLiteral("--built"), kBuild, again.path()}, {}, 300000);
    ASSERT_EQ(r2.code, 0) << r2.out.toStdString();
    for (const QString& name : {QFileInfo(deb).fileName(), QFileInfo(dbgsym).fileName()}) {
        QFile a(out.filePath(name)), b(again.filePath(name));
        ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
        EXPECT_TRUE(a.readAll() == b.readAll()) << name.toStdString() << " differs between two packagings";
    }

    const QString lintian = testtools::Tool("lintian");
    if (!lintian.isEmpty()) {
        // Clean at the strictest level but for the experimental tags; what remains is said.
        const Outcome l = run(lintian,
                              {QStringLiteral("--pedantic"), QStringLiteral("--info"),
                               QStringLiteral("--tag-display-limit"), QStringLiteral("0"), deb, dbgsym},
                              {}, 300000);
        QStringList tags;
        for (const QString& line : l.out.split(u'\n', Qt::SkipEmptyParts))
            if (QRegularExpression(QStringLiteral("^[EWIP]: ")).match(line).hasMatch()) tags << line;
        EXPECT_TRUE(tags.isEmpty()) << tags.join(u'\n').toStdString();
    }

    const QString contents = run(testtools::Tool("dpkg-deb"), {QStringLiteral("-c"), deb}).out;
    for (const QString& f :
         {QStringLiteral("./usr/bin/karvello"), QStringLiteral("./usr/lib/karvello/Karvello"),
          QStringLiteral("./usr/lib/karvello/DriveDB.mdb"),
          QStringLiteral("./usr/lib/karvello/libFieldCipher.so"),
          QStringLiteral("./usr/lib/karvello/karvello-web"),
          QStringLiteral("./usr/bin/karvello-quit -> ../lib/karvello/karvello-quit"),
          QStringLiteral("./usr/share/man/man1/karvello.1.gz"),
          QStringLiteral("./usr/share/man/man1/karvello-quit.1.gz"),
          QStringLiteral("./usr/share/doc/karvello/copyright"),
          QStringLiteral("./usr/share/doc/karvello/changelog.gz"),
          QStringLiteral("./usr/share/applications/") + kId + QStringLiteral(".desktop"),
          QStringLiteral("./usr/share/metainfo/") + kId + QStringLiteral(".metainfo.xml"),
          QStringLiteral("./usr/share/icons/hicolor/48x48/apps/") + kId + QStringLiteral(".png")})
        EXPECT_TRUE(contents.contains(f)) << f.toStdString() << "\n" << contents.toStdString();
    for (const QString& line : contents.split(u'\n', Qt::SkipEmptyParts)) {
        EXPECT_TRUE(line.contains(QStringLiteral(" root/root "))) << line.toStdString();
        if (line.endsWith(QStringLiteral(".so"))) {
            EXPECT_TRUE(line.startsWith(QStringLiteral("-rw-r--r-- "))) << line.toStdString();
        }
    }
    EXPECT_TRUE(run(testtools::Tool("dpkg-deb"), {QStringLiteral("-I"), deb})
                    .out.contains(QStringLiteral("md5sums")));

    const auto field = [&deb](const char* name) {
        return run(testtools::Tool("dpkg-deb"), {QStringLiteral("-f"), deb, QString::fromLatin1(name)}).out;
    };
    const QString depends = field("Depends"), recommends = field("Recommends");
    for (const char* p :
         {"libqt6widgets6", "libsqlcipher0", "libjpeg", "libpng16", "libasound2", "fonts-noto-cjk"})
        EXPECT_TRUE(depends.contains(QLatin1String(p))) << p << " in " << depends.toStdString();
    EXPECT_FALSE(depends.contains(QStringLiteral("webengine"))) << depends.toStdString();
    EXPECT_TRUE(recommends.contains(QStringLiteral("libqt6webenginewidgets6"))) << recommends.toStdString();
    EXPECT_TRUE(dbgsymHoldsEveryBuildId(deb, dbgsym));

    // Installed with dpkg into a scratch root, started by its menu entry's Exec line, removed.
    QTemporaryDir scratch, home;
    const QString sr = scratch.path();
    for (const char* d : {"/var/lib/dpkg/info", "/var/lib/dpkg/updates"})
        QDir().mkpath(sr + QLatin1String(d));
    QFile status(sr + QStringLiteral("/var/lib/dpkg/status"));
    ASSERT_TRUE(status.open(QIODevice::WriteOnly));
    status.close();
    const QStringList dpkg{QStringLiteral("--root=") + sr, QStringLiteral("--force-depends"),
                           QStringLiteral("--log=/dev/null")};
    Outcome in = run(testtools::Tool("dpkg"), dpkg + QStringList{QStringLiteral("-i"), deb});
    ASSERT_EQ(in.code, 0) << in.out.toStdString();
    QFile entry(sr + QStringLiteral("/usr/share/applications/") + kId + QStringLiteral(".desktop"));
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    QString exec;
    for (const QString& line : QString::fromUtf8(entry.readAll()).split(u'\n'))
        if (line.startsWith(QStringLiteral("Exec="))) exec = line.mid(5).trimmed();
    ASSERT_FALSE(exec.isEmpty());
    const Outcome started = startQuietly(sr + QStringLiteral("/usr"), home.path(), exec);
    EXPECT_EQ(started.code, 0) << started.out.toStdString();
    EXPECT_TRUE(started.out.contains(QStringLiteral("shown "))) << started.out.toStdString();
    EXPECT_TRUE(QFile::exists(home.filePath(QStringLiteral(".local/share/karvello/DriveDB.mdb"))));

    const Outcome removed =
        run(testtools::Tool("dpkg"), dpkg + QStringList{QStringLiteral("-r"), QStringLiteral("karvello")});
    ASSERT_EQ(removed.code, 0) << removed.out.toStdString();
    QStringList left;
    for (QDirIterator it(sr + QStringLiteral("/usr"), QDir::Files | QDir::System | QDir::Hidden,
                         QDirIterator::Subdirectories);
         it.hasNext();)
        left << it.next();
    EXPECT_TRUE(left.isEmpty()) << left.join(u'\n').toStdString();
    EXPECT_TRUE(QFile::exists(home.filePath(QStringLiteral(".local/share/karvello/DriveDB.mdb"))))
        << "removing the package leaves the learner's own data";
}

} // namespace
