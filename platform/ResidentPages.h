#pragma once
// Pages of read-only file mappings that the process touched once (a library's start-up code, the
// tables a font face reads when it is opened) and will not need again soon: handed back, so that
// they no longer count to the program's memory. The file stays in the page cache, and a page
// needed again comes back from there on its next use, with the same bytes: nothing is lost.
#include <cstddef>
#include <string_view>

namespace residentpages {

// True for a font file FreeType maps (.ttf, .ttc, .otf, .otc, .pfb).
bool IsFontFile(std::string_view path);

// One line of /proc/self/maps: start and end, and the path when it is a mapping that is never
// writable and private (permissions "r--p" or "r-xp"), else an empty path. Exposed for its tests.
struct TMapping {
    std::size_t start = 0, end = 0;
    std::string_view path;
};
TMapping ParseMapsLine(std::string_view line);

// The font files' pages. Only on the thread that opens and closes the program's font faces (the
// window's): a face closed meanwhile by another thread could give its address range to other memory.
// Returns the bytes handed back.
std::size_t DropFontPages();

// The read-only segments (code and constants) of a loaded shared library whose file name begins
// with prefix ("libcrypto.so"), found through the loader, not the map. Only for a library that
// stays loaded until the process ends. Returns the bytes handed back.
std::size_t DropLibraryPages(std::string_view prefix);

} // namespace residentpages
