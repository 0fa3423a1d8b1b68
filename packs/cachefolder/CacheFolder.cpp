#include "CacheFolder.h"

#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace kvcache {
namespace {

// A real folder (not a link) owned by us; with `privateOnly`, also closed to group and others.
bool OwnFolder(const std::string& path, bool privateOnly) {
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != geteuid()) return false;
    if (privateOnly && (st.st_mode & 077) != 0) return chmod(path.c_str(), 0700) == 0;
    return true;
}

std::string EnsureFolder(const std::string& path, bool privateOnly) {
    std::string bare = path.substr(0, path.size() - 1);
    if (mkdir(bare.c_str(), 0700) != 0 && errno != EEXIST) return {};
    return OwnFolder(bare, privateOnly) ? path : std::string();
}

} // namespace

std::string TempPath() {
    const char* env = std::getenv("TMPDIR");
    if (env && env[0] == '/') {
        std::string p(env);
        if (p.back() != '/') p += '/';
        struct stat st {};
        // The user's own choice of folder; it only has to be a folder.
        if (stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return p;
        return {};
    }
    return EnsureFolder("/tmp/karvello-" + std::to_string(geteuid()) + "/", true);
}

std::string CacheFolder(bool create) {
    std::string tmp = TempPath();
    if (tmp.empty()) return {};
    std::string cache = tmp + "Karvello/";
    if (create) return EnsureFolder(cache, true);
    return OwnFolder(cache.substr(0, cache.size() - 1), false) ? cache : std::string();
}

bool SafeComponent(const char* s, std::size_t n) {
    if (!s || n == 0) return false;
    for (std::size_t i = 0; i < n; ++i) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (c < 0x20 || c == 0x7f || c == '/' || c == '\\') return false;
        if (c == '.' && i + 1 < n && s[i + 1] == '.') return false;
    }
    return true;
}

} // namespace kvcache
