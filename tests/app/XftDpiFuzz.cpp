// libFuzzer target: any bytes as the X server's resources give no dpi or one Qt would accept.
#include "ScreenFit.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const int dpi = screenfit::XftDpi(std::string_view(reinterpret_cast<const char*>(data), size));
    if (dpi < 0 || dpi > 10000) std::abort();
    return 0;
}
