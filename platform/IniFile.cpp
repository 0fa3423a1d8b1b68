#include "IniFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <limits>

namespace {

QString decodeGbk(const QByteArray& bytes) {
    // Invalid sequences become U+FFFD; they never stop the reading.
    QStringDecoder dec("GBK");
    return dec.decode(bytes);
}

QByteArray encodeGbk(const QString& text) {
    QStringEncoder enc("GBK");
    return enc.encode(text);
}

bool sameName(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

QString unquote(const QString& v) {
    if (v.size() >= 2) {
        QChar f = v.front(), l = v.back();
        if ((f == u'"' || f == u'\'') && f == l) return v.mid(1, v.size() - 2);
    }
    return v;
}

QString cutToMax(const QString& v) {
    if (v.size() <= kProfileStringMax) return v;
    int n = kProfileStringMax;
    // Never leave half of a surrogate pair.
    if (v.at(n - 1).isHighSurrogate()) --n;
    return v.left(n);
}

bool oneLine(const QString& s) {
    for (QChar c : s)
        if (c == u'\n' || c == u'\r' || c == QChar(0)) return false;
    return true;
}

} // namespace

bool ParseProfileInt(const QString& text, int& value) {
    const QString t = text.trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == u'+' || t[i] == u'-')) {
        negative = t[i] == u'-';
        ++i;
    }
    int base = 10;
    auto isHex = [](QChar c) {
        char16_t u = c.unicode();
        return (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F');
    };
    if (i + 2 < t.size() && t[i] == u'0' && (t[i + 1] == u'x' || t[i + 1] == u'X') && isHex(t[i + 2])) {
        base = 16;
        i += 2;
    }
    qint64 v = 0;
    qsizetype digits = 0;
    for (; i < t.size(); ++i, ++digits) {
        char16_t c = t[i].unicode();
        int d;
        if (c >= u'0' && c <= u'9')
            d = c - u'0';
        else if (base == 16 && c >= u'a' && c <= u'f')
            d = c - u'a' + 10;
        else if (base == 16 && c >= u'A' && c <= u'F')
            d = c - u'A' + 10;
        else
            break;
        v = v * base + d;
        if (v > qint64(std::numeric_limits<int>::max()) + 1) return false;
    }
    // The whole value is the number: "12abc" is no integer.
    if (digits == 0 || i != t.size()) return false;
    if (negative) v = -v;
    if (v > std::numeric_limits<int>::max() || v < std::numeric_limits<int>::min()) return false;
    value = static_cast<int>(v);
    return true;
}

QString ResolveFileNameCase(const QString& path) {
    QFileInfo fi(path);
    if (fi.exists()) return path;
    QDir dir = fi.dir();
    if (!dir.exists()) return path;
    const QStringList names = dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString& n : names)
        if (sameName(n, fi.fileName())) return dir.filePath(n);
    return path;
}

IniFile::IniFile(const QString& path) : path_(ResolveFileNameCase(path)) {
    load();
}

void IniFile::load() {
    lines_.clear();
    QFile f(path_);
    if (!f.open(QIODevice::ReadOnly)) return;
    const QByteArray data = f.readAll();
    qsizetype start = 0;
    while (start < data.size()) {
        qsizetype nl = data.indexOf('\n', start);
        Line line;
        qsizetype end = nl < 0 ? data.size() : nl;
        qsizetype textEnd = end;
        // "\r\n" ends a line; a "\r" without "\n" is part of the text.
        if (nl >= 0 && textEnd > start && data[textEnd - 1] == '\r') --textEnd;
        line.raw = data.mid(start, textEnd - start);
        line.ending = nl < 0 ? QByteArray() : data.mid(textEnd, nl + 1 - textEnd);
        start = nl < 0 ? data.size() : nl + 1;

        const QString text = decodeGbk(line.raw).trimmed();
        if (text.startsWith(u'[')) {
            qsizetype close = text.indexOf(u']');
            line.kind = Line::Section;
            line.name = (close < 0 ? text.mid(1) : text.mid(1, close - 1)).trimmed();
        } else if (!text.isEmpty() && !text.startsWith(u';')) {
            qsizetype eq = text.indexOf(u'=');
            if (eq > 0) {
                line.kind = Line::Entry;
                line.name = text.left(eq).trimmed();
                line.value = text.mid(eq + 1).trimmed();
            }
        }
        lines_.push_back(std::move(line));
    }
}

int IniFile::findSection(const QString& section) const {
    const QString s = section.trimmed();
    for (std::size_t i = 0; i < lines_.size(); ++i)
        if (lines_[i].kind == Line::Section && sameName(lines_[i].name, s)) return static_cast<int>(i);
    return -1;
}

int IniFile::findKey(int sectionLine, const QString& key) const {
    const QString k = key.trimmed();
    for (std::size_t i = static_cast<std::size_t>(sectionLine) + 1; i < lines_.size(); ++i) {
        if (lines_[i].kind == Line::Section) break;
        if (lines_[i].kind == Line::Entry && sameName(lines_[i].name, k)) return static_cast<int>(i);
    }
    return -1;
}

