#include "LearnerData.h"

#include "LocalDatabase.h"
#include "Schema.h"
#include "SingleInstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>
#include <algorithm>
#include <fcntl.h>
#include <set>
#include <sqlcipher/sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kDatabase = QStringLiteral("DriveDB.mdb");
const QString kSettings = QStringLiteral("Configure.ini");
// The checksum of the shipped database the learner's copy was last made from.
const QString kStamp = QStringLiteral(".shipped-bank");
const QString kBackup = QStringLiteral("DriveDB.mdb.before-upgrade");
constexpr QFileDevice::Permissions kPrivate = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

QString withSlash(QString p) {
    if (!p.endsWith(u'/')) p += u'/';
    return p;
}

// One prepared statement, finalised on every path.
class Statement {
public:
    Statement(sqlite3* db, const QString& sql) : db_(db) {
        const QByteArray text = sql.toUtf8();
        if (sqlite3_prepare_v2(db, text.constData(), static_cast<int>(text.size()), &stmt_, nullptr) !=
            SQLITE_OK)
            throw DbError(QString::fromUtf8(sqlite3_errmsg(db)));
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    sqlite3_stmt* get() const { return stmt_; }
    // SQLITE_ROW or SQLITE_DONE; anything else throws.
    int step() {
        const int rc = sqlite3_step(stmt_);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) throw DbError(QString::fromUtf8(sqlite3_errmsg(db_)));
        return rc;
    }
    void rerun() {
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
    }

private:
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
};

void exec(sqlite3* db, const QString& sql) {
    Statement s(db, sql);
    while (s.step() == SQLITE_ROW) {
    }
}

QString identifier(const QString& name) {
    QString q = name;
    q.replace(u'"', QStringLiteral("\"\""));
    return u'"' + q + u'"';
}

bool hasTable(sqlite3* db, const QString& name) {
    Statement s(db,
                QStringLiteral("select 1 from sqlite_master where type='table' and name=?1 collate nocase"));
    const QByteArray n = name.toUtf8();
    sqlite3_bind_text(s.get(), 1, n.constData(), static_cast<int>(n.size()), SQLITE_TRANSIENT);
    return s.step() == SQLITE_ROW;
}

std::vector<QString> columns(sqlite3* db, const QString& table) {
    std::vector<QString> out;
    Statement s(db, QStringLiteral("pragma table_info(%1)").arg(identifier(table)));
    while (s.step() == SQLITE_ROW)
        out.push_back(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s.get(), 1))));
    return out;
}

// Copies every row of `table` from `from` into `to` (the columns both have), after emptying it
// there. `keep` decides per row (the statement's current row) whether it is carried.
template <typename Keep> void copyRows(sqlite3* from, sqlite3* to, const QString& table, Keep keep) {
    const std::vector<QString> src = columns(from, table);
    const std::vector<QString> dst = columns(to, table);
    std::vector<QString> common;
    for (const QString& c : src)
        if (std::any_of(dst.begin(), dst.end(),
                        [&](const QString& d) { return d.compare(c, Qt::CaseInsensitive) == 0; }))
            common.push_back(c);
    exec(to, QStringLiteral("delete from %1").arg(identifier(table)));
    if (common.empty()) return;
    QStringList names, marks;
    for (std::size_t i = 0; i < common.size(); ++i) {
        names << identifier(common[i]);
        marks << QStringLiteral("?%1").arg(i + 1);
    }
    Statement read(from, QStringLiteral("select %1 from %2").arg(names.join(u','), identifier(table)));
    Statement write(to, QStringLiteral("insert into %1(%2) values(%3)")
                            .arg(identifier(table), names.join(u','), marks.join(u',')));
    while (read.step() == SQLITE_ROW) {
        if (!keep(read.get())) continue;
        for (int i = 0; i < static_cast<int>(common.size()); ++i)
            sqlite3_bind_value(write.get(), i + 1, sqlite3_column_value(read.get(), i));
        write.step();
        write.rerun();
    }
}

std::set<qint64> questionIds(sqlite3* db) {
    std::set<qint64> ids;
    Statement s(db, QStringLiteral("select SubID from Sub"));
    while (s.step() == SQLITE_ROW)
        ids.insert(sqlite3_column_int64(s.get(), 0));
    return ids;
}

QByteArray fileChecksum(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    QCryptographicHash h(QCryptographicHash::Sha256);
    if (!h.addData(&f)) return {};
    return h.result().toHex();
}

