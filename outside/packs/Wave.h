#pragma once
// The PCM content of a RIFF/WAVE file, read in place.
#include <cstddef>

namespace kvwave {

struct Pcm {
    unsigned channels = 0;
    unsigned rate = 0;
    unsigned bits = 0; // 8 or 16
    const unsigned char* data = nullptr;
    std::size_t bytes = 0; // whole frames only
};

// Understands uncompressed PCM, 8 or 16 bits, 1 or 2 channels, 8000..96000 Hz. Anything else,
// or a truncated or inconsistent file, gives false.
bool ParseWave(const unsigned char* file, std::size_t size, Pcm& out);

} // namespace kvwave
