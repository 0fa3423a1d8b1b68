#pragma once
// The page key of an encrypted bank, derived the way the database library derives it from the
// password (PBKDF2-HMAC-SHA1 over the salt at the head of the file), but by a faster
// implementation: the library's own derivation is the slowest step of the program's start.
#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>

namespace bankkey {

constexpr int kSaltSize = 16;
constexpr int kKeySize = 32;
constexpr unsigned kIterations = 64000;

// The key in the library's raw-key form (x'<64 hex digits>'), for the file at path; empty when
// the file's salt cannot be read. The caller wipes it after use (Wipe).
QByteArray RawKeyFor(const QString& path, const QByteArray& password);

// PBKDF2-HMAC-SHA1 (RFC 8018) of password over salt into out[0, outSize): the same bytes as
// nettle's pbkdf2_hmac_sha1, with the HMAC's inner and outer states set up once, so that each
// iteration is two compressions of a block padded beforehand, not four hash calls.
void Pbkdf2HmacSha1(const std::uint8_t* password, std::size_t passwordSize, const std::uint8_t* salt,
                    std::size_t saltSize, unsigned iterations, std::uint8_t* out, std::size_t outSize);

// Overwrites the bytes of a key before it is freed.
void Wipe(QByteArray& key);

} // namespace bankkey
