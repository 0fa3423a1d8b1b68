// Our own SHA-1 and PBKDF2 against published answers, and the local database keyed with the key we
// derive: files keyed with the passphrase by SQLCipher (here or on its command line) open, and
// files we write stay readable with the passphrase.
#include "FastKdf.h"
#include "LocalDatabase.h"
#include "RunLocalQuery.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlcipher/sqlite3.h>
#include <string>
#include <vector>

namespace {

std::span<const std::uint8_t> bytes(const std::string& s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

std::string hex(std::span<const std::uint8_t> b) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (std::uint8_t c : b) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

TEST(Sha1, KnownAnswers) {
    struct Case {
        const char* name;
        std::string message;
        const char* digest;
    };
    const std::vector<Case> cases = {
        {"empty", "", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
        {"abc", "abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {"448 bits", "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
        {"896 bits",
         "abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmn"
         "opqrstnopqrstu",
         "a49b2446a02c645bf419f995b67091253a04a259"},
        {"million a", std::string(1000000, 'a'), "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(hex(fastkdf::Sha1Of(bytes(c.message))), c.digest);
        // The same message in uneven pieces: buffering across block edges must not change it.
        fastkdf::Sha1 h;
        std::span<const std::uint8_t> rest = bytes(c.message);
        for (std::size_t piece = 1; !rest.empty(); piece = piece * 3 % 101 + 1) {
            const std::size_t n = std::min(piece, rest.size());
            h.Update(rest.first(n));
            rest = rest.subspan(n);
        }
        EXPECT_EQ(hex(h.Final()), c.digest);
    }
}

TEST(Pbkdf2HmacSha1, KnownAnswers) {
    struct Case {
        const char* name;
        std::string password, salt;
        std::uint32_t iterations;
        const char* key;
    };
    using namespace std::string_literals;
    const std::vector<Case> cases = {
        // RFC 6070
        {"1 round", "password", "salt", 1, "0c60c80f961f0e71f3a9b524af6012062fe037a6"},
        {"2 rounds", "password", "salt", 2, "ea6c014dc72d6f8ccd1ed92ace1d41f0d8de8957"},
        {"4096 rounds", "password", "salt", 4096, "4b007901b765489abead49d926f721d065a429c1"},
        {"two blocks, part of the second", "passwordPASSWORDpassword", "saltSALTsaltSALTsaltSALTsaltSALTsalt",
         4096, "3d2eec4fe41c849b80c8d83662c0e44a8b291a964cf2f07038"},
        {"zero bytes inside", "pass\0word"s, "sa\0lt"s, 4096, "56fa6aa75548099dcc37d7f03425e0c3"},
        // The database's own settings, and passwords at and over the HMAC block size.
        {"database key", "KW/4736",
         std::string("\x00\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c\x0d\x0e\x0f", 16), 64000,
         "0c9e343107d9484bbaa03436b2de6f227689b3657c00149c998acede240a68bd"},
        {"password of one block", std::string(64, 'q'), "salt", 3,
         "ffbf2f708823ba01a1ed544f44349a9fa5bc58b3"},
        {"password longer than a block", std::string(100, 'p'), "0123456789abcdef", 64000,
         "48464e6b490b48108ae43f844ad51576833f6cb9e7b8fa2118c79264537c4731"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint8_t> out(std::string(c.key).size() / 2);
        fastkdf::Pbkdf2HmacSha1(bytes(c.password), bytes(c.salt), c.iterations, out);
        EXPECT_EQ(hex(out), c.key);
    }
}

// Runs the sqlcipher command line on a file with the passphrase; its output, or a failure.
::testing::AssertionResult sqlcipherShell(const QString& path, const QString& passphrase, const QString& sql,
                                          QString* output = nullptr) {
    const QString program = QStandardPaths::findExecutable(QStringLiteral("sqlcipher"));
    if (program.isEmpty())
        return ::testing::AssertionFailure() << "the sqlcipher command line is not installed";
    QProcess p;
    p.start(program, {QStringLiteral("-batch"), path});
    if (!p.waitForStarted()) return ::testing::AssertionFailure() << "sqlcipher did not start";
    p.write((QStringLiteral("PRAGMA key=%1;\n").arg(QuotedStr(passphrase)) + sql + u'\n').toUtf8());
    p.closeWriteChannel();
    if (!p.waitForFinished(30000)) return ::testing::AssertionFailure() << "sqlcipher did not finish";
    const QString err = QString::fromUtf8(p.readAllStandardError());
    if (p.exitCode() != 0 || !err.isEmpty())
        return ::testing::AssertionFailure() << "sqlcipher failed: " << err.toStdString();
    if (output) *output = QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    return ::testing::AssertionSuccess();
}

QString firstName(TLocalConnection& c) {
    TLocalQuery q;
    q.SQL = QStringLiteral("select Name from Sub order by SubID limit 1");
    q.Open(c);
    return q.Eof() ? QString() : q.FieldByName(QStringLiteral("Name")).AsString();
}

class KeyedFile : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString path() const { return dir.filePath(QStringLiteral("DriveDB.mdb")); }
    QTemporaryDir dir;
};

const std::vector<QString> kPassphrases = {
    QStringLiteral("KW/4736"), QStringLiteral("驾考 pass'word"),
    QString(70, u'长'), // over a hash block in UTF-8
};

TEST_F(KeyedFile, CreatedWithThePassphraseOpensAndStaysReadableWithIt) {
    for (const QString& pass : kPassphrases) {
        SCOPED_TRACE(pass.toStdString());
        QFile::remove(path());
        {
            TLocalConnection c;
            c.Create(path(), pass);
            TLocalQuery q;
            q.SQL = QStringLiteral("create table Sub(SubID integer primary key, Name text)");
            q.ExecSQL(c);
        }
        {
            TLocalConnection c;
            ASSERT_NO_THROW(c.Open(path(), pass, {QStringLiteral("Sub")}));
            TLocalQuery q;
            q.SQL = QStringLiteral("insert into Sub values(1, '第一题')");
            q.ExecSQL(c);
        }
        // Pages written over the connection we keyed read back with the passphrase alone.
        QString out;
        ASSERT_TRUE(sqlcipherShell(path(), pass, QStringLiteral("select Name from Sub;"), &out));
        EXPECT_EQ(out, QStringLiteral("第一题"));
        TLocalConnection again;
        ASSERT_NO_THROW(again.Open(path(), pass));
        EXPECT_EQ(firstName(again), QStringLiteral("第一题"));
    }
}

TEST_F(KeyedFile, MadeOnTheCommandLineOpens) {
    for (const QString& pass : kPassphrases) {
        SCOPED_TRACE(pass.toStdString());
        QFile::remove(path());
        ASSERT_TRUE(sqlcipherShell(path(), pass,
                                   QStringLiteral("create table Sub(SubID integer primary key, Name text);"
                                                  "insert into Sub values(1, '红灯');")));
        TLocalConnection c;
        ASSERT_NO_THROW(c.Open(path(), pass, {QStringLiteral("Sub")}));
        EXPECT_EQ(firstName(c), QStringLiteral("红灯"));
    }
}

TEST_F(KeyedFile, OurKeyIsSqlCiphersKey) {
    {
        TLocalConnection c;
        c.Create(path(), kPassphrases[0]);
        TLocalQuery q;
        q.SQL = QStringLiteral("create table Sub(SubID integer)");
        q.ExecSQL(c);
    }
    QFile f(path());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const std::string salt = f.read(16).toStdString();
    std::array<std::uint8_t, 32> key{};
    fastkdf::Pbkdf2HmacSha1(bytes(kPassphrases[0].toStdString()), bytes(salt), 64000, key);
    const std::string raw = "x'" + hex(key) + "'";

    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(path()).constData(), &db, SQLITE_OPEN_READONLY, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_key(db, raw.data(), static_cast<int>(raw.size())), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, "select count(*) from sqlite_master", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close_v2(db);
}

TEST_F(KeyedFile, AWrongPassphraseFails) {
    ASSERT_TRUE(sqlcipherShell(path(), kPassphrases[0], QStringLiteral("create table Sub(SubID integer);")));
    for (const QString& wrong :
         {QStringLiteral("KW/4737"), QStringLiteral("kw/4736"), QStringLiteral("KW/4736 ")}) {
        SCOPED_TRACE(wrong.toStdString());
        TLocalConnection c;
        EXPECT_THROW(c.Open(path(), wrong), DbError);
        EXPECT_FALSE(c.Connected());
    }
}

} // namespace
