#pragma once
// SHA-1 and PBKDF2-HMAC-SHA1, enough to derive the local database's page key ourselves: the HMAC
// pads are hashed once, so each PBKDF2 round costs two compressions instead of four.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace fastkdf {

using Sha1Digest = std::array<std::uint8_t, 20>;

class Sha1 {
public:
    static constexpr std::size_t kBlockSize = 64;

    Sha1();
    ~Sha1();
    Sha1(const Sha1&) = default;
    Sha1& operator=(const Sha1&) = default;

    void Update(std::span<const std::uint8_t> data);
    // Ends the message; the object must not be updated afterwards.
    Sha1Digest Final();

private:
    std::array<std::uint32_t, 5> state_;
    std::array<std::uint8_t, kBlockSize> buffer_{};
    std::size_t buffered_ = 0;
    std::uint64_t length_ = 0; // bytes hashed so far
};

Sha1Digest Sha1Of(std::span<const std::uint8_t> data);

// Fills `out` with the PBKDF2 key of the password and salt; `iterations` of at least 1.
void Pbkdf2HmacSha1(std::span<const std::uint8_t> password, std::span<const std::uint8_t> salt,
                    std::uint32_t iterations, std::span<std::uint8_t> out);

// Overwrites key material in a way the optimiser keeps.
void Wipe(void* p, std::size_t n);

} // namespace fastkdf
