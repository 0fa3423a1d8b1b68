#pragma once
// Libraries of the program folder that the program cannot work without (the media packs, the field
// cipher). They are opened with dlopen rather than linked, so that a missing, truncated or foreign
// library is refused at start with a box that names it: linked, a missing one stops the program
// before anything is on screen, a truncated one faults while loading, and a foreign one ends the
// process at the first call of a function it lacks. Plain C++: used before the application object.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// What is wrong with the layout of an ELF library of `fileSize` bytes: `header` holds its first
// bytes, `programHeaders` its program header table (read from where the header says). Empty when
// every loadable segment lies within the file.
std::string ElfLayoutProblem(const unsigned char* header, std::size_t headerSize,
                             const unsigned char* programHeaders, std::size_t programHeadersSize,
                             std::uint64_t fileSize);

// The functions of one library of the program folder, found as ProgramModuleSymbol finds modules,
// checked, opened with every symbol bound at once and resolved together. Kept loaded for the run.
class TProgramLibrary {
public:
    TProgramLibrary(const char* file, const std::vector<const char*>& symbols);
    TProgramLibrary(const TProgramLibrary&) = delete;
    TProgramLibrary& operator=(const TProgramLibrary&) = delete;

    // Empty when the library and all its symbols are there, otherwise why not.
    const std::string& Problem() const { return problem_; }
    const char* File() const { return file_; }
    // The i-th symbol of the list; null when the library is unusable.
    void* Symbol(std::size_t i) const { return i < symbols_.size() ? symbols_[i] : nullptr; }

private:
    const char* file_;
    std::string problem_;
    std::vector<void*> symbols_;
};
