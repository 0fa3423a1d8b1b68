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
// It must be a real folder owned by the user. When it is refused (a link, a file, another user's
// folder, no temporary path) and `create` is set, the run falls back to FallbackFolder(); once it
// has, every later call of the run, from any pack, gives the fallback. Empty when no folder can be used.
std::string CacheFolder(bool create);

// This run's private fallback folder: made on first need with mkdtemp (0700, a fresh name
// "Karvello-XXXXXX" in the temporary path, else in /tmp or /var/tmp), then kept for the run. Also
// the place for a file that the shared folder refuses (read-only or full file system): then
// `refused` names that folder and the fallback is made on another file system. Empty when no
// folder can be made.
std::string FallbackFolder(const std::string& refused);

// The fallback folder when the run uses one, else empty; the program removes it at close.
std::string RunFallbackFolder();
// After the fallback folder has been removed: later calls start from the shared folder again.
void ForgetFallbackFolder();

// True when `name` is safe as one path component of a cache file: not empty, no '/', '\\',
// no "..", no NUL or control character.
bool SafeComponent(const char* s, std::size_t n);

} // namespace kvcache
