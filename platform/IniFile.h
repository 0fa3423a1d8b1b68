#pragma once
// Settings files in the Windows profile format: "[Section]" lines, "Key=Value" entries, GBK bytes on
// disk. Reading follows the Windows profile rules:
//  - section and key names are compared without regard to case, after trimming blanks;
//  - a missing file, section or key gives the default;
//  - values are trimmed of surrounding blanks, and one pair of matching quotes ('...' or "...")
//    around the whole value is removed;
//  - a string value is cut to 2047 characters;
//  - lines before the first section, comment lines (";" first) and lines without "=" are no entries;
//  - of duplicate sections or keys, the first one counts.
// Integers: the trimmed value must be a whole integer: an optional sign, then decimal digits (or "0x"
// and hex digits), and nothing else. Anything else ("12abc", "0xZ", "abc"), or a value outside the
// 32-bit range, is no integer and gives the default.
//
// Writing replaces the first matching entry line, or adds the entry at the end of its section, or
// adds the section at the end of the file; every other byte of the file stays as it was. The file is
// replaced atomically, so a failed write leaves the old file whole.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

// Largest string a read gives back, in characters (a 2048-character buffer with its terminator).
inline constexpr int kProfileStringMax = 2047;

// Reads a profile integer from text as described above; false when it is not one.
bool ParseProfileInt(const QString& text, int& value);

// `path` itself when it exists; otherwise a file in the same folder whose name differs only in
// case (the first in name order), otherwise `path` unchanged.
QString ResolveFileNameCase(const QString& path);

class IniFile {
public:
    // Reads the file once (the name matched without regard to case); a missing or unreadable file
    // reads as empty.
    explicit IniFile(const QString& path);

    QString ReadString(const QString& section, const QString& key, const QString& def) const;
    int ReadInteger(const QString& section, const QString& key, int def) const;
    bool KeyExists(const QString& section, const QString& key) const;
    // Names of all sections / of all keys in a section, in file order, first spelling of duplicates.
    QStringList Sections() const;
    QStringList Keys(const QString& section) const;

    // Writes one entry to disk at once (re-reading the file first, so changes made by others since
    // are kept). False when the names or value cannot be stored as one line, or the file cannot be
    // written; then nothing changes.
    bool WriteString(const QString& section, const QString& key, const QString& value);
    bool WriteInteger(const QString& section, const QString& key, int value);
    // Several entries of one section in one replacement of the file: all are written or none.
    bool WriteEntries(const QString& section, const std::vector<std::pair<QString, QString>>& entries);
    // Why the last write failed (empty after a write that succeeded).
    const QString& ErrorString() const { return error_; }

    const QString& FileName() const { return path_; }

private:
    struct Line {
        QByteArray raw;    // bytes of the line as on disk, without the line end
        QByteArray ending; // "\r\n", "\n" or empty for a last line without one
        enum Kind { Other, Section, Entry } kind = Other;
        QString name; // section or key name, trimmed
        QString value;
    };
    void load();
    int findSection(const QString& section) const;
    int findKey(int sectionLine, const QString& key) const;
    const Line* findEntry(const QString& section, const QString& key) const;

    QString path_;
    std::vector<Line> lines_;
    QString error_;
};

// The Windows routines by their meaning: each reads or writes one entry of the file at `path`.
QString GetPrivateProfileString(const QString& section, const QString& key, const QString& def,
                                const QString& path);
int GetPrivateProfileInt(const QString& section, const QString& key, int def, const QString& path);
bool WritePrivateProfileString(const QString& section, const QString& key, const QString& value,
                               const QString& path);
