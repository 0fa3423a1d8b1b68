#include "LocalDatabase.h"

#include "BankKey.h"
#include "Random.h"
#include "SqliteLibrary.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace {

// The database library; without it nothing opens (the reason goes with the failure).
const TSqliteLibrary& Sql() {
    QString why;
    if (const TSqliteLibrary* library = SqliteLibrary(&why)) return *library;
    throw DbError(why);
}

QString lastError(sqlite3* db) {
    return db ? QString::fromUtf8(Sql().errmsg(db)) : QStringLiteral("no connection");
}

// rnd(x): a random number per row drawn from the program-wide generator, so that draws
// follow the generator's seed.
void rndFunction(sqlite3_context* ctx, int, sqlite3_value**) {
    std::uniform_real_distribution<double> d(0.0, 1.0);
    Sql().result_double(ctx, d(ProgramRandom()));
}

struct Deadline {
    QElapsedTimer timer;
    int limitMs;
};

int progressCheck(void* p) {
    auto* d = static_cast<Deadline*>(p);
    return d->timer.elapsed() > d->limitMs ? 1 : 0;
}

void execSimple(sqlite3* db, const char* sql) {
    char* err = nullptr;
    if (Sql().exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        QString msg = err ? QString::fromUtf8(err) : lastError(db);
        Sql().free(err);
        throw DbError(msg);
    }
}

// Page size of the encrypted file. Larger pages cost fewer per-page checks and keep a question
// row on one page; the reader accepts both.
const char* const kBankPageSizePragma = "pragma cipher_page_size = 4096";
const char* const kOldBankPageSizePragma = "pragma cipher_page_size = 1024";

} // namespace

TLocalConnection::~TLocalConnection() {
    Close();
}

void TLocalConnection::Close() {
    if (db_) {
        Sql().close_v2(db_);
        db_ = nullptr;
    }
}

void TLocalConnection::configure() {
    Sql().busy_timeout(db_, 5000);
    // Every page read is decrypted and checked: keep what was read, so a large bank is decrypted
    // once per run rather than once per statement; sorts and temporary tables stay in memory (and
    // never reach the disk as plain text).
    execSimple(db_, "pragma cache_size = -65536");
    execSimple(db_, "pragma temp_store = memory");
    Sql().create_function(db_, "rnd", 1, SQLITE_UTF8, nullptr, rndFunction, nullptr, nullptr);
}

namespace {

// Opens the file with one key and proves it by reading the schema: a wrong key, a plain or a
// foreign file fail here. Banks are written in 4 KiB pages; a bank of 1 KiB pages (written before)
// opens as well, and the key derived for the first try serves the second. Null and error on failure.
sqlite3* openKeyed(const QByteArray& fsPath, const QByteArray& key, QString& error) {
    sqlite3* db = nullptr;
    if (Sql().open_v2(fsPath.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) !=
        SQLITE_OK) {
        error = lastError(db);
        Sql().close_v2(db);
        return nullptr;
    }
    if (Sql().key(db, key.constData(), key.size()) != SQLITE_OK) {
        error = QStringLiteral("cannot set the database key");
        Sql().close_v2(db);
        return nullptr;
    }
    try {
        execSimple(db, kBankPageSizePragma);
        if (Sql().exec(db, "select count(*) from sqlite_master", nullptr, nullptr, nullptr) != SQLITE_OK) {
            execSimple(db, kOldBankPageSizePragma);
            execSimple(db, "select count(*) from sqlite_master");
        }
    } catch (const DbError& e) {
        error = QString::fromStdString(e.what());
        Sql().close_v2(db);
        return nullptr;
    }
    return db;
}

} // namespace

