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

// The packs are libraries of their own with no state in common with the program, so the folder a
// run falls back to is kept where all of them see it: in the environment of the process.
constexpr const char* kRunFolderVariable = "KARVELLO_RUN_CACHE";

// Longest base folder a fallback is made in: the temporary path of a pack is read into 128 bytes.
constexpr std::size_t kLongestBase = 127;

// The fallback of this run while it is usable: a real folder of ours that nobody else may enter.
std::string CurrentFallback() {
    const char* v = std::getenv(kRunFolderVariable);
    if (!v || v[0] != '/') return {};
    std::string p(v);
    if (p.back() != '/') p += '/';
    struct stat st {};
    const std::string bare = p.substr(0, p.size() - 1);
    if (lstat(bare.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != geteuid() ||
        (st.st_mode & 077) != 0)
        return {};
    return p;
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
    // Once a run has fallen back it stays there: every pack then writes into the same folder.
    if (std::string fallback = CurrentFallback(); !fallback.empty()) return fallback;
    std::string tmp = TempPath();
    if (!tmp.empty()) {
        std::string cache = tmp + "Karvello/";
        if (create) {
            if (std::string made = EnsureFolder(cache, true); !made.empty()) return made;
        } else if (OwnFolder(cache.substr(0, cache.size() - 1), false)) {
            return cache;
        }
    }
    return create ? FallbackFolder(std::string()) : std::string();
}

std::string FallbackFolder(const std::string& refused) {
    if (std::string fallback = CurrentFallback(); !fallback.empty()) return fallback;
    // Not on the file system of a folder that could not take a file (read-only or full).
    struct stat refusedSt {};
    const bool avoid = !refused.empty() && stat(refused.c_str(), &refusedSt) == 0;
    const std::string bases[] = {TempPath(), "/tmp/", "/var/tmp/"};
    for (const std::string& base : bases) {
        if (base.empty() || base.size() > kLongestBase) continue;
        struct stat st {};
        if (avoid && stat(base.c_str(), &st) == 0 && st.st_dev == refusedSt.st_dev) continue;
        std::string made = base + "Karvello-XXXXXX";
        // mkdtemp makes a folder of a fresh name, 0700, or nothing.
        if (!mkdtemp(made.data())) continue;
        setenv(kRunFolderVariable, made.c_str(), 1);
        return made + "/";
    }
    return {};
}

std::string RunFallbackFolder() {
    return CurrentFallback();
}

void ForgetFallbackFolder() {
    unsetenv(kRunFolderVariable);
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
