// The local database layer: opening only what is a keyed question database, the query object,
// and the runner's mode rule and error box.
#include "BankKey.h"
#include "BoxReport.h"
#include "Deployment.h"
#include "LocalDatabase.h"
#include "RunLocalQuery.h"
#include "uDataModule.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <nettle/pbkdf2.h>
#include <sqlcipher/sqlite3.h>
#include <vector>

namespace {

const QString kPassword = QStringLiteral("test-pass/1");

QByteArray digest(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

void makeDatabase(const QString& path, const QString& password) {
    TLocalConnection c;
    c.Create(path, password);
    TLocalQuery q;
    for (const char* sql : {"create table Sub(SubID integer primary key, Name text, Flag integer)",
                            "create table Chapter(ChapterID integer)",
                            "create table ExamInfo(ChapterID integer)", "insert into Sub values(1,'一',1)",
                            "insert into Sub values(2,'it''s',0)", "insert into Sub values(3,null,null)"}) {
        q.SQL = QString::fromUtf8(sql);
        q.ExecSQL(c);
    }
}

void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

class DataModuleFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        DeploymentSettings d;
        d.databasePassword = kPassword;
        d.serverHost = QStringLiteral("127.0.0.1");
        SetDeploymentForTests(d);
    }
    QString db() const { return dir.filePath(QStringLiteral("DriveDB.mdb")); }
    QTemporaryDir dir;
};

