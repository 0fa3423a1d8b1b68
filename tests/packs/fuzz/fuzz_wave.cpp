#include "Wave.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    kvwave::Pcm pcm;
    if (kvwave::ParseWave(data, size, pcm)) {
        // The samples handed to the sound device lie inside the file, in whole frames.
        if (pcm.data < data || pcm.data + pcm.bytes > data + size) std::abort();
        if (pcm.bytes == 0 || pcm.bytes % (pcm.channels * (pcm.bits / 8)) != 0) std::abort();
    }
    return 0;
}
