#pragma once
// The private channel between the program and karvello-web, the helper program that runs the
// browser engine for the web panes: one JSON object per line each way, over the helper's own
// standard input and output. The program treats every line from the helper as outside input: a
// line is bounded, and a message is accepted only whole and exactly as described here.
#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QVariant>

#include <optional>

namespace webchannel {

// The longest line either side sends or takes, newline included.
inline constexpr qsizetype kMaxLine = 1 << 20;
// The largest pane, each way, in pixels.
inline constexpr int kMaxSide = 16384;

// A message as one line: compact JSON and a newline.
QByteArray Encode(const QJsonObject& message);

// Cuts what arrives into lines. Past a line longer than kMaxLine (or a NUL byte) the reader is
// broken for good: nothing more comes out of it.
class TLineReader {
public:
    void Feed(const char* data, qsizetype size);
    // The next whole line without its newline, while there is one and the reader is sound.
    std::optional<QByteArray> Next();
    bool Broken() const { return broken_; }

private:
    QByteArray buffer_;
    qsizetype start_ = 0;
    bool broken_ = false;
};

// From the program to the helper.
struct TProgramMessage {
    enum class Kind { Open, Size, Go, Run, Ceiling, Close };
    Kind kind = Kind::Close;
    int view = 0;              // every message; 1 and up
    quint64 window = 0;        // Open: the native window the view is laid into (0: none)
    int width = 0, height = 0; // Open, Size
    QString text;              // Go: the address; Run: the script
    qint64 number = 0;         // Run: the script's number; Ceiling: the bytes (0: none)
};

// From the helper to the program.
struct THelperMessage {
    enum class Kind { Loaded, Value, OverCeiling };
    Kind kind = Kind::Loaded;
    int view = 0;
    bool ok = false;   // Loaded
    qint64 number = 0; // Value: the number of the script it answers
    QVariant value;    // Value
};

QJsonObject ToJson(const TProgramMessage& m);
QJsonObject ToJson(const THelperMessage& m);
// A line as a message; nothing when it is not exactly one (unknown kind, a field missing, of
// another type, out of range, or one too many).
std::optional<TProgramMessage> ParseProgramMessage(const QByteArray& line);
std::optional<THelperMessage> ParseHelperMessage(const QByteArray& line);

} // namespace webchannel
