#include "BankKey.h"

#include <QFile>
#include <algorithm>
#include <array>
#include <nettle/sha1.h>
#include <string.h>

namespace bankkey {

namespace {

constexpr std::size_t kBlock = SHA1_BLOCK_SIZE;   // 64
constexpr std::size_t kDigest = SHA1_DIGEST_SIZE; // 20
constexpr std::uint32_t kInitial[5] = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476, 0xC3D2E1F0};

void PutWords(const std::uint32_t* words, std::uint8_t* out) {
    for (int i = 0; i < 5; ++i) {
        out[4 * i] = static_cast<std::uint8_t>(words[i] >> 24);
        out[4 * i + 1] = static_cast<std::uint8_t>(words[i] >> 16);
        out[4 * i + 2] = static_cast<std::uint8_t>(words[i] >> 8);
        out[4 * i + 3] = static_cast<std::uint8_t>(words[i]);
    }
}

// A block holding a digest as the whole rest of a message after one block: the digest, the
// padding and the message's length in bits (64 + 20 bytes).
void PadDigestBlock(std::uint8_t* block) {
    std::fill(block + kDigest, block + kBlock, std::uint8_t{0});
    block[kDigest] = 0x80;
    constexpr std::uint64_t bits = (kBlock + kDigest) * 8;
    block[kBlock - 2] = static_cast<std::uint8_t>(bits >> 8);
    block[kBlock - 1] = static_cast<std::uint8_t>(bits);
}

} // namespace

void Pbkdf2HmacSha1(const std::uint8_t* password, std::size_t passwordSize, const std::uint8_t* salt,
                    std::size_t saltSize, unsigned iterations, std::uint8_t* out, std::size_t outSize) {
    // HMAC's key block: the password, or its digest when longer than a block.
    std::uint8_t key[kBlock] = {};
    if (passwordSize > kBlock) {
        sha1_ctx c;
        sha1_init(&c);
        sha1_update(&c, passwordSize, password);
        sha1_digest(&c, kDigest, key);
    } else if (passwordSize) {
        std::copy(password, password + passwordSize, key);
    }
    std::uint8_t pad[kBlock];
    std::uint32_t inner[5], outer[5];
    std::copy(kInitial, kInitial + 5, inner);
    std::copy(kInitial, kInitial + 5, outer);
    for (std::size_t i = 0; i < kBlock; ++i)
        pad[i] = key[i] ^ 0x36;
    nettle_sha1_compress(inner, pad);
    for (std::size_t i = 0; i < kBlock; ++i)
        pad[i] = key[i] ^ 0x5c;
    nettle_sha1_compress(outer, pad);

    std::uint8_t u[kBlock], h[kBlock];
    PadDigestBlock(u);
    PadDigestBlock(h);
    std::uint32_t state[5];
    for (std::uint32_t index = 1; outSize > 0; ++index) {
        // U1 = HMAC(password, salt || index), through the full hash: the salt has any length.
        std::uint8_t count[4] = {static_cast<std::uint8_t>(index >> 24),
                                 static_cast<std::uint8_t>(index >> 16),
                                 static_cast<std::uint8_t>(index >> 8), static_cast<std::uint8_t>(index)};
        sha1_ctx c;
        sha1_init(&c);
        for (std::size_t i = 0; i < kBlock; ++i)
            pad[i] = key[i] ^ 0x36;
        sha1_update(&c, kBlock, pad);
        sha1_update(&c, saltSize, salt);
        sha1_update(&c, 4, count);
        sha1_digest(&c, kDigest, h);
        std::copy(outer, outer + 5, state);
        nettle_sha1_compress(state, h);
        PutWords(state, u);
        std::uint8_t t[kDigest];
        std::copy(u, u + kDigest, t);
        // U(j) = HMAC(password, U(j-1)): one block through the inner state, one through the outer.
        for (unsigned j = 1; j < iterations; ++j) {
            std::copy(inner, inner + 5, state);
            nettle_sha1_compress(state, u);
            PutWords(state, h);
            std::copy(outer, outer + 5, state);
            nettle_sha1_compress(state, h);
            PutWords(state, u);
            for (std::size_t i = 0; i < kDigest; ++i)
                t[i] ^= u[i];
        }
        const std::size_t n = std::min(outSize, kDigest);
        std::copy(t, t + n, out);
        out += n;
        outSize -= n;
        explicit_bzero(t, sizeof t);
    }
    explicit_bzero(key, sizeof key);
    explicit_bzero(pad, sizeof pad);
    explicit_bzero(u, sizeof u);
    explicit_bzero(h, sizeof h);
    explicit_bzero(inner, sizeof inner);
    explicit_bzero(outer, sizeof outer);
    explicit_bzero(state, sizeof state);
}

QByteArray RawKeyFor(const QString& path, const QByteArray& password) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    std::array<char, kSaltSize> salt{};
    if (f.read(salt.data(), kSaltSize) != kSaltSize) return {};
    std::array<std::uint8_t, kKeySize> key{};
    Pbkdf2HmacSha1(
        reinterpret_cast<const std::uint8_t*>(password.data()), static_cast<std::size_t>(password.size()),
        reinterpret_cast<const std::uint8_t*>(salt.data()), kSaltSize, kIterations, key.data(), kKeySize);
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
