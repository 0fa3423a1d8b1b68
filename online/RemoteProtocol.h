#pragma once
// The framed protocol between the program and the remote data server (docs/remote-protocol.md).
// Frames are a 32-bit big-endian body length and the body; the body is one kind byte and fields.
// Everything here is plain data: no sockets, so that parsers are tested and fuzzed on bytes.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <optional>
#include <vector>

namespace remote {

enum class Kind : unsigned char {
    Hello = 0x01,   // client: server name, class identifier
    Query = 0x02,   // client: provider, mode, command text
    Welcome = 0x81, // server: the named remote data module is here
    Rows = 0x82,    // server: column names and rows of text
    Done = 0x83,    // server: a command ran, rows affected
    Error = 0xEE,   // server: the request was refused; message
};

// Longest body a server accepts from a client, and a client from a server.
inline constexpr std::size_t kMaxRequestBody = 64 * 1024;
inline constexpr std::size_t kMaxReplyBody = 1024 * 1024;

// Collects bytes as they arrive and cuts them into frame bodies. A length of zero or above the
// limit makes the stream bad for good: nothing after it can be trusted.
class TFrameReader {
public:
    explicit TFrameReader(std::size_t maxBody) : max_(maxBody) {}
    enum class Status { NeedMore, Frame, Bad };
    void Feed(const char* data, std::size_t size);
    // The next complete body, if there is one.
    Status Next(QByteArray& body);
    bool Bad() const { return bad_; }
    // Bytes held that do not make a whole frame yet.
    std::size_t Pending() const { return static_cast<std::size_t>(buf_.size()) - pos_; }

private:
    std::size_t max_;
    QByteArray buf_;
    std::size_t pos_ = 0;
    bool bad_ = false;
};

struct THello {
    QString ServerName;
    QString ClassId;
};

struct TQuery {
    QString Provider;
    QString Mode;
    QString CommandText;
};

struct TRequest {
    Kind kind = Kind::Hello;
    THello hello;
    TQuery query;
};

struct TReply {
    Kind kind = Kind::Error;
    QStringList Columns;
    std::vector<QStringList> Rows; // each as long as Columns
    quint32 RowsAffected = 0;
    QString Message;
};

// Whole frames, length prefix included.
QByteArray EncodeHello(const THello& h);
QByteArray EncodeQuery(const TQuery& q);
QByteArray EncodeWelcome();
QByteArray EncodeRows(const QStringList& columns, const std::vector<QStringList>& rows);
QByteArray EncodeDone(quint32 rowsAffected);
QByteArray EncodeError(const QString& message);

// Bodies as TFrameReader hands them out; nullopt for anything malformed or of the wrong side.
std::optional<TRequest> DecodeRequest(const QByteArray& body);
std::optional<TReply> DecodeReply(const QByteArray& body);

} // namespace remote
