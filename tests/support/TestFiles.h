#pragma once
// File helpers for tests: whole files written and read in one call, GBK text as the settings file
// holds it.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace testfiles {

// Writes `bytes` as the whole file (a test failure when it cannot); returns `path`.
inline QString WriteFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        ADD_FAILURE() << "cannot write " << path.toStdString();
    return path;
}

inline QString WriteFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
    return WriteFile(dir.filePath(name), bytes);
}

// The whole file; empty when it cannot be read.
inline QByteArray ReadFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The learner's settings file Configure.ini of the program folder `folder`, written whole:
// `bytes` as the file holds them (GBK text, lines ended with CR LF as the program writes them).
// Returns its path.
inline QString WriteConfigureIni(const QString& folder, const QByteArray& bytes) {
    return WriteFile(folder + QStringLiteral("/Configure.ini"), bytes);
}

// `bytes` added at the end of the Configure.ini that is there (the program folder's own).
inline QString AppendConfigureIni(const QString& folder, const QByteArray& bytes) {
    const QString path = folder + QStringLiteral("/Configure.ini");
    QFile f(path);
    if (!f.open(QIODevice::Append) || f.write(bytes) != bytes.size())
        ADD_FAILURE() << "cannot add to " << path.toStdString();
    return path;
}

inline QByteArray Gbk(const QString& text) {
    QStringEncoder e("GBK");
    return e.encode(text);
}

} // namespace testfiles
