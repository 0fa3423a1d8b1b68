#include "WebChannel.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>

#include <cmath>
#include <cstring>
#include <initializer_list>

namespace webchannel {

namespace {

// Every key of `o` is one of `keys`, and there are as many.
bool exactKeys(const QJsonObject& o, std::initializer_list<const char*> keys) {
    if (o.size() != static_cast<qsizetype>(keys.size())) return false;
    for (const char* k : keys)
        if (!o.contains(QLatin1String(k))) return false;
    return true;
}

// A whole number in [low, high]; JSON numbers are doubles, so only those that are exact.
std::optional<qint64> whole(const QJsonValue& v, qint64 low, qint64 high) {
    if (!v.isDouble()) return std::nullopt;
    const double d = v.toDouble();
    if (!std::isfinite(d) || d != std::floor(d) || d < static_cast<double>(low) ||
        d > static_cast<double>(high))
        return std::nullopt;
    return static_cast<qint64>(d);
}

// Whole numbers JSON keeps exactly.
constexpr qint64 kMaxExact = (qint64(1) << 53) - 1;
constexpr int kMaxView = 1 << 20;

std::optional<QJsonObject> object(const QByteArray& line) {
    if (line.size() >= kMaxLine) return std::nullopt;
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(line, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) return std::nullopt;
    return doc.object();
}

} // namespace

QByteArray Encode(const QJsonObject& message) {
    return QJsonDocument(message).toJson(QJsonDocument::Compact) + '\n';
}

void TLineReader::Feed(const char* data, qsizetype size) {
    if (broken_ || size <= 0) return;
    if (start_ > 0) {
        buffer_.remove(0, start_);
        start_ = 0;
    }
    // Text only: a NUL has no place in JSON.
    if (std::memchr(data, '\0', static_cast<std::size_t>(size))) {
        broken_ = true;
        buffer_.clear();
        return;
    }
    buffer_.append(data, size);
    // The unfinished line at the end may not grow past the bound either (its newline is to come).
    if (buffer_.size() - (buffer_.lastIndexOf('\n') + 1) >= kMaxLine) {
        broken_ = true;
        buffer_.clear();
    }
}

std::optional<QByteArray> TLineReader::Next() {
    if (broken_) return std::nullopt;
    const qsizetype end = buffer_.indexOf('\n', start_);
    if (end < 0) {
        if (buffer_.size() - start_ >= kMaxLine) {
            broken_ = true;
            buffer_.clear();
            start_ = 0;
        }
        return std::nullopt;
    }
    if (end + 1 - start_ > kMaxLine) {
        broken_ = true;
        buffer_.clear();
        start_ = 0;
        return std::nullopt;
    }
    QByteArray line = buffer_.mid(start_, end - start_);
    start_ = end + 1;
    return line;
}

QJsonObject ToJson(const TProgramMessage& m) {
    using K = TProgramMessage::Kind;
    QJsonObject o{{QStringLiteral("view"), m.view}};
    switch (m.kind) {
    case K::Open:
        o.insert(QStringLiteral("k"), QStringLiteral("open"));
        o.insert(QStringLiteral("window"), static_cast<double>(m.window));
        o.insert(QStringLiteral("w"), m.width);
        o.insert(QStringLiteral("h"), m.height);
        break;
    case K::Size:
        o.insert(QStringLiteral("k"), QStringLiteral("size"));
        o.insert(QStringLiteral("w"), m.width);
        o.insert(QStringLiteral("h"), m.height);
        break;
    case K::Go:
        o.insert(QStringLiteral("k"), QStringLiteral("go"));
        o.insert(QStringLiteral("url"), m.text);
        break;
    case K::Run:
        o.insert(QStringLiteral("k"), QStringLiteral("run"));
        o.insert(QStringLiteral("n"), static_cast<double>(m.number));
        o.insert(QStringLiteral("js"), m.text);
        break;
    case K::Ceiling:
        o.insert(QStringLiteral("k"), QStringLiteral("ceiling"));
        o.insert(QStringLiteral("bytes"), static_cast<double>(m.number));
        break;
    case K::Close:
        o.insert(QStringLiteral("k"), QStringLiteral("close"));
        break;
    }
    return o;
}

QJsonObject ToJson(const THelperMessage& m) {
    using K = THelperMessage::Kind;
    QJsonObject o{{QStringLiteral("view"), m.view}};
    switch (m.kind) {
    case K::Loaded:
        o.insert(QStringLiteral("k"), QStringLiteral("loaded"));
        o.insert(QStringLiteral("ok"), m.ok);
        break;
    case K::Value:
        o.insert(QStringLiteral("k"), QStringLiteral("value"));
        o.insert(QStringLiteral("n"), static_cast<double>(m.number));
        o.insert(QStringLiteral("value"), QJsonValue::fromVariant(m.value));
        break;
    case K::OverCeiling:
        o.insert(QStringLiteral("k"), QStringLiteral("over"));
        break;
    }
    return o;
}

std::optional<TProgramMessage> ParseProgramMessage(const QByteArray& line) {
    using K = TProgramMessage::Kind;
    const std::optional<QJsonObject> o = object(line);
    if (!o) return std::nullopt;
    TProgramMessage m;
    const std::optional<qint64> view = whole(o->value(QStringLiteral("view")), 1, kMaxView);
    if (!view) return std::nullopt;
    m.view = static_cast<int>(*view);
    const QString kind = o->value(QStringLiteral("k")).toString();
    auto size = [&]() {
        const auto w = whole(o->value(QStringLiteral("w")), 0, kMaxSide);
        const auto h = whole(o->value(QStringLiteral("h")), 0, kMaxSide);
        if (!w || !h) return false;
        m.width = static_cast<int>(*w);
        m.height = static_cast<int>(*h);
        return true;
    };
    if (kind == u"open") {
        m.kind = K::Open;
        const auto window = whole(o->value(QStringLiteral("window")), 0, kMaxExact);
        if (!exactKeys(*o, {"k", "view", "window", "w", "h"}) || !window || !size()) return std::nullopt;
        m.window = static_cast<quint64>(*window);
    } else if (kind == u"size") {
        m.kind = K::Size;
        if (!exactKeys(*o, {"k", "view", "w", "h"}) || !size()) return std::nullopt;
    } else if (kind == u"go" || kind == u"run") {
        const bool run = kind == u"run";
        m.kind = run ? K::Run : K::Go;
        const QJsonValue text = o->value(QLatin1String(run ? "js" : "url"));
        if (!text.isString()) return std::nullopt;
        m.text = text.toString();
        if (run) {
            const auto n = whole(o->value(QStringLiteral("n")), 1, kMaxExact);
            if (!exactKeys(*o, {"k", "view", "n", "js"}) || !n) return std::nullopt;
            m.number = *n;
        } else if (!exactKeys(*o, {"k", "view", "url"})) {
            return std::nullopt;
        }
    } else if (kind == u"ceiling") {
        m.kind = K::Ceiling;
        const auto bytes = whole(o->value(QStringLiteral("bytes")), 0, kMaxExact);
        if (!exactKeys(*o, {"k", "view", "bytes"}) || !bytes) return std::nullopt;
        m.number = *bytes;
    } else if (kind == u"close") {
        m.kind = K::Close;
        if (!exactKeys(*o, {"k", "view"})) return std::nullopt;
    } else {
        return std::nullopt;
    }
    return m;
}

std::optional<THelperMessage> ParseHelperMessage(const QByteArray& line) {
    using K = THelperMessage::Kind;
    const std::optional<QJsonObject> o = object(line);
    if (!o) return std::nullopt;
    THelperMessage m;
    const std::optional<qint64> view = whole(o->value(QStringLiteral("view")), 1, kMaxView);
    if (!view) return std::nullopt;
    m.view = static_cast<int>(*view);
    const QString kind = o->value(QStringLiteral("k")).toString();
    if (kind == u"loaded") {
        m.kind = K::Loaded;
        const QJsonValue ok = o->value(QStringLiteral("ok"));
        if (!exactKeys(*o, {"k", "view", "ok"}) || !ok.isBool()) return std::nullopt;
        m.ok = ok.toBool();
    } else if (kind == u"value") {
        m.kind = K::Value;
        const auto n = whole(o->value(QStringLiteral("n")), 1, kMaxExact);
        if (!exactKeys(*o, {"k", "view", "n", "value"}) || !n) return std::nullopt;
        m.number = *n;
        m.value = o->value(QStringLiteral("value")).toVariant();
    } else if (kind == u"over") {
        m.kind = K::OverCeiling;
        if (!exactKeys(*o, {"k", "view"})) return std::nullopt;
    } else {
        return std::nullopt;
    }
    return m;
}

} // namespace webchannel