bool syncFile(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// Copies `from` to `to` through a temporary file in the target folder, synced and renamed: `to`
// is either as before or complete.
bool copyAtomically(const QString& from, const QString& to, QString* error) {
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read %1: %2").arg(from, in.errorString());
        return false;
    }
    QSaveFile out(to);
    if (!out.open(QIODevice::WriteOnly)) {
        *error = QStringLiteral("cannot write %1: %2").arg(to, out.errorString());
        return false;
    }
    out.setPermissions(kPrivate);
    char buf[1 << 16];
    for (qint64 n; (n = in.read(buf, sizeof buf)) > 0;)
        if (out.write(buf, n) != n) break;
    if (!out.commit()) {
        *error = QStringLiteral("cannot write %1: %2").arg(to, out.errorString());
        return false;
    }
    syncFile(to);
    return true;
}

bool writeStamp(const QString& folder, const QByteArray& sum) {
    QSaveFile f(folder + kStamp);
    if (!f.open(QIODevice::WriteOnly)) return false;
    f.write(sum + '\n');
    return f.commit();
}

QByteArray readStamp(const QString& folder) {
    QFile f(folder + kStamp);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll().trimmed();
}

} // namespace

QString DefaultLearnerFolder() {
    QString base = qEnvironmentVariable("XDG_DATA_HOME");
    if (base.isEmpty() || !QFileInfo(base).isAbsolute()) {
        const QString home = qEnvironmentVariable("HOME");
        if (home.isEmpty() || !QFileInfo(home).isAbsolute()) return {};
        base = withSlash(home) + QStringLiteral(".local/share");
    }
    return withSlash(base) + QStringLiteral("karvello/");
}

void CarryLearnerTables(const QString& learnerDb, const QString& freshDb, const QString& password) {
    TLocalConnection learner, fresh;
    learner.Open(learnerDb, password, QuestionTableNames());
    fresh.Open(freshDb, password, QuestionTableNames());
    sqlite3* from = learner.handle();
    sqlite3* to = fresh.handle();
    const std::set<qint64> kept = questionIds(to);
    const auto stillAsked = [&kept](sqlite3_stmt* row) {
        return kept.count(sqlite3_column_int64(row, 0)) > 0;
    };

    exec(to, QStringLiteral("begin immediate"));
    try {
        exec(to, QStringLiteral("update Sub set WrongMark=0"));
        {
            Statement wrong(from, QStringLiteral("select SubID from Sub where WrongMark=1"));
            Statement mark(to, QStringLiteral("update Sub set WrongMark=1 where SubID=?1"));
            while (wrong.step() == SQLITE_ROW) {
                sqlite3_bind_int64(mark.get(), 1, sqlite3_column_int64(wrong.get(), 0));
                mark.step();
                mark.rerun();
            }
        }
        // SubID leads both tables' column lists, so the row filter reads column 0.
        if (hasTable(from, QStringLiteral("LastOrderSub"))) {
            if (!hasTable(to, QStringLiteral("LastOrderSub")))
                exec(to, QString::fromLatin1(kCreateLastOrderSub));
            copyRows(from, to, QStringLiteral("LastOrderSub"), stillAsked);
        }
        copyRows(from, to, QStringLiteral("FinishedSub"), stillAsked);

        // Tables the learner's database holds beyond the bank's own: the learner's records.
        std::vector<QString> bank = QuestionTableNames();
        for (const QString& t : OptionalBankTableNames())
            bank.push_back(t);
        Statement tables(from,
                         QStringLiteral("select name, sql from sqlite_master where type='table' "
                                        "and name not like 'sqlite%' and sql is not null order by name"));
        while (tables.step() == SQLITE_ROW) {
            const QString name =
                QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(tables.get(), 0)));
            if (std::any_of(bank.begin(), bank.end(),
                            [&](const QString& b) { return b.compare(name, Qt::CaseInsensitive) == 0; }))
                continue;
            if (!hasTable(to, name)) {
                exec(to,
                     QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(tables.get(), 1))));
                Statement indexes(from, QStringLiteral("select sql from sqlite_master where type='index' "
                                                       "and tbl_name=?1 and sql is not null"));
                const QByteArray n = name.toUtf8();
                sqlite3_bind_text(indexes.get(), 1, n.constData(), static_cast<int>(n.size()),
                                  SQLITE_TRANSIENT);
                while (indexes.step() == SQLITE_ROW)
                    exec(to, QString::fromUtf8(
                                 reinterpret_cast<const char*>(sqlite3_column_text(indexes.get(), 0))));
            }
            copyRows(from, to, name, [](sqlite3_stmt*) { return true; });
        }
        exec(to, QStringLiteral("commit"));
    } catch (...) {
        sqlite3_exec(to, "rollback", nullptr, nullptr, nullptr);
        throw;
    }
}

