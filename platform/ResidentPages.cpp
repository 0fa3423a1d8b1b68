#include "ResidentPages.h"

#include <cstdio>
#include <cstring>
#include <link.h>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

namespace residentpages {

namespace {

bool EndsWith(std::string_view s, std::string_view tail) {
    return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

std::size_t PageSize() {
    static const std::size_t size = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    return size;
}

// Hands back the whole pages inside [start, end): a partial page at either edge may belong to a
// neighbouring mapping that is writable.
std::size_t Drop(std::size_t start, std::size_t end) {
    const std::size_t page = PageSize();
    start = (start + page - 1) / page * page;
    end = end / page * page;
    if (end <= start) return 0;
    if (madvise(reinterpret_cast<void*>(start), end - start, MADV_DONTNEED) != 0) return 0;
    return end - start;
}

std::size_t ParseHex(std::string_view s, std::size_t& at) {
    std::size_t v = 0;
    for (; at < s.size(); ++at) {
        const char c = s[at];
        const int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
        if (d < 0) break;
        v = v * 16 + static_cast<std::size_t>(d);
    }
    return v;
}

} // namespace

bool IsFontFile(std::string_view path) {
    for (std::string_view ext : {".ttf", ".ttc", ".otf", ".otc", ".pfb", ".TTF", ".TTC", ".OTF"})
        if (EndsWith(path, ext)) return true;
    return false;
}

TMapping ParseMapsLine(std::string_view line) {
    // start-end perms offset dev inode   path
    TMapping m;
    std::size_t at = 0;
    const std::size_t start = ParseHex(line, at);
    if (at >= line.size() || line[at] != '-') return m;
    ++at;
    const std::size_t end = ParseHex(line, at);
    if (at + 5 > line.size() || line[at] != ' ' || end <= start) return m;
    const std::string_view perms = line.substr(at + 1, 4);
    m.start = start;
    m.end = end;
    if (perms != "r--p" && perms != "r-xp") return m;
    // Four fields more (perms, offset, device, inode), then the path after the spaces.
    std::size_t fields = 0;
    while (at < line.size() && fields < 4) {
        while (at < line.size() && line[at] == ' ')
            ++at;
        while (at < line.size() && line[at] != ' ')
            ++at;
        ++fields;
    }
    while (at < line.size() && line[at] == ' ')
        ++at;
    std::string_view path = line.substr(at);
    if (!path.empty() && path.back() == '\n') path.remove_suffix(1);
    // Only a file (an absolute path), never "[heap]", "[stack]" or a deleted file's pages.
    if (path.empty() || path.front() != '/' || EndsWith(path, " (deleted)")) return m;
    m.path = path;
    return m;
}

std::size_t DropFontPages() {
    std::FILE* f = std::fopen("/proc/self/maps", "re");
    if (!f) return 0;
    std::size_t dropped = 0;
    char buffer[4096 + 256];
    while (std::fgets(buffer, sizeof buffer, f)) {
        const TMapping m = ParseMapsLine(buffer);
        if (!m.path.empty() && IsFontFile(m.path)) dropped += Drop(m.start, m.end);
    }
    std::fclose(f);
    return dropped;
}

std::size_t DropLibraryPages(std::string_view prefix) {
    struct TSearch {
        std::string_view prefix;
        std::size_t dropped = 0;
    } search{prefix};
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void* data) {
            auto* s = static_cast<TSearch*>(data);
            if (!info->dlpi_name || !*info->dlpi_name) return 0;
            const char* slash = std::strrchr(info->dlpi_name, '/');
            const std::string_view file(slash ? slash + 1 : info->dlpi_name);
            if (file.substr(0, s->prefix.size()) != s->prefix) return 0;
            // A library patched in its code at load (text relocations) has written pages there.
            for (int i = 0; i < info->dlpi_phnum; ++i)
                if (info->dlpi_phdr[i].p_type == PT_DYNAMIC) {
                    const auto* dyn =
                        reinterpret_cast<const ElfW(Dyn)*>(info->dlpi_addr + info->dlpi_phdr[i].p_vaddr);
                    for (; dyn->d_tag != DT_NULL; ++dyn)
                        if (dyn->d_tag == DT_TEXTREL ||
                            (dyn->d_tag == DT_FLAGS && (dyn->d_un.d_val & DF_TEXTREL)))
                            return 0;
                }
            for (int i = 0; i < info->dlpi_phnum; ++i) {
                const ElfW(Phdr)& ph = info->dlpi_phdr[i];
                if (ph.p_type != PT_LOAD || (ph.p_flags & PF_W)) continue;
                const std::size_t start = info->dlpi_addr + ph.p_vaddr;
                s->dropped += Drop(start, start + ph.p_memsz);
            }
            return 0;
        },
        &search);
    return search.dropped;
}

} // namespace residentpages