void TLocalConnection::Open(const QString& path, const QString& password,
                            const std::vector<QString>& requiredTables) {
    Close();
    QFileInfo fi(path);
    if (!fi.exists() || !fi.isFile()) throw DbError(QStringLiteral("database file not found"));
    // An empty file would silently become a new, empty database.
    if (fi.size() == 0) throw DbError(QStringLiteral("database file is empty"));

    const QByteArray p = QFile::encodeName(path);
    QByteArray passphrase = password.toUtf8();
    QString error;
    sqlite3* db = nullptr;
    // First with the page key derived here from the file's salt (the same key the library would
    // derive, in a third of the time); then with the password itself, for a bank keyed with other
    // derivation settings. A wrong password fails both.
    if (!passphrase.isEmpty()) {
        QByteArray raw = bankkey::RawKeyFor(path, passphrase);
        if (!raw.isEmpty()) db = openKeyed(p, raw, error);
        bankkey::Wipe(raw);
    }
    if (!db) db = openKeyed(p, passphrase, error);
    bankkey::Wipe(passphrase);
    if (!db) throw DbError(error);
    try {
        for (const QString& t : requiredTables) {
            sqlite3_stmt* st = nullptr;
            QByteArray sql = "select 1 from sqlite_master where type='table' and name=?1 collate nocase";
            if (Sql().prepare_v2(db, sql.constData(), -1, &st, nullptr) != SQLITE_OK)
                throw DbError(lastError(db));
            QByteArray name = t.toUtf8();
            Sql().bind_text(st, 1, name.constData(), name.size(), SQLITE_TRANSIENT);
            bool found = Sql().step(st) == SQLITE_ROW;
            Sql().finalize(st);
            if (!found) throw DbError(QStringLiteral("table %1 is missing").arg(t));
        }
    } catch (...) {
        Sql().close_v2(db);
        throw;
    }
    db_ = db;
    configure();
}

void TLocalConnection::Create(const QString& path, const QString& password) {
    Close();
    if (QFileInfo::exists(path)) throw DbError(QStringLiteral("file already exists"));
    sqlite3* db = nullptr;
    QByteArray p = QFile::encodeName(path);
    int rc = Sql().open_v2(p.constData(), &db,
                           SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        QString msg = lastError(db);
        Sql().close_v2(db);
        throw DbError(msg);
    }
    QByteArray key = password.toUtf8();
    if (key.isEmpty() || Sql().key(db, key.constData(), key.size()) != SQLITE_OK) {
        Sql().close_v2(db);
        throw DbError(QStringLiteral("cannot set the database key"));
    }
    try {
        execSimple(db, kBankPageSizePragma);
    } catch (...) {
        Sql().close_v2(db);
        throw;
    }
    db_ = db;
    configure();
}

int TLocalConnection::LastErrorCode() const {
    return db_ ? Sql().extended_errcode(db_) : SQLITE_CANTOPEN;
}

bool TLocalConnection::FileMoved() const {
    if (!db_) return false;
    int moved = 0;
    return Sql().file_control(db_, "main", SQLITE_FCNTL_HAS_MOVED, &moved) == SQLITE_OK && moved != 0;
}

QString WriteFailureReason(int errorCode, bool fileMoved) {
    if (fileMoved || errorCode == SQLITE_READONLY_DBMOVED)
        return QStringLiteral("数据库文件在程序运行时被替换或删除");
    switch (errorCode & 0xff) {
    case SQLITE_READONLY:
        return QStringLiteral("数据库文件是只读的");
    case SQLITE_FULL:
        return QStringLiteral("磁盘空间已满");
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return QStringLiteral("数据库正被其他程序占用");
    case SQLITE_PERM:
    case SQLITE_AUTH:
    case SQLITE_CANTOPEN:
        return QStringLiteral("没有写入数据库文件的权限");
    case SQLITE_IOERR:
        return QStringLiteral("读写数据库文件时出错");
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return QStringLiteral("数据库文件已损坏");
    default:
        return QStringLiteral("数据库拒绝写入");
    }
}

int TField::AsInteger() const {
    if (IsNull()) return 0;
    bool ok = false;
    qlonglong v = v_->toLongLong(&ok);
    if (!ok) {
        QString s = v_->toString().trimmed();
        v = s.toLongLong(&ok);
        if (!ok) return 0;
    }
    return static_cast<int>(v);
}

double TField::AsFloat() const {
    if (IsNull()) return 0;
    bool ok = false;
    const double v = v_->toDouble(&ok);
    return ok ? v : 0;
}

qint64 TField::AsInt64() const {
    if (IsNull()) return 0;
    bool ok = false;
    const qlonglong v = v_->toLongLong(&ok);
    if (ok) return v;
    const double d = v_->toDouble(&ok);
    return ok ? static_cast<qint64>(d) : 0;
}

QString TField::AsString() const {
    if (IsNull()) return QString();
    // Text cells hold a QString already: a shared copy, no conversion.
    if (v_->typeId() == QMetaType::QString) return *static_cast<const QString*>(v_->constData());
    return v_->toString();
}

