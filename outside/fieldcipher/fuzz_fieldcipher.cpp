// libFuzzer target: any bytes decode without a crash, and whatever decodes re-encodes to a code
// that decodes to the same text.
#include "FieldCipherApi.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string in(reinterpret_cast<const char*>(data), size);
    char* plain = CodeToStr(in.c_str());
    if (!plain) std::abort();
    char* code = StrToCode(plain);
    char* again = CodeToStr(code);
    if (!code || !again || std::strcmp(plain, again) != 0) std::abort();
    char* direct = StrToCode(in.c_str());
    char* back = CodeToStr(direct);
    if (!direct || !back || std::strcmp(back, in.c_str()) != 0) std::abort();
    std::free(plain);
    std::free(code);
    std::free(again);
    std::free(direct);
    std::free(back);
    return 0;
}
