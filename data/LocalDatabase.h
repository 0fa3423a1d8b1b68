#pragma once
// The local question database: a password-protected SQLCipher file, and a query object that reads
// a whole result set into memory (record count, rows in order, fields by name).
#include <QString>
#include <QVariant>
#include <stdexcept>
#include <vector>

struct sqlite3;

class DbError : public std::runtime_error {
public:
    explicit DbError(const QString& what) : std::runtime_error(what.toStdString()) {}
};

class TLocalConnection {
public:
    TLocalConnection() = default;
    ~TLocalConnection();
    TLocalConnection(const TLocalConnection&) = delete;
    TLocalConnection& operator=(const TLocalConnection&) = delete;

    // Opens an existing database file with its password. Never creates or changes the file:
    // a missing, empty, foreign or wrongly keyed file throws DbError and leaves nothing open.
    // `requiredTables` must all exist, or the file counts as foreign.
    void Open(const QString& path, const QString& password, const std::vector<QString>& requiredTables = {});
    // Creates a new encrypted database (the bank builder); the file must not exist yet.
    void Create(const QString& path, const QString& password);
    void Close();
    bool Connected() const { return db_ != nullptr; }
    sqlite3* handle() const { return db_; }
    // The extended result code of the last statement that failed on this connection.
    int LastErrorCode() const;
    // The open file was renamed over or deleted since it was opened: writes no longer reach the
    // file that the program folder holds.
    bool FileMoved() const;

    // Default time-out of statements run through queries, in milliseconds.
    int commandTimeoutMs = 30000;

private:
    void configure();
    sqlite3* db_ = nullptr;
};

class TLocalQuery;

// Why a write did not reach the database, in words for the learner: from the extended result code
// of the failing statement, or the replaced file.
QString WriteFailureReason(int errorCode, bool fileMoved);

// A field of the current row of an open query, read the way the forms read it.
class TField {
public:
    TField(const QVariant* v) : v_(v) {}
    bool IsNull() const { return !v_ || v_->isNull(); }
    int AsInteger() const;
    QString AsString() const; // null reads as empty text
    double AsFloat() const;   // null or text that is no number reads as 0
    qint64 AsInt64() const;   // the same
    bool AsBoolean() const;

private:
    const QVariant* v_;
};

class TLocalQuery {
public:
    QString SQL;

    // Opens the SQL text as a result set; the cursor stands on the first row.
    void Open(TLocalConnection& conn);
    // Runs the SQL text as a statement without rows; a previous result set is closed first.
    void ExecSQL(TLocalConnection& conn);
    void Close();
    bool Active() const { return active_; }

    int RecordCount() const { return static_cast<int>(rowCount_); }
    bool Eof() const { return pos_ >= rowCount_; }
    void First() { pos_ = 0; }
    void Next() {
        if (pos_ < rowCount_) ++pos_;
    }
    bool HasField(const QString& name) const { return columnIndex(name) >= 0; }
    // Throws DbError for an unknown field or when no row is current.
    TField FieldByName(const QString& name) const;
    // The position of a field among the columns (case ignored), or -1: for reading many rows by
    // position, without a lookup per row and field.
    int FieldIndex(const QString& name) const { return columnIndex(name); }
    // The field at `index` of the current row; throws DbError like FieldByName.
    TField FieldAt(int index) const;
    const std::vector<QString>& FieldNames() const { return names_; }

private:
    void run(TLocalConnection& conn, bool keepRows);
    int columnIndex(const QString& name) const;
    std::vector<QString> names_;  // as the statement names them
    std::vector<QVariant> cells_; // row after row, names_.size() cells each
    std::size_t rowCount_ = 0;
    std::size_t lastCellCount_ = 0; // cells of the last result, the reserve of the next
    std::size_t pos_ = 0;
    bool active_ = false;
};
