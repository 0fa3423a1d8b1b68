// Any bytes given to the law page converters: no crash, and RTF output stays pure ASCII.
#include "Law.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray in(reinterpret_cast<const char*>(data), qsizetype(size));
    if (const auto rtf = media::LawRtfToGbk(in))
        for (char c : *rtf)
            if (uchar(c) >= 0x80) std::abort();
    (void)media::LawTextToGbk(in);
    return 0;
}
