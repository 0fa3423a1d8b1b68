#include "ImageDecode.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    QImage out;
    DecodePng(out, data, size);
    return 0;
}
