#include "FastKdf.h"

#include <algorithm>
#include <bit>
#include <string.h>

namespace fastkdf {

namespace {

using State = std::array<std::uint32_t, 5>;
using Words = std::array<std::uint32_t, 16>;

constexpr State kInitialState = {0x67452301u, 0xEFCDAB89u, 0x98BADCFEu, 0x10325476u, 0xC3D2E1F0u};

std::uint32_t LoadBigEndian(const std::uint8_t* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

void StoreBigEndian(std::uint32_t v, std::uint8_t* p) {
    p[0] = static_cast<std::uint8_t>(v >> 24);
    p[1] = static_cast<std::uint8_t>(v >> 16);
    p[2] = static_cast<std::uint8_t>(v >> 8);
    p[3] = static_cast<std::uint8_t>(v);
}

// The round functions, as lambdas so that each group of rounds is compiled with its own inline.
constexpr auto Choose = [](std::uint32_t x, std::uint32_t y, std::uint32_t z) { return (x & y) | (~x & z); };
constexpr auto Parity = [](std::uint32_t x, std::uint32_t y, std::uint32_t z) { return x ^ y ^ z; };
constexpr auto Majority = [](std::uint32_t x, std::uint32_t y, std::uint32_t z) {
    return (x & y) | (x & z) | (y & z);
};

// One block of the message, already as big-endian words, for each of L independent hashes. The
// schedule is kept in a ring of 16 words; the four groups of 20 rounds differ only in their
// function and constant. A round depends on the one before it, so running two hashes side by side
// lets the processor overlap them. Every loop is unrolled, so that each index is a constant and
// the words and variables stay in registers.
template <std::size_t L> void Compress(std::array<State, L>& h, const std::array<Words, L>& block) {
    std::array<Words, L> w = block;
    std::array<State, L> v = h; // a, b, c, d, e of each hash
    auto rounds = [&](int from, auto f, std::uint32_t k) __attribute__((always_inline)) {
#pragma GCC unroll 20
        for (int t = from; t < from + 20; ++t) {
#pragma GCC unroll 4
            for (std::size_t l = 0; l < L; ++l) {
                Words& x = w[l];
                auto& [a, b, c, d, e] = v[l];
                if (t >= 16)
                    x[t & 15] =
                        std::rotl(x[(t - 3) & 15] ^ x[(t - 8) & 15] ^ x[(t - 14) & 15] ^ x[t & 15], 1);
                const std::uint32_t temp = std::rotl(a, 5) + f(b, c, d) + e + k + x[t & 15];
                e = d;
                d = c;
                c = std::rotl(b, 30);
                b = a;
                a = temp;
            }
        }
    };
    rounds(0, Choose, 0x5A827999u);
    rounds(20, Parity, 0x6ED9EBA1u);
    rounds(40, Majority, 0x8F1BBCDCu);
    rounds(60, Parity, 0xCA62C1D6u);
#pragma GCC unroll 4
    for (std::size_t l = 0; l < L; ++l) {
#pragma GCC unroll 5
        for (std::size_t i = 0; i < 5; ++i)
            h[l][i] += v[l][i];
    }
}

void CompressBytes(State& h, const std::uint8_t* bytes) {
    std::array<State, 1> s = {h};
    std::array<Words, 1> w;
    for (std::size_t i = 0; i < w[0].size(); ++i)
        w[0][i] = LoadBigEndian(bytes + 4 * i);
    Compress(s, w);
    h = s[0];
    Wipe(w.data(), sizeof w);
    Wipe(s.data(), sizeof s);
}

} // namespace

void Wipe(void* p, std::size_t n) {
    explicit_bzero(p, n);
}

Sha1::Sha1() : state_(kInitialState) {}

Sha1::~Sha1() {
    Wipe(state_.data(), sizeof state_);
    Wipe(buffer_.data(), sizeof buffer_);
}

void Sha1::Update(std::span<const std::uint8_t> data) {
    length_ += data.size();
    while (!data.empty()) {
        if (buffered_ == 0 && data.size() >= kBlockSize) {
            CompressBytes(state_, data.data());
            data = data.subspan(kBlockSize);
            continue;
        }
        const std::size_t n = std::min(kBlockSize - buffered_, data.size());
        std::copy_n(data.begin(), n, buffer_.begin() + static_cast<std::ptrdiff_t>(buffered_));
        buffered_ += n;
        data = data.subspan(n);
        if (buffered_ == kBlockSize) {
            CompressBytes(state_, buffer_.data());
            buffered_ = 0;
        }
    }
}

Sha1Digest Sha1::Final() {
    const std::uint64_t bits = length_ * 8;
    // 0x80, zeros up to 56 bytes into a block, then the length in bits.
    std::array<std::uint8_t, kBlockSize + 8> tail{};
    tail[0] = 0x80;
    const std::size_t padding = (buffered_ < 56 ? 56 : 120) - buffered_;
    for (int i = 0; i < 8; ++i)
        tail[padding + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(bits >> (56 - 8 * i));
    const std::uint64_t length = length_;
    Update(std::span(tail.data(), padding + 8));
    length_ = length;

    Sha1Digest out;
    for (std::size_t i = 0; i < state_.size(); ++i)
        StoreBigEndian(state_[i], out.data() + 4 * i);
    return out;
}

Sha1Digest Sha1Of(std::span<const std::uint8_t> data) {
    Sha1 h;
    h.Update(data);
    return h.Final();
}

void Pbkdf2HmacSha1(std::span<const std::uint8_t> password, std::span<const std::uint8_t> salt,
                    std::uint32_t iterations, std::span<std::uint8_t> out) {
    // The HMAC key block: the password, or its digest when longer than a block, zero-padded.
    std::array<std::uint8_t, Sha1::kBlockSize> key{};
    if (password.size() > key.size()) {
        Sha1Digest d = Sha1Of(password);
        std::copy(d.begin(), d.end(), key.begin());
        Wipe(d.data(), d.size());
    } else {
        std::copy(password.begin(), password.end(), key.begin());
    }
    std::array<std::uint8_t, Sha1::kBlockSize> innerPad, outerPad;
    for (std::size_t i = 0; i < key.size(); ++i) {
        innerPad[i] = key[i] ^ 0x36;
        outerPad[i] = key[i] ^ 0x5c;
    }
    // Hash states after the pads: every HMAC below starts from these.
    State inner = kInitialState, outer = kInitialState;
    CompressBytes(inner, innerPad.data());
    CompressBytes(outer, outerPad.data());

    // Output blocks are computed two at a time (the second of the last pair may go unused): each
    // is a chain of rounds of its own. A 20-byte message after the 64-byte pad fits one block
    // with its padding, 84 bytes in bits.
    constexpr std::size_t kLanes = 2;
    std::array<Words, kLanes> block{};
    for (Words& b : block) {
        b[5] = 0x80000000u;
        b[15] = (Sha1::kBlockSize + 20) * 8;
    }
    std::array<State, kLanes> acc{}, s{};
    Sha1Digest u{};

    std::uint32_t index = 1;
    for (std::size_t done = 0; done < out.size(); done += kLanes * u.size()) {
        // U1 = HMAC(salt || big-endian block index)
        for (std::size_t l = 0; l < kLanes; ++l, ++index) {
            std::uint8_t indexBytes[4];
            StoreBigEndian(index, indexBytes);
            Sha1 ih;
            ih.Update(innerPad);
            ih.Update(salt);
            ih.Update(indexBytes);
            u = ih.Final();
            Sha1 oh;
            oh.Update(outerPad);
            oh.Update(u);
            u = oh.Final();
            for (std::size_t i = 0; i < acc[l].size(); ++i)
                acc[l][i] = block[l][i] = LoadBigEndian(u.data() + 4 * i);
        }

        // Uj = HMAC(Uj-1): a digest's words are the next message's words, so each round is one
        // compression from the inner state and one from the outer.
        for (std::uint32_t j = 1; j < iterations; ++j) {
            s = {inner, inner};
            Compress(s, block);
            for (std::size_t l = 0; l < kLanes; ++l)
                std::copy(s[l].begin(), s[l].end(), block[l].begin());
            s = {outer, outer};
            Compress(s, block);
            for (std::size_t l = 0; l < kLanes; ++l) {
                for (std::size_t i = 0; i < s[l].size(); ++i) {
                    block[l][i] = s[l][i];
                    acc[l][i] ^= s[l][i];
                }
            }
        }

        for (std::size_t l = 0; l < kLanes; ++l) {
            const std::size_t at = done + l * u.size();
            if (at >= out.size()) break;
            for (std::size_t i = 0; i < acc[l].size(); ++i)
                StoreBigEndian(acc[l][i], u.data() + 4 * i);
            std::copy_n(u.begin(), std::min(u.size(), out.size() - at),
                        out.begin() + static_cast<std::ptrdiff_t>(at));
        }
    }

    Wipe(key.data(), key.size());
    Wipe(innerPad.data(), innerPad.size());
    Wipe(outerPad.data(), outerPad.size());
    Wipe(inner.data(), sizeof inner);
    Wipe(outer.data(), sizeof outer);
    Wipe(block.data(), sizeof block);
    Wipe(acc.data(), sizeof acc);
    Wipe(s.data(), sizeof s);
    Wipe(u.data(), u.size());
}

} // namespace fastkdf
