#include "PackLoader.h"

#include "CacheFolder.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kvpack {

namespace {

bool WriteAll(int fd, const unsigned char* p, std::size_t n) {
    while (n > 0) {
        ssize_t w = ::write(fd, p, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return false;
        p += w;
        n -= static_cast<std::size_t>(w);
    }
    return true;
}

// Writes the bytes under a temporary name in the same folder and renames it into place, so a
// half-written file is never found under `path`.
bool WriteFileAtomically(const std::string& path, const kvres::Resource& res) {
    std::string temp = path + ".XXXXXX";
    int fd = mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = WriteAll(fd, res.begin, res.size());
    ok = (::close(fd) == 0) && ok;
    if (ok) ok = ::rename(temp.c_str(), path.c_str()) == 0;
    if (!ok) ::unlink(temp.c_str());
    return ok;
}

} // namespace

std::optional<std::string> ReadCounted(const char* p, std::size_t limit) {
    if (!p) return std::string();
    std::int32_t len = 0;
    std::memcpy(&len, p - 4, sizeof len);
    if (len < 0 || static_cast<std::size_t>(len) > limit) return std::nullopt;
    // The counted bytes end in a zero; a zero before the count means the length lies.
    for (std::int32_t i = 0; i < len; ++i)
        if (p[i] == '\0') return std::nullopt;
    return std::string(p, static_cast<std::size_t>(len));
}

void WriteResult(unsigned char* result, const std::string& path) {
    if (!result) return;
    std::size_t n = path.size() > 255 ? 255 : path.size();
    result[0] = static_cast<unsigned char>(n);
    std::memcpy(result + 1, path.data(), n);
}

std::string Extract(const kvres::Table& table, const char* name, const char* ext) {
    std::optional<std::string> n = ReadCounted(name);
    std::optional<std::string> e = ReadCounted(ext);
    if (e)
        for (char& c : *e)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');

    // The cache folder is made whatever the request; a failure shows only as the empty path.
    std::string cache = kvcache::CacheFolder(true);
    if (cache.empty() || !n || !e) return {};
    // Names arrive in GBK; the table and the file on disk name them in UTF-8.
    const std::optional<std::string> un = kvres::GbkToUtf8(*n), ue = kvres::GbkToUtf8(*e);
    if (!un || !ue) return {};
    // Names come from the database: anything that could reach outside the cache folder is refused.
    if (!kvcache::SafeComponent(un->data(), un->size()) || !kvcache::SafeComponent(ue->data(), ue->size()))
        return {};

    const char* type = kvres::TypeOfExtension(*ue);
    if (!type) return {};
    const std::string file = *un + "." + *ue;
    const kvres::Resource* res = nullptr;

    // A file already there serves the request as it is: one existence test, no copy. A folder under
    // the name is no file, and none can be written in its place.
    enum class Outcome { Served, Refused, Unwritable };
    std::string result;
    auto tryFolder = [&](const std::string& folder) {
        const std::string path = folder + file;
        // The caller gets the path in GBK; one it would receive cut short names some other file.
        const std::optional<std::string> gbk = kvres::Utf8ToGbk(path);
        if (!gbk || gbk->size() > 255) return Outcome::Refused;
        result = *gbk;
        struct stat st {};
        if (::lstat(path.c_str(), &st) == 0) return S_ISDIR(st.st_mode) ? Outcome::Refused : Outcome::Served;
        if (errno != ENOENT) return Outcome::Refused;
        if (!res) res = kvres::Find(table, *un, type);
        if (!res) return Outcome::Refused;
        return WriteFileAtomically(path, *res) ? Outcome::Served : Outcome::Unwritable;
    };
    const Outcome o = tryFolder(cache);
    if (o == Outcome::Served) return result;
    if (o == Outcome::Refused) return {};
    // The shared folder cannot take the file (read-only or full): this run's private folder takes
    // it instead.
    const std::string fallback = kvcache::FallbackFolder(cache);
    if (fallback.empty() || fallback == cache) return {};
    return tryFolder(fallback) == Outcome::Served ? result : std::string();
}

void Load(const kvres::Table& table, unsigned char* result, const char* name, const char* ext) {
    WriteResult(result, Extract(table, name, ext));
}

} // namespace kvpack
