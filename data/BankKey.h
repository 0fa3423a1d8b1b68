#pragma once
// The page key of an encrypted bank, derived the way the database library derives it from the
// password (PBKDF2-HMAC-SHA1 over the salt at the head of the file), but by a faster
// implementation: the library's own derivation is the slowest step of the program's start.
#include <QByteArray>
#include <QString>

namespace bankkey {

constexpr int kSaltSize = 16;
constexpr int kKeySize = 32;
constexpr unsigned kIterations = 64000;

// The key in the library's raw-key form (x'<64 hex digits>'), for the file at path; empty when
// the file's salt cannot be read. The caller wipes it after use (Wipe).
QByteArray RawKeyFor(const QString& path, const QByteArray& password);

// Overwrites the bytes of a key before it is freed.
void Wipe(QByteArray& key);

} // namespace bankkey
