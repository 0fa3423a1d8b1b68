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

inline QByteArray Gbk(const QString& text) {
    QStringEncoder e("GBK");
    return e.encode(text);
}

} // namespace testfiles
