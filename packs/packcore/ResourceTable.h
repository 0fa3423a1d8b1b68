#pragma once
// A pack's resource table: files embedded at build time by kv_add_resources (cmake/KvResources.cmake).
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace kvres {

struct Resource {
    const char* name;
    const char* type;
    int language;
    const unsigned char* begin;
    const unsigned char* end;
    std::size_t size() const { return static_cast<std::size_t>(end - begin); }
};

struct Table {
    const Resource* entries;
    std::size_t count;
};

// The table that kv_add_resources generated for this pack (one per shared library).
const Table& PackResources();

// The resource with this name and type, both compared without regard to ASCII case; null when absent.
const Resource* Find(const Table& table, std::string_view name, std::string_view type);

// Resource type for an extension already in lower case: "jpg"/"jpeg" -> "jpeg", "bmp", "gif", "png",
// "swf", "txt", "rtf"; null for every other extension.
const char* TypeOfExtension(std::string_view lowerExt);

bool EqualsIgnoreCase(std::string_view a, std::string_view b);

// Names cross the pack boundary as GBK bytes; the table (built from file names) and the files on
// disk use UTF-8, the file system's encoding. nullopt when the bytes are no text of that encoding.
std::optional<std::string> GbkToUtf8(std::string_view gbk);
std::optional<std::string> Utf8ToGbk(std::string_view utf8);

} // namespace kvres
