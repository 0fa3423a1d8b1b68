#include "FieldCipherApi.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#define KV_EXPORT __attribute__((visibility("default")))

namespace {

// Each plain byte is first substituted through a keyed permutation of 0..255, then written as two
// symbols: the high nibble from kHigh, the low nibble from kLow. The two alphabets are disjoint,
// so a decoder can always tell where a pair starts. Bytes are coded one by one, independent of
// their position: the code of a text is the concatenation of the codes of its bytes.
constexpr char kHigh[] = "QWERTYUPASDFGHJK";
constexpr char kLow[] = "zxcvbnmlkjhgfdsa";
constexpr std::uint32_t kKey = 0x4B573437u; // the table's seed; changing it changes every stored value

struct Tables {
    std::array<std::uint8_t, 256> forward{};
    std::array<std::uint8_t, 256> backward{};
    std::array<std::int8_t, 256> highIndex{};
    std::array<std::int8_t, 256> lowIndex{};
};

constexpr Tables MakeTables() {
    Tables t;
    for (int i = 0; i < 256; ++i)
        t.forward[i] = static_cast<std::uint8_t>(i);
    // Fisher-Yates shuffle driven by a xorshift generator seeded with the key.
    std::uint32_t x = kKey;
    for (int i = 255; i > 0; --i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        int j = static_cast<int>(x % static_cast<std::uint32_t>(i + 1));
        std::uint8_t tmp = t.forward[i];
        t.forward[i] = t.forward[j];
        t.forward[j] = tmp;
    }
    for (int i = 0; i < 256; ++i)
        t.backward[t.forward[i]] = static_cast<std::uint8_t>(i);
    for (int i = 0; i < 256; ++i) {
        t.highIndex[i] = -1;
        t.lowIndex[i] = -1;
    }
    for (int i = 0; i < 16; ++i) {
        t.highIndex[static_cast<unsigned char>(kHigh[i])] = static_cast<std::int8_t>(i);
        t.lowIndex[static_cast<unsigned char>(kLow[i])] = static_cast<std::int8_t>(i);
    }
    return t;
}

constexpr Tables kTables = MakeTables();

char* EmptyText() {
    char* r = static_cast<char*>(std::malloc(1));
    if (r) r[0] = '\0';
    return r;
}

} // namespace

extern "C" KV_EXPORT char* StrToCode(const char* plain) {
    if (!plain) return EmptyText();
    const std::size_t n = std::strlen(plain);
    if (n > (SIZE_MAX - 1) / 2) return nullptr;
    char* r = static_cast<char*>(std::malloc(2 * n + 1));
    if (!r) return nullptr;
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint8_t c = kTables.forward[static_cast<unsigned char>(plain[i])];
        r[2 * i] = kHigh[c >> 4];
        r[2 * i + 1] = kLow[c & 0x0F];
    }
    r[2 * n] = '\0';
    return r;
}

// Decoding reads pairs of a high and a low symbol. Any character that does not start such a
// pair is skipped (foreign characters, a stray symbol, an odd last character), and a pair that
// would decode to a NUL byte is dropped, so garbage gives a shorter text, never an error.
extern "C" KV_EXPORT char* CodeToStr(const char* stored) {
    if (!stored) return EmptyText();
    const std::size_t n = std::strlen(stored);
    char* r = static_cast<char*>(std::malloc(n / 2 + 1));
    if (!r) return nullptr;
    std::size_t out = 0;
    std::size_t i = 0;
    while (i < n) {
        const int hi = kTables.highIndex[static_cast<unsigned char>(stored[i])];
        const int lo = i + 1 < n ? kTables.lowIndex[static_cast<unsigned char>(stored[i + 1])] : -1;
        if (hi < 0 || lo < 0) {
            ++i;
            continue;
        }
        const std::uint8_t b = kTables.backward[static_cast<std::uint8_t>(hi << 4 | lo)];
        if (b != 0) r[out++] = static_cast<char>(b);
        i += 2;
    }
    r[out] = '\0';
    return r;
}
