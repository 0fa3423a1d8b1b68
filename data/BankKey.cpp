#include "BankKey.h"

#include <QFile>
#include <array>
#include <nettle/pbkdf2.h>
#include <string.h>

namespace bankkey {

QByteArray RawKeyFor(const QString& path, const QByteArray& password) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    std::array<char, kSaltSize> salt{};
    if (f.read(salt.data(), kSaltSize) != kSaltSize) return {};
    std::array<std::uint8_t, kKeySize> key{};
    pbkdf2_hmac_sha1(static_cast<size_t>(password.size()),
                     reinterpret_cast<const std::uint8_t*>(password.data()), kIterations, kSaltSize,
                     reinterpret_cast<const std::uint8_t*>(salt.data()), kKeySize, key.data());
    static const char digits[] = "0123456789ABCDEF";
    QByteArray raw(3 + 2 * kKeySize, '\0');
    char* out = raw.data();
    *out++ = 'x';
    *out++ = '\'';
    for (std::uint8_t b : key) {
        *out++ = digits[b >> 4];
        *out++ = digits[b & 15];
    }
    *out = '\'';
    explicit_bzero(key.data(), key.size());
    return raw;
}

void Wipe(QByteArray& key) {
    if (!key.isEmpty()) explicit_bzero(key.data(), static_cast<size_t>(key.size()));
    key.clear();
}

} // namespace bankkey