const IniFile::Line* IniFile::findEntry(const QString& section, const QString& key) const {
    int s = findSection(section);
    if (s < 0) return nullptr;
    int k = findKey(s, key);
    return k < 0 ? nullptr : &lines_[static_cast<std::size_t>(k)];
}

QString IniFile::ReadString(const QString& section, const QString& key, const QString& def) const {
    const Line* e = findEntry(section, key);
    return cutToMax(e ? unquote(e->value) : def);
}

int IniFile::ReadInteger(const QString& section, const QString& key, int def) const {
    const Line* e = findEntry(section, key);
    int v = 0;
    if (e && ParseProfileInt(unquote(e->value), v)) return v;
    return def;
}

bool IniFile::KeyExists(const QString& section, const QString& key) const {
    return findEntry(section, key) != nullptr;
}

QStringList IniFile::Sections() const {
    QStringList out;
    for (const Line& l : lines_)
        if (l.kind == Line::Section && !out.contains(l.name, Qt::CaseInsensitive)) out << l.name;
    return out;
}

QStringList IniFile::Keys(const QString& section) const {
    QStringList out;
    int s = findSection(section);
    if (s < 0) return out;
    for (std::size_t i = static_cast<std::size_t>(s) + 1; i < lines_.size(); ++i) {
        if (lines_[i].kind == Line::Section) break;
        if (lines_[i].kind == Line::Entry && !out.contains(lines_[i].name, Qt::CaseInsensitive))
            out << lines_[i].name;
    }
    return out;
}

bool IniFile::WriteString(const QString& section, const QString& key, const QString& value) {
    return WriteEntries(section, {{key, value}});
}

bool IniFile::WriteEntries(const QString& section, const std::vector<std::pair<QString, QString>>& entries) {
    error_.clear();
    const QString s = section.trimmed();
    const QString notOneLine = QStringLiteral("entry cannot be stored as one line");
    if (s.isEmpty() || !oneLine(s) || s.contains(u']')) {
        error_ = notOneLine;
        return false;
    }
    for (const auto& [key, value] : entries) {
        const QString k = key.trimmed();
        if (k.isEmpty() || !oneLine(k) || !oneLine(value) || k.contains(u'=') || k.startsWith(u'[') ||
            k.startsWith(u';')) {
            error_ = notOneLine;
            return false;
        }
    }

    load();
    // Line ends follow the file; a new file gets Windows line ends.
    QByteArray eol = "\r\n";
    for (const Line& l : lines_)
        if (!l.ending.isEmpty()) {
            eol = l.ending;
            break;
        }

    const std::vector<Line> before = lines_;
    for (const auto& [key, value] : entries) {
        const QString k = key.trimmed();
        Line entry;
        entry.kind = Line::Entry;
        entry.name = k;
        entry.value = value.trimmed();
        entry.ending = eol;

        int sec = findSection(s);
        if (sec >= 0) {
            int at = findKey(sec, k);
            if (at >= 0) {
                Line& old = lines_[static_cast<std::size_t>(at)];
                entry.name = old.name; // keep the spelling already on disk
                entry.ending = old.ending;
                entry.raw = encodeGbk(entry.name + u'=' + value);
                old = entry;
            } else {
                // After the last entry of the section, before any blank or comment lines that follow it.
                std::size_t pos = static_cast<std::size_t>(sec) + 1;
                for (std::size_t i = pos; i < lines_.size() && lines_[i].kind != Line::Section; ++i)
                    if (lines_[i].kind == Line::Entry) pos = i + 1;
                if (lines_[pos - 1].ending.isEmpty()) lines_[pos - 1].ending = eol;
                entry.raw = encodeGbk(k + u'=' + value);
                lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(pos), entry);
            }
        } else {
            if (!lines_.empty() && lines_.back().ending.isEmpty()) lines_.back().ending = eol;
            Line head;
            head.kind = Line::Section;
            head.name = s;
            head.raw = encodeGbk(u'[' + s + u']');
            head.ending = eol;
            lines_.push_back(head);
            entry.raw = encodeGbk(k + u'=' + value);
            lines_.push_back(entry);
        }
    }

    QByteArray out;
    for (const Line& l : lines_)
        out += l.raw + l.ending;
    QSaveFile f(path_);
    const bool written = f.open(QIODevice::WriteOnly) && f.write(out) == out.size() && f.commit();
    if (!written) {
        error_ = f.errorString();
        lines_ = before;
        return false;
    }
    load();
    return true;
}

bool IniFile::WriteInteger(const QString& section, const QString& key, int value) {
    return WriteString(section, key, QString::number(value));
}

QString GetPrivateProfileString(const QString& section, const QString& key, const QString& def,
                                const QString& path) {
    return IniFile(path).ReadString(section, key, def);
}

int GetPrivateProfileInt(const QString& section, const QString& key, int def, const QString& path) {
    return IniFile(path).ReadInteger(section, key, def);
}

bool WritePrivateProfileString(const QString& section, const QString& key, const QString& value,
                               const QString& path) {
    return IniFile(path).WriteString(section, key, value);
}