LearnerFolderOutcome PrepareLearnerFolder(const QString& programFolder, const QString& learnerFolder,
                                          const QString& password) {
    LearnerFolderOutcome out;
    const auto fail = [&out](const QString& why) {
        out.ok = false;
        out.error = why;
        return out;
    };
    if (learnerFolder.isEmpty())
        return fail(QStringLiteral("no folder for the learner's data (HOME is not set)"));
    const QString prog = withSlash(programFolder);
    const QString mine = withSlash(learnerFolder);
    if (!QFileInfo(mine).isDir()) {
        if (!QDir().mkpath(mine)) return fail(QStringLiteral("cannot create %1").arg(mine));
        ::chmod(QFile::encodeName(mine).constData(), 0700);
    }
    // Everything below under the folder's lock, which a running program holds for its whole run.
    TFolderLock folderLock(mine);
    const TInstanceLock lock = folderLock.TryAcquire();
    if (lock == TInstanceLock::Unavailable) return fail(QStringLiteral("cannot lock %1").arg(mine));
    if (lock == TInstanceLock::HeldElse) {
        // Karvello runs on this folder: it finds its files there; an upgrade waits for the next start.
        out.postponed =
            QFileInfo::exists(mine + kDatabase) && readStamp(mine) != fileChecksum(prog + kDatabase);
        return out;
    }
    // Upgrades interrupted before they were renamed into place (a kill, a power cut).
    for (const QString& stale : QDir(mine).entryList({QStringLiteral("DriveDB.mdb.upgrade-*")},
                                                     QDir::Files | QDir::Hidden | QDir::System))
        QFile::remove(mine + stale);
    QString error;
    if (!QFileInfo::exists(mine + kSettings) && !copyAtomically(prog + kSettings, mine + kSettings, &error))
        return fail(error);

    const QByteArray shipped = fileChecksum(prog + kDatabase);
    if (shipped.isEmpty()) return fail(QStringLiteral("cannot read %1").arg(prog + kDatabase));
    if (!QFileInfo::exists(mine + kDatabase)) {
        if (!copyAtomically(prog + kDatabase, mine + kDatabase, &error)) return fail(error);
        writeStamp(mine, shipped);
        out.created = true;
        return out;
    }
    if (readStamp(mine) == shipped) return out;

    // A new shipped bank (no program runs on the folder: the lock above says so).
    const auto upgradeFailed = [&out](const QString& why) {
        out.upgradeError = why;
        return out;
    };
    QTemporaryFile next(mine + QStringLiteral("DriveDB.mdb.upgrade-XXXXXX"));
    if (!next.open())
        return upgradeFailed(QStringLiteral("cannot write in %1: %2").arg(mine, next.errorString()));
    next.close();
    QFile::remove(next.fileName());
    // Private like the learner's first copy: the copy takes the shipped file's permissions.
    if (!QFile::copy(prog + kDatabase, next.fileName()) || !QFile::setPermissions(next.fileName(), kPrivate))
        return upgradeFailed(QStringLiteral("cannot copy the new question bank into %1").arg(mine));
    try {
        CarryLearnerTables(mine + kDatabase, next.fileName(), password);
    } catch (const std::exception& e) {
        return upgradeFailed(
            QStringLiteral("the learner's progress could not be carried into the new question bank: %1")
                .arg(QString::fromUtf8(e.what())));
    }
    syncFile(next.fileName());
    QFile::remove(mine + kBackup);
    if (!QFile::copy(mine + kDatabase, mine + kBackup) || !QFile::setPermissions(mine + kBackup, kPrivate))
        return upgradeFailed(QStringLiteral("cannot keep a copy of the old database in %1").arg(mine));
    if (::rename(QFile::encodeName(next.fileName()).constData(),
                 QFile::encodeName(mine + kDatabase).constData()) != 0)
        return upgradeFailed(QStringLiteral("cannot put the upgraded database in place in %1").arg(mine));
    next.setAutoRemove(false);
    writeStamp(mine, shipped);
    out.upgraded = true;
    return out;
}
