#pragma once
// The per-user temporary folder and the media cache folder "Karvello" inside it, shared by the
// program and every resource pack. Plain C++ and POSIX, so packs need nothing else of the system.
#include <string>

namespace kvcache {

// The user's temporary folder, ending in '/': $TMPDIR when it is set to an absolute path, otherwise
// /tmp/karvello-<uid>/, created private (0700). A folder that is a symbolic link, belongs to another
// user or cannot be made gives the empty string.
std::string TempPath();

// TempPath() + "Karvello/". With `create`, the folder is made (one level, 0700) when missing.
// It must be a real folder owned by the user; otherwise the empty string.
std::string CacheFolder(bool create);

// True when `name` is safe as one path component of a cache file: not empty, no '/', '\\',
// no "..", no NUL or control character.
bool SafeComponent(const char* s, std::size_t n);

} // namespace kvcache
