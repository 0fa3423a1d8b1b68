#pragma once
// The loader that every resource pack exports under its own name (docs/packs.md), declared in
// PackApi.h:
//   extern "C" void LoadXxxPack(unsigned char* result, const char* name, const char* ext);
// Names and extensions are counted strings; the path goes into the caller's 256-byte buffer as a
// length byte and at most 255 bytes.
#include "PackApi.h"
#include "ResourceTable.h"

#include <optional>
#include <string>

namespace kvpack {

// Reads a counted string (int32 length just before the first byte). A null pointer is the empty
// string. A negative length, a length over `limit`, or a NUL inside the counted bytes gives nullopt.
// Never reads past the terminating zero; the string is left as found.
std::optional<std::string> ReadCounted(const char* p, std::size_t limit = 255);

// Writes `path` as byte 0 = length, then the bytes, cut to 255; no terminator.
void WriteResult(unsigned char* result, const std::string& path);

// The extraction itself: returns the cache file's path in GBK (the file on disk is named in UTF-8),
// or the empty string.
std::string Extract(const kvres::Table& table, const char* name, const char* ext);

// Extract() written into the caller's buffer.
void Load(const kvres::Table& table, unsigned char* result, const char* name, const char* ext);

} // namespace kvpack

// Declares and defines the exported loader of a pack over its generated table.
#define KV_PACK_LOADER(fn)                                                                                   \
    extern "C" __attribute__((visibility("default"))) void fn(unsigned char* result, const char* name,       \
                                                              const char* ext) {                             \
        kvpack::Load(kvres::PackResources(), result, name, ext);                                             \
    }