TEST_F(DataModuleFixture, OpensAKeyedDatabaseAndFillsTheServerList) {
    makeDatabase(db(), kPassword);
    RecordingBoxes boxes;
    TdmMain dm(dir.path());
    EXPECT_TRUE(dm.adocLocal.Connected());
    EXPECT_FALSE(dm.TerminateRequested);
    EXPECT_TRUE(boxes.boxes().empty());
    for (std::size_t i = 0; i < dm.ServerList.size(); ++i) {
        EXPECT_EQ(dm.ServerList[i].Address, QStringLiteral("127.0.0.1"));
        EXPECT_EQ(dm.ServerList[i].Port, 2112);
        EXPECT_EQ(dm.ServerList[i].ProviderName, QStringLiteral("dspClient%1").arg(i + 1));
    }
    EXPECT_EQ(CurrentServer.Address, QStringLiteral("127.0.0.1"));
    EXPECT_TRUE(CurrentServer.ProviderName.startsWith(QStringLiteral("dspClient")));
    EXPECT_EQ(dm.scServer.ServerName, QStringLiteral("Pellirano.rdmServer"));
    EXPECT_EQ(dm.scServer.ServerGUID, QStringLiteral("{22E2CACD-965F-4041-821C-60E5B69A1F09}"));
    EXPECT_EQ(dm.scServer.Address, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(dm.scServer.Port, 2112);
    EXPECT_EQ(dmMain, &dm);
}

TEST_F(DataModuleFixture, RefusesEveryFileThatIsNotTheKeyedQuestionDatabase) {
    struct Case {
        const char* name;
        std::function<void(const QString&)> make;
    };
    const std::vector<Case> cases = {
        {"missing", [](const QString&) {}},
        {"empty", [](const QString& p) { writeBytes(p, {}); }},
        {"random bytes",
         [](const QString& p) {
             QByteArray b(8192, '\0');
             for (int i = 0; i < b.size(); ++i)
                 b[i] = static_cast<char>((i * 7919 + 13) % 251);
             writeBytes(p, b);
         }},
        {"plain sqlite",
         [](const QString& p) {
             sqlite3* raw = nullptr;
             sqlite3_open(QFile::encodeName(p).constData(), &raw);
             sqlite3_exec(
                 raw, "create table Sub(SubID integer); create table Chapter(x); create table ExamInfo(x)",
                 nullptr, nullptr, nullptr);
             sqlite3_close(raw);
         }},
        {"wrong password", [](const QString& p) { makeDatabase(p, QStringLiteral("another")); }},
        {"foreign tables",
         [](const QString& p) {
             TLocalConnection c;
             c.Create(p, kPassword);
             TLocalQuery q;
             q.SQL = QStringLiteral("create table Other(x)");
             q.ExecSQL(c);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(db());
        c.make(db());
        const bool existed = QFile::exists(db());
        const QByteArray before = digest(db());
        RecordingBoxes boxes;
        {
            TdmMain dm(dir.path());
            EXPECT_FALSE(dm.adocLocal.Connected());
            EXPECT_TRUE(dm.TerminateRequested);
        }
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].text, QStringLiteral("本地数据库连接失败，请重新完整安装本系统！"));
        EXPECT_EQ(boxes.boxes()[0].title, QStringLiteral("信息"));
        EXPECT_EQ(boxes.boxes()[0].icon, BoxIcon::Information);
        EXPECT_EQ(QFile::exists(db()), existed);
        EXPECT_EQ(digest(db()), before);
    }
}

// Banks are written in 4 KiB pages now; a bank written before in 1 KiB pages (sqlcipher's default)
// opens unchanged, reads, and takes the program's writes in its own page size.
TEST_F(DataModuleFixture, ABankOfTheEarlierPageSizeStillOpensReadsAndWrites) {
    auto pageSize = [](TLocalConnection& c) {
        TLocalQuery q;
        q.SQL = QStringLiteral("pragma page_size");
        q.Open(c);
        return q.FieldAt(0).AsInteger();
    };
    {
        TLocalConnection fresh;
        fresh.Create(dir.filePath(QStringLiteral("new.mdb")), kPassword);
        TLocalQuery q;
        q.SQL = QStringLiteral("create table Sub(SubID integer)");
        q.ExecSQL(fresh);
        EXPECT_EQ(pageSize(fresh), 4096);
    }
    {
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(db()).constData(), &raw), SQLITE_OK);
        const QByteArray key = kPassword.toUtf8();
        ASSERT_EQ(sqlite3_key(raw, key.constData(), key.size()), SQLITE_OK);
        ASSERT_EQ(
            sqlite3_exec(raw,
                         "pragma cipher_page_size = 1024;"
                         "create table Sub(SubID integer primary key, Name text);"
                         "create table Chapter(ChapterID integer); create table ExamInfo(ChapterID integer);"
                         "create table LastOrderSub(SubID integer, MyAnswer varchar(50), SubjectID integer);"
                         "insert into Sub values(1, '一'); insert into LastOrderSub values(1, null, 1);",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
        sqlite3_close(raw);
    }
    const QByteArray before = digest(db());
    RecordingBoxes boxes;
    {
        TdmMain dm(dir.path());
        ASSERT_TRUE(dm.adocLocal.Connected());
        EXPECT_EQ(digest(db()), before) << "opening changes nothing";
        EXPECT_EQ(pageSize(dm.adocLocal), 1024);
        ASSERT_TRUE(
            RunLocalQuery(dm.adoqSub, QStringLiteral("select * from Sub"), QStringLiteral("open"), true));
        ASSERT_EQ(dm.adoqSub.RecordCount(), 1);
        EXPECT_EQ(dm.adoqSub.FieldByName(QStringLiteral("Name")).AsString(), QStringLiteral("一"));
        EXPECT_TRUE(RunLocalQuery(dm.adoqSub,
                                  QStringLiteral("update LastOrderSub set MyAnswer='A' where SubID=1"),
                                  QStringLiteral("execute"), true));
    }
    TdmMain again(dir.path());
    ASSERT_TRUE(again.adocLocal.Connected());
    ASSERT_TRUE(RunLocalQuery(again.adoqSub, QStringLiteral("select MyAnswer from LastOrderSub"),
                              QStringLiteral("open"), true));
    EXPECT_EQ(again.adoqSub.FieldByName(QStringLiteral("MyAnswer")).AsString(), QStringLiteral("A"));
    EXPECT_TRUE(boxes.boxes().empty());
}

// The page key derived at open is the library's own: a bank opens with it alone, in either page
// size. A bank keyed with other derivation settings still opens by its password; a wrong
// password opens nothing.
TEST_F(DataModuleFixture, TheDerivedPageKeyIsTheLibrarysAndOtherKeyingsStillOpen) {
    auto keyedWith = [](const QString& path, const QByteArray& key, const char* pageSize) {
        sqlite3* raw = nullptr;
        EXPECT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &raw), SQLITE_OK);
        sqlite3_key(raw, key.constData(), key.size());
        const bool ok = sqlite3_exec(raw, pageSize, nullptr, nullptr, nullptr) == SQLITE_OK &&
                        sqlite3_exec(raw, "select count(*) from Sub", nullptr, nullptr, nullptr) == SQLITE_OK;
        sqlite3_close(raw);
        return ok;
    };
    const QString current = dir.filePath(QStringLiteral("current.mdb"));
    makeDatabase(current, kPassword);
    const QByteArray rawKey = bankkey::RawKeyFor(current, kPassword.toUtf8());
    ASSERT_EQ(rawKey.size(), 67);
    EXPECT_TRUE(keyedWith(current, rawKey, "pragma cipher_page_size = 4096"));
    EXPECT_FALSE(keyedWith(current, bankkey::RawKeyFor(current, "other"), "pragma cipher_page_size = 4096"));
    EXPECT_TRUE(bankkey::RawKeyFor(dir.filePath(QStringLiteral("none.mdb")), "x").isEmpty());

    // A library whose default derivation differs from the one derived here (a later version):
    // the bank it builds opens through the password.
    auto setDefaultRounds = [](const char* sql) {
        sqlite3* mem = nullptr;
        sqlite3_open(":memory:", &mem);
        sqlite3_exec(mem, sql, nullptr, nullptr, nullptr);
        sqlite3_close(mem);
    };
    const QString otherRounds = dir.filePath(QStringLiteral("rounds.mdb"));
    setDefaultRounds("pragma cipher_default_kdf_iter = 4000");
    struct Restore {
        decltype(setDefaultRounds)& set;
        ~Restore() { set("pragma cipher_default_kdf_iter = 64000"); }
    } restore{setDefaultRounds};
    makeDatabase(otherRounds, kPassword);
    EXPECT_FALSE(keyedWith(otherRounds, bankkey::RawKeyFor(otherRounds, kPassword.toUtf8()),
                           "pragma cipher_page_size = 4096"));
    for (const QString& path : {current, otherRounds}) {
        TLocalConnection c;
        EXPECT_NO_THROW(c.Open(path, kPassword, {QStringLiteral("Sub")})) << path.toStdString();
        EXPECT_TRUE(c.Connected());
        TLocalConnection wrong;
        EXPECT_THROW(wrong.Open(path, QStringLiteral("wrong"), {QStringLiteral("Sub")}), DbError);
        EXPECT_FALSE(wrong.Connected());
    }
}

