#include "ResourceTable.h"

#include <cerrno>
#include <iconv.h>

namespace kvres {

namespace {
char Lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Converts the whole of `in`; nullopt at the first byte sequence that has no form in `to`.
std::optional<std::string> Convert(const char* to, const char* from, std::string_view in) {
    bool ascii = true;
    for (char c : in)
        ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    if (ascii) return std::string(in); // the same bytes in both
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
    std::string out(in.size() * 2 + 4, '\0');
    char* src = const_cast<char*>(in.data());
    std::size_t left = in.size();
    char* dst = out.data();
    std::size_t room = out.size();
    const std::size_t rc = iconv(cd, &src, &left, &dst, &room);
    iconv_close(cd);
    if (rc == static_cast<std::size_t>(-1) || left != 0) return std::nullopt;
    out.resize(out.size() - room);
    return out;
}
} // namespace

std::optional<std::string> GbkToUtf8(std::string_view gbk) {
    return Convert("UTF-8", "GBK", gbk);
}

std::optional<std::string> Utf8ToGbk(std::string_view utf8) {
    return Convert("GBK", "UTF-8", utf8);
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i])) return false;
    return true;
}

const Resource* Find(const Table& table, std::string_view name, std::string_view type) {
    for (std::size_t i = 0; i < table.count; ++i) {
        const Resource& r = table.entries[i];
        if (EqualsIgnoreCase(r.name, name) && EqualsIgnoreCase(r.type, type)) return &r;
    }
    return nullptr;
}

const char* TypeOfExtension(std::string_view e) {
    if (e == "jpg" || e == "jpeg") return "jpeg";
    for (const char* t : {"bmp", "gif", "png", "swf", "txt", "rtf"})
        if (e == t) return t;
    return nullptr;
}

} // namespace kvres