bool TField::AsBoolean() const {
    if (IsNull()) return false;
    if (v_->typeId() == QMetaType::QString) {
        QString s = v_->toString().trimmed().toLower();
        return s == u"true" || s == u"1" || s == u"yes" || s == u"-1";
    }
    return v_->toLongLong() != 0;
}

void TLocalQuery::Close() {
    active_ = false;
    names_.clear();
    cells_.clear();
    rowCount_ = 0;
    pos_ = 0;
}

void TLocalQuery::Open(TLocalConnection& conn) {
    run(conn, true);
}

void TLocalQuery::ExecSQL(TLocalConnection& conn) {
    run(conn, false);
}

void TLocalQuery::run(TLocalConnection& conn, bool keepRows) {
    Close();
    sqlite3* db = conn.handle();
    if (!db) throw DbError(QStringLiteral("not connected"));
    // Looked up once: the loop below calls the library for every cell.
    const TSqliteLibrary& lib = Sql();
    QByteArray sql = SQL.toUtf8();
    const char* tail = nullptr;
    sqlite3_stmt* st = nullptr;
    if (lib.prepare_v2(db, sql.constData(), sql.size(), &st, &tail) != SQLITE_OK || !st) {
        QString msg = st ? lastError(db)
                         : (lib.errcode(db) != SQLITE_OK ? lastError(db) : QStringLiteral("empty statement"));
        lib.finalize(st);
        throw DbError(msg);
    }
    // One statement per call: a second one would otherwise be dropped without a word.
    for (const char* t = tail; t && *t; ++t) {
        if (*t != ' ' && *t != '\n' && *t != '\r' && *t != '\t' && *t != ';') {
            lib.finalize(st);
            throw DbError(QStringLiteral("more than one statement"));
        }
    }

    Deadline deadline{{}, conn.commandTimeoutMs};
    deadline.timer.start();
    lib.progress_handler(db, 1000, progressCheck, &deadline);

    const int cols = lib.column_count(st);
    // One flat block of cells for the whole result: a row costs no allocation of its own. The
    // block starts at the size of this query's last result (the same statement is run again and
    // again) or a chapter's worth of rows.
    std::vector<QVariant> cells;
    if (keepRows) cells.reserve(std::max(lastCellCount_, static_cast<std::size_t>(cols) * 256));
    std::size_t rowCount = 0;
    int rc;
    while ((rc = lib.step(st)) == SQLITE_ROW) {
        if (!keepRows) continue;
        ++rowCount;
        for (int c = 0; c < cols; ++c) {
            switch (lib.column_type(st, c)) {
            case SQLITE_INTEGER:
                cells.emplace_back(static_cast<qlonglong>(lib.column_int64(st, c)));
                break;
            case SQLITE_FLOAT:
                cells.emplace_back(lib.column_double(st, c));
                break;
            case SQLITE_NULL:
                cells.emplace_back();
                break;
            default: {
                const char* txt = reinterpret_cast<const char*>(lib.column_text(st, c));
                cells.emplace_back(QString::fromUtf8(txt, lib.column_bytes(st, c)));
            }
            }
        }
    }
    lib.progress_handler(db, 0, nullptr, nullptr);
    if (rc != SQLITE_DONE) {
        QString msg = rc == SQLITE_INTERRUPT ? QStringLiteral("statement timed out") : lastError(db);
        lib.finalize(st);
        throw DbError(msg);
    }
    if (keepRows) {
        names_.reserve(cols);
        for (int c = 0; c < cols; ++c)
            names_.push_back(QString::fromUtf8(lib.column_name(st, c)));
        cells_ = std::move(cells);
        lastCellCount_ = cells_.size();
        rowCount_ = rowCount;
        active_ = true;
    }
    lib.finalize(st);
}

int TLocalQuery::columnIndex(const QString& name) const {
    for (std::size_t i = 0; i < names_.size(); ++i)
        if (names_[i].compare(name, Qt::CaseInsensitive) == 0) return static_cast<int>(i);
    return -1;
}

TField TLocalQuery::FieldByName(const QString& name) const {
    int i = columnIndex(name);
    if (i < 0) throw DbError(QStringLiteral("field %1 not found").arg(name));
    return FieldAt(i);
}

TField TLocalQuery::FieldAt(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= names_.size())
        throw DbError(QStringLiteral("field %1 not found").arg(index));
    if (Eof()) throw DbError(QStringLiteral("no current row"));
    return TField(&cells_[pos_ * names_.size() + static_cast<std::size_t>(index)]);
}
