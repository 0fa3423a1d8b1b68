#include "ResourceTable.h"

namespace kvres {

namespace {
char Lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}
} // namespace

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