TEST_F(DataModuleFixture, APathWithSpacesAndChineseWorks) {
    QDir(dir.path()).mkpath(QStringLiteral("驾考 助手"));
    const QString folder = dir.filePath(QStringLiteral("驾考 助手"));
    makeDatabase(folder + QStringLiteral("/DriveDB.mdb"), kPassword);
    RecordingBoxes boxes;
    TdmMain dm(folder);
    EXPECT_TRUE(dm.adocLocal.Connected());
}

class RunnerFixture : public DataModuleFixture {
protected:
    void SetUp() override {
        DataModuleFixture::SetUp();
        makeDatabase(db(), kPassword);
        dm = std::make_unique<TdmMain>(dir.path());
        ASSERT_TRUE(dm->adocLocal.Connected());
    }
    std::unique_ptr<TdmMain> dm;
};

TEST_F(RunnerFixture, ModeRuleOpensForAnythingButExecute) {
    RecordingBoxes boxes;
    for (const char* mode : {"open", "Open", "OPEN", "Active", ""}) {
        SCOPED_TRACE(mode);
        TLocalQuery q;
        ASSERT_TRUE(RunLocalQuery(q, QStringLiteral("select SubID from Sub order by SubID"),
                                  QString::fromUtf8(mode), true));
        EXPECT_TRUE(q.Active());
        EXPECT_EQ(q.RecordCount(), 3);
    }
    for (const char* mode : {"execute", "Execute", "EXECUTE"}) {
        SCOPED_TRACE(mode);
        TLocalQuery q;
        ASSERT_TRUE(RunLocalQuery(q, QStringLiteral("update Sub set Flag=Flag where SubID=1"),
                                  QString::fromUtf8(mode), true));
        EXPECT_FALSE(q.Active());
    }
    EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(RunnerFixture, ReadsRowsInOrderWithFieldsByNameAndNullAsEmpty) {
    TLocalQuery q;
    ASSERT_TRUE(
        RunLocalQuery(q, QStringLiteral("select * from Sub order by SubID"), QStringLiteral("open"), false));
    ASSERT_EQ(q.RecordCount(), 3);
    q.First();
    EXPECT_EQ(q.FieldByName(QStringLiteral("subid")).AsInteger(), 1);
    EXPECT_EQ(q.FieldByName(QStringLiteral("Name")).AsString(), QStringLiteral("一"));
    EXPECT_TRUE(q.FieldByName(QStringLiteral("Flag")).AsBoolean());
    q.Next();
    EXPECT_EQ(q.FieldByName(QStringLiteral("Name")).AsString(), QStringLiteral("it's"));
    EXPECT_FALSE(q.FieldByName(QStringLiteral("Flag")).AsBoolean());
    q.Next();
    EXPECT_TRUE(q.FieldByName(QStringLiteral("Name")).IsNull());
    EXPECT_EQ(q.FieldByName(QStringLiteral("Name")).AsString(), QString());
    EXPECT_EQ(q.FieldByName(QStringLiteral("Flag")).AsInteger(), 0);
    q.Next();
    EXPECT_TRUE(q.Eof());
    EXPECT_THROW(q.FieldByName(QStringLiteral("Name")), DbError);
    q.First();
    EXPECT_THROW(q.FieldByName(QStringLiteral("NoSuchField")), DbError);
}

TEST_F(RunnerFixture, ExecuteClosesThePreviousResultSet) {
    TLocalQuery& q = dm->adoqSub;
    ASSERT_TRUE(RunLocalQuery(q, QStringLiteral("select * from Sub"), QStringLiteral("open"), false));
    ASSERT_TRUE(q.Active());
    ASSERT_TRUE(
        RunLocalQuery(q, QStringLiteral("delete from Sub where SubID=3"), QStringLiteral("execute"), false));
    EXPECT_FALSE(q.Active());
    EXPECT_EQ(q.RecordCount(), 0);
    ASSERT_TRUE(RunLocalQuery(q, QStringLiteral("select * from Sub"), QStringLiteral("open"), false));
    EXPECT_EQ(q.RecordCount(), 2);
}

TEST_F(RunnerFixture, FailuresReturnFalseAndShowTheBoxOnlyWhenAsked) {
    RecordingBoxes boxes;
    TLocalQuery q;
    EXPECT_FALSE(RunLocalQuery(q, QStringLiteral("select * from NoTable"), QStringLiteral("open"), false));
    EXPECT_TRUE(boxes.boxes().empty());
    EXPECT_FALSE(RunLocalQuery(q, QStringLiteral("selec broken"), QStringLiteral("execute"), true));
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, QStringLiteral("与本地服务器断开连接，操作失败！"));
    EXPECT_EQ(boxes.boxes()[0].icon, BoxIcon::Error);
    // Two statements in one text would otherwise run only the first.
    EXPECT_FALSE(RunLocalQuery(q, QStringLiteral("delete from Sub; drop table Sub"),
                               QStringLiteral("execute"), false));
    ASSERT_TRUE(RunLocalQuery(q, QStringLiteral("select * from Sub"), QStringLiteral("open"), false));
    EXPECT_EQ(q.RecordCount(), 3);
}

