#include "ResidentPages.h"

#include <QCoreApplication>
#include <QString>
#include <QTemporaryDir>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

using residentpages::ParseMapsLine;

TEST(ResidentPages, MapsLines) {
    struct Row {
        const char* line;
        std::size_t start, end;
        const char* path; // "" when the mapping is not one to hand back
    } rows[] = {
        {"7f0000000000-7f0000004000 r--p 00000000 fe:00 123   /usr/share/fonts/a b.ttc\n", 0x7f0000000000,
         0x7f0000004000, "/usr/share/fonts/a b.ttc"},
        {"55d0a000-55d0b000 r-xp 00001000 08:01 42 /usr/lib/libx.so.3", 0x55d0a000, 0x55d0b000,
         "/usr/lib/libx.so.3"},
        // Writable, shared-writable or copied-on-write mappings hold the only copy of their bytes.
        {"1000-2000 rw-p 00000000 08:01 42 /usr/lib/libx.so.3\n", 0x1000, 0x2000, ""},
        {"1000-2000 rw-s 00000000 08:01 42 /tmp/f.ttf\n", 0x1000, 0x2000, ""},
        {"1000-2000 r--s 00000000 08:01 42 /tmp/f.ttf\n", 0x1000, 0x2000, ""},
        {"1000-2000 rw-p 00000000 00:00 0 [heap]\n", 0x1000, 0x2000, ""},
        {"1000-2000 r--p 00000000 00:00 0 [vvar]\n", 0x1000, 0x2000, ""},
        {"1000-2000 r--p 00000000 00:00 0\n", 0x1000, 0x2000, ""},
        {"1000-2000 r--p 00000000 08:01 42 /tmp/gone.ttf (deleted)\n", 0x1000, 0x2000, ""},
        // Not a line of the map.
        {"", 0, 0, ""},
        {"2000-1000 r--p 00000000 08:01 42 /tmp/f.ttf\n", 0, 0, ""},
        {"zz-1000 r--p", 0, 0, ""},
        {"1000-2000", 0, 0, ""},
    };
    for (const Row& r : rows) {
        const residentpages::TMapping m = ParseMapsLine(r.line);
        EXPECT_EQ(m.start, r.start) << r.line;
        EXPECT_EQ(m.end, r.end) << r.line;
        EXPECT_EQ(m.path, std::string_view(r.path)) << r.line;
    }
    for (const char* name : {"/a/NotoSerifCJK-Bold.ttc", "/a/DejaVuSans.ttf", "/a/x.otf", "/a/X.TTF"})
        EXPECT_TRUE(residentpages::IsFontFile(name)) << name;
    for (const char* name : {"/a/fonts.conf", "/a/libttf.so", "/a/x.ttf.cache", ""})
        EXPECT_FALSE(residentpages::IsFontFile(name)) << name;
}

namespace {

// Resident KiB of the mapping that starts at address, from /proc/self/smaps.
long ResidentKb(const void* address) {
    char head[32];
    std::snprintf(head, sizeof head, "%lx-", reinterpret_cast<unsigned long>(address));
    std::FILE* f = std::fopen("/proc/self/smaps", "r");
    char line[4096];
    bool inside = false;
    long kb = -1;
    while (f && std::fgets(line, sizeof line, f)) {
        if (std::strchr(line, '-') && std::strchr(line, ' ') &&
            std::strchr(line, '-') < std::strchr(line, ' '))
            inside = std::strncmp(line, head, std::strlen(head)) == 0;
        if (inside && std::sscanf(line, "Rss: %ld kB", &kb) == 1) break;
    }
    if (f) std::fclose(f);
    return kb;
}

} // namespace

// A font file's read-only mapping loses its pages and keeps its bytes; a copy-on-write mapping of
// the same file keeps what was written into it.
TEST(ResidentPages, FontPagesGoBackAndNothingIsLost) {
    QTemporaryDir dir;
    const std::string path = QString(dir.path() + QStringLiteral("/Face.ttc")).toStdString();
    constexpr std::size_t kSize = 64 * 4096;
    std::string bytes(kSize, '\0');
    for (std::size_t i = 0; i < kSize; ++i)
        bytes[i] = static_cast<char>(i * 7 + i / 4096);
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, bytes.data(), kSize), static_cast<ssize_t>(kSize));
    auto* readOnly = static_cast<const char*>(mmap(nullptr, kSize, PROT_READ, MAP_PRIVATE, fd, 0));
    auto* written = static_cast<char*>(mmap(nullptr, kSize, PROT_READ | PROT_WRITE, MAP_PRIVATE, fd, 0));
    close(fd);
    ASSERT_NE(readOnly, MAP_FAILED);
    ASSERT_NE(written, MAP_FAILED);
    long sum = 0;
    for (std::size_t i = 0; i < kSize; i += 4096)
        sum += readOnly[i];
    std::memset(written, 'w', kSize);
    EXPECT_GE(ResidentKb(readOnly), 200) << sum;

    EXPECT_GE(residentpages::DropFontPages(), kSize);
    EXPECT_EQ(ResidentKb(readOnly), 0);
    EXPECT_EQ(std::memcmp(readOnly, bytes.data(), kSize), 0);
    EXPECT_EQ(std::string(written, kSize), std::string(kSize, 'w'));
    munmap(const_cast<char*>(readOnly), kSize);
    munmap(written, kSize);
}

// A library's code and constants go back; the library goes on working, its data untouched.
TEST(ResidentPages, LibraryPagesGoBack) {
    const QString before = QCoreApplication::translate("x", "字符串 %1").arg(42);
    EXPECT_GT(residentpages::DropLibraryPages("libQt6Core.so"), 0u);
    EXPECT_GT(residentpages::DropLibraryPages("libstdc++.so"), 0u);
    EXPECT_EQ(QCoreApplication::translate("x", "字符串 %1").arg(42), before);
    EXPECT_EQ(std::to_string(12345) + "x", "12345x");
    EXPECT_EQ(residentpages::DropLibraryPages("libnot-loaded-here.so"), 0u);
}
