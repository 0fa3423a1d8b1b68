// A request as a caller could make it: name and extension bytes with any length fields. Whatever
// comes in, a path handed out names a file directly inside the cache folder.
#include "PackLoader.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

const unsigned char kBytes[] = "resource bytes";
const kvres::Resource kEntries[] = {{"Pic", "JPEG", 2052, kBytes, kBytes + sizeof kBytes - 1},
                                    {"Page", "TXT", 2052, kBytes, kBytes + 4}};
const kvres::Table kTable{kEntries, 2};

// int32 refcount, int32 length, the bytes, a zero.
struct Counted {
    std::vector<char> block;
    Counted(const unsigned char* p, std::size_t n, std::int32_t length) : block(8 + n + 1, 0) {
        std::int32_t rc = -1;
        std::memcpy(block.data(), &rc, 4);
        std::memcpy(block.data() + 4, &length, 4);
        if (n) std::memcpy(block.data() + 8, p, n);
    }
    const char* p() const { return block.data() + 8; }
};

std::string& Cache() {
    static std::string cache = [] {
        const char* base = std::getenv("TMPDIR");
        std::string tmpl = std::string(base && base[0] == '/' ? base : "/tmp") + "/kvfuzzXXXXXX";
        if (!mkdtemp(tmpl.data())) std::abort();
        setenv("TMPDIR", tmpl.c_str(), 1);
        return tmpl + "/Karvello/";
    }();
    return cache;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    const std::string& cache = Cache();
    // [flags][name length byte][name bytes][ext bytes]; the flags pick a lying length field.
    if (size < 2) return 0;
    const unsigned flags = data[0];
    std::size_t nameLen = data[1];
    data += 2;
    size -= 2;
    if (nameLen > size) nameLen = size;
    const std::size_t extLen = size - nameLen;
    auto lengthField = [](std::size_t real, unsigned f) -> std::int32_t {
        switch (f & 3) {
        case 1:
            return static_cast<std::int32_t>(real) + 1 + static_cast<std::int32_t>(f >> 2);
        case 2:
            return -1 - static_cast<std::int32_t>(f >> 2);
        case 3:
            return real ? static_cast<std::int32_t>(real) - 1 : 0;
        default:
            return static_cast<std::int32_t>(real);
        }
    };
    const Counted name(data, nameLen, lengthField(nameLen, flags));
    const Counted ext(data + nameLen, extLen, lengthField(extLen, flags >> 4));
    const auto nameBefore = name.block, extBefore = ext.block;

    unsigned char result[256];
    std::memset(result, 0xAA, sizeof result);
    kvpack::Load(kTable, result, (flags & 0x40) ? nullptr : name.p(), (flags & 0x80) ? nullptr : ext.p());

    if (name.block != nameBefore || ext.block != extBefore) std::abort();
    const std::string path(reinterpret_cast<char*>(result + 1), result[0]);
    if (!path.empty()) {
        if (path.compare(0, cache.size(), cache) != 0) std::abort();
        const std::string file = path.substr(cache.size());
        if (file.find('/') != std::string::npos || file.find('\0') != std::string::npos) std::abort();
        if (file == "." || file == "..") std::abort();
        for (char c : file)
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f || c == '\\') std::abort();
        unlink(path.c_str());
    }
    return 0;
}
