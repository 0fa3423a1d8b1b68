#include "RemoteProtocol.h"

namespace remote {

namespace {

void putU32(QByteArray& out, quint32 v) {
    out.append(static_cast<char>((v >> 24) & 0xFF));
    out.append(static_cast<char>((v >> 16) & 0xFF));
    out.append(static_cast<char>((v >> 8) & 0xFF));
    out.append(static_cast<char>(v & 0xFF));
}

quint32 getU32(const char* p) {
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    return (quint32(u[0]) << 24) | (quint32(u[1]) << 16) | (quint32(u[2]) << 8) | quint32(u[3]);
}

void putText(QByteArray& out, const QString& s) {
    const QByteArray utf8 = s.toUtf8();
    putU32(out, static_cast<quint32>(utf8.size()));
    out.append(utf8);
}

QByteArray frame(Kind kind, const QByteArray& fields) {
    QByteArray out;
    out.reserve(5 + fields.size());
    putU32(out, static_cast<quint32>(fields.size() + 1));
    out.append(static_cast<char>(kind));
    out.append(fields);
    return out;
}

// Reads fields off a body, refusing to run past its end.
class Cursor {
public:
    explicit Cursor(const QByteArray& b) : b_(b), pos_(1) {}
    bool u32(quint32& v) {
        if (Left() < 4) return false;
        v = getU32(b_.constData() + pos_);
        pos_ += 4;
        return true;
    }
    bool text(QString& s) {
        quint32 n = 0;
        if (!u32(n) || n > Left()) return false;
        const QByteArray bytes = b_.mid(static_cast<qsizetype>(pos_), static_cast<qsizetype>(n));
        pos_ += n;
        s = QString::fromUtf8(bytes);
        return true;
    }
    std::size_t Left() const { return static_cast<std::size_t>(b_.size()) - pos_; }
    bool AtEnd() const { return Left() == 0; }

private:
    const QByteArray& b_;
    std::size_t pos_;
};

} // namespace

void TFrameReader::Feed(const char* data, std::size_t size) {
    if (bad_ || size == 0) return;
    // Drop what was handed out before growing the buffer.
    if (pos_ > 0 && pos_ == static_cast<std::size_t>(buf_.size())) {
        buf_.clear();
        pos_ = 0;
    } else if (pos_ > 64 * 1024) {
        buf_.remove(0, static_cast<qsizetype>(pos_));
        pos_ = 0;
    }
    buf_.append(data, static_cast<qsizetype>(size));
}

TFrameReader::Status TFrameReader::Next(QByteArray& body) {
    if (bad_) return Status::Bad;
    if (Pending() < 4) return Status::NeedMore;
    const quint32 len = getU32(buf_.constData() + pos_);
    if (len == 0 || len > max_) {
        bad_ = true;
        buf_.clear();
        pos_ = 0;
        return Status::Bad;
    }
    if (Pending() - 4 < len) return Status::NeedMore;
    body = buf_.mid(static_cast<qsizetype>(pos_ + 4), static_cast<qsizetype>(len));
    pos_ += 4 + len;
    return Status::Frame;
}

QByteArray EncodeHello(const THello& h) {
    QByteArray f;
    putText(f, h.ServerName);
    putText(f, h.ClassId);
    return frame(Kind::Hello, f);
}

QByteArray EncodeQuery(const TQuery& q) {
    QByteArray f;
    putText(f, q.Provider);
    putText(f, q.Mode);
    putText(f, q.CommandText);
    return frame(Kind::Query, f);
}

QByteArray EncodeWelcome() {
    return frame(Kind::Welcome, QByteArray());
}

QByteArray EncodeRows(const QStringList& columns, const std::vector<QStringList>& rows) {
    QByteArray f;
    putU32(f, static_cast<quint32>(columns.size()));
    for (const QString& c : columns)
        putText(f, c);
    putU32(f, static_cast<quint32>(rows.size()));
    for (const QStringList& r : rows)
        for (qsizetype i = 0; i < columns.size(); ++i)
            putText(f, i < r.size() ? r[i] : QString());
    return frame(Kind::Rows, f);
}

QByteArray EncodeDone(quint32 rowsAffected) {
    QByteArray f;
    putU32(f, rowsAffected);
    return frame(Kind::Done, f);
}

QByteArray EncodeError(const QString& message) {
    QByteArray f;
    putText(f, message);
    return frame(Kind::Error, f);
}

std::optional<TRequest> DecodeRequest(const QByteArray& body) {
    if (body.isEmpty()) return std::nullopt;
    Cursor c(body);
    TRequest r;
    r.kind = static_cast<Kind>(static_cast<unsigned char>(body[0]));
    switch (r.kind) {
    case Kind::Hello:
        if (!c.text(r.hello.ServerName) || !c.text(r.hello.ClassId)) return std::nullopt;
        break;
    case Kind::Query:
        if (!c.text(r.query.Provider) || !c.text(r.query.Mode) || !c.text(r.query.CommandText))
            return std::nullopt;
        break;
    default:
        return std::nullopt;
    }
    if (!c.AtEnd()) return std::nullopt;
    return r;
}

std::optional<TReply> DecodeReply(const QByteArray& body) {
    if (body.isEmpty()) return std::nullopt;
    Cursor c(body);
    TReply r;
    r.kind = static_cast<Kind>(static_cast<unsigned char>(body[0]));
    switch (r.kind) {
    case Kind::Welcome:
        break;
    case Kind::Rows: {
        quint32 cols = 0, rows = 0;
        // Every text takes at least its four length bytes, so counts are checked against what is left
        // before anything is reserved.
        if (!c.u32(cols) || cols == 0 || cols > c.Left() / 4) return std::nullopt;
        for (quint32 i = 0; i < cols; ++i) {
            QString name;
            if (!c.text(name)) return std::nullopt;
            r.Columns.append(name);
        }
        if (!c.u32(rows) || rows > c.Left() / (4ull * cols)) return std::nullopt;
        r.Rows.reserve(rows);
        for (quint32 i = 0; i < rows; ++i) {
            QStringList row;
            row.reserve(cols);
            for (quint32 j = 0; j < cols; ++j) {
                QString v;
                if (!c.text(v)) return std::nullopt;
                row.append(v);
            }
            r.Rows.push_back(std::move(row));
        }
        break;
    }
    case Kind::Done:
        if (!c.u32(r.RowsAffected)) return std::nullopt;
        break;
    case Kind::Error:
        if (!c.text(r.Message)) return std::nullopt;
        break;
    default:
        return std::nullopt;
    }
    if (!c.AtEnd()) return std::nullopt;
    return r;
}

} // namespace remote
