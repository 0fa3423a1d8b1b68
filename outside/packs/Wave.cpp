#include "Wave.h"

#include <cstdint>
#include <cstring>

namespace kvwave {

namespace {
std::uint32_t U32(const unsigned char* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t(p[3]) << 24);
}
std::uint16_t U16(const unsigned char* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
} // namespace

bool ParseWave(const unsigned char* file, std::size_t size, Pcm& out) {
    out = Pcm{};
    if (!file || size < 12 || std::memcmp(file, "RIFF", 4) != 0 || std::memcmp(file + 8, "WAVE", 4) != 0)
        return false;
    bool haveFormat = false;
    std::size_t pos = 12;
    while (size - pos >= 8) {
        const unsigned char* chunk = file + pos;
        std::size_t len = U32(chunk + 4);
        std::size_t room = size - pos - 8;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (len < 16 || len > room) return false;
            if (U16(chunk + 8) != 1) return false; // PCM only
            out.channels = U16(chunk + 10);
            out.rate = U32(chunk + 12);
            out.bits = U16(chunk + 22);
            if (out.channels < 1 || out.channels > 2 || out.rate < 8000 || out.rate > 96000 ||
                (out.bits != 8 && out.bits != 16))
                return false;
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!haveFormat) return false;
            // Writers that stream leave the size too large; take what is there.
            if (len > room) len = room;
            std::size_t frame = out.channels * (out.bits / 8);
            out.data = chunk + 8;
            out.bytes = len - len % frame;
            return out.bytes > 0;
        }
        if (len > room) return false;
        pos += 8 + len + (len & 1);
        if (pos > size) return false;
    }
    return false;
}

} // namespace kvwave