TEST_F(RunnerFixture, AStatementOverItsTimeOutFails) {
    dm->adocLocal.commandTimeoutMs = 50;
    TLocalQuery q;
    const QString slow = QStringLiteral("with recursive n(i) as (select 1 union all select i+1 from n where "
                                        "i < 100000000) select count(*) from n");
    EXPECT_FALSE(RunLocalQuery(q, slow, QStringLiteral("open"), false));
    dm->adocLocal.commandTimeoutMs = 30000;
    EXPECT_TRUE(RunLocalQuery(q, QStringLiteral("select 1"), QStringLiteral("open"), false));
}

TEST(QuotedStr, DoublesInnerQuotes) {
    EXPECT_EQ(QuotedStr(QString()), QStringLiteral("''"));
    EXPECT_EQ(QuotedStr(QStringLiteral("A")), QStringLiteral("'A'"));
    EXPECT_EQ(QuotedStr(QStringLiteral("o'clock''")), QStringLiteral("'o''clock'''''"));
}

TEST(StoredFile, IsEncryptedOnDisk) {
    QTemporaryDir dir;
    const QString p = dir.filePath(QStringLiteral("x.mdb"));
    makeDatabase(p, kPassword);
    QFile f(p);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_FALSE(f.read(16).startsWith("SQLite format 3"));
}

} // namespace

// The derivation of the page key gives nettle's bytes: RFC 6070's vector, and a table of the edges
// (a password longer than a block, an empty one, output ending inside a digest and past two, one
// iteration and a few).
TEST(BankKey, DerivationMatchesNettle) {
    std::uint8_t out[25];
    bankkey::Pbkdf2HmacSha1(reinterpret_cast<const std::uint8_t*>("passwordPASSWORDpassword"), 24,
                            reinterpret_cast<const std::uint8_t*>("saltSALTsaltSALTsaltSALTsaltSALTsalt"), 36,
                            4096, out, sizeof out);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(out), sizeof out).toHex(),
              "3d2eec4fe41c849b80c8d83662c0e44a8b291a964cf2f07038");
    const QByteArray longPassword(100, 'p');
    struct Row {
        QByteArray password, salt;
        unsigned iterations;
        std::size_t size;
    } rows[] = {
        {"password", "salt", 1, 20},
        {"password", "salt", 2, 32},
        {"", "salt", 3, 41},
        {longPassword, "s", 5, 7},
        {QByteArray(64, 'k'), "", 2, 40},
        {QByteArray(65, 'k'), "x", 1000, 32},
        {"Vorlenta", QByteArray(16, '\x9c'), 64, 61},
    };
    for (const Row& r : rows) {
        std::vector<std::uint8_t> ours(r.size), theirs(r.size);
        const auto* pw = reinterpret_cast<const std::uint8_t*>(r.password.constData());
        const auto* salt = reinterpret_cast<const std::uint8_t*>(r.salt.constData());
        bankkey::Pbkdf2HmacSha1(pw, static_cast<std::size_t>(r.password.size()), salt,
                                static_cast<std::size_t>(r.salt.size()), r.iterations, ours.data(), r.size);
        pbkdf2_hmac_sha1(static_cast<std::size_t>(r.password.size()), pw, r.iterations,
                         static_cast<std::size_t>(r.salt.size()), salt, r.size, theirs.data());
        EXPECT_EQ(ours, theirs) << r.password.size() << " " << r.iterations << " " << r.size;
    }
}
