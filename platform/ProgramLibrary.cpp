#include "ProgramLibrary.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace {

bool readAt(int fd, std::vector<unsigned char>& into, std::size_t size, std::uint64_t offset) {
    into.resize(size);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = pread(fd, into.data() + done, size - done, static_cast<off_t>(offset + done));
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Why the file at `path` is no whole library; empty when it is.
std::string fileProblem(const std::filesystem::path& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::strerror(errno);
    struct stat st {};
    std::vector<unsigned char> header, table;
    std::string problem;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        problem = "不是普通文件";
    } else if (!readAt(fd, header, std::min<std::size_t>(sizeof(Elf64_Ehdr), std::size_t(st.st_size)), 0)) {
        problem = std::strerror(errno);
    } else if (header.size() < sizeof(Elf64_Ehdr)) {
        problem = ElfLayoutProblem(header.data(), header.size(), nullptr, 0, std::uint64_t(st.st_size));
    } else {
        Elf64_Ehdr eh;
        std::memcpy(&eh, header.data(), sizeof eh);
        const std::uint64_t tableSize = std::uint64_t{eh.e_phnum} * eh.e_phentsize;
        const bool inFile =
            eh.e_phoff <= std::uint64_t(st.st_size) && tableSize <= std::uint64_t(st.st_size) - eh.e_phoff;
        if (std::memcmp(eh.e_ident, ELFMAG, SELFMAG) == 0 && inFile && tableSize <= (1u << 20) &&
            readAt(fd, table, static_cast<std::size_t>(tableSize), eh.e_phoff))
            problem = ElfLayoutProblem(header.data(), header.size(), table.data(), table.size(),
                                       std::uint64_t(st.st_size));
        else
            problem = ElfLayoutProblem(header.data(), header.size(), nullptr, 0, std::uint64_t(st.st_size));
    }
    close(fd);
    return problem;
}

} // namespace

std::string ElfLayoutProblem(const unsigned char* header, std::size_t headerSize,
                             const unsigned char* programHeaders, std::size_t programHeadersSize,
                             std::uint64_t fileSize) {
    if (headerSize < sizeof(Elf64_Ehdr) || std::memcmp(header, ELFMAG, SELFMAG) != 0)
        return "不是程序库（没有 ELF 文件头）";
    Elf64_Ehdr eh;
    std::memcpy(&eh, header, sizeof eh);
    if (eh.e_ident[EI_CLASS] != ELFCLASS64 || eh.e_ident[EI_DATA] != ELFDATA2LSB || eh.e_machine != EM_X86_64)
        return "不是本机的程序库";
    if (eh.e_type != ET_DYN) return "不是共享库";
    if (eh.e_phentsize != sizeof(Elf64_Phdr) || eh.e_phnum == 0) return "程序头表已损坏";
    const std::uint64_t tableSize = std::uint64_t{eh.e_phnum} * sizeof(Elf64_Phdr);
    if (eh.e_phoff > fileSize || tableSize > fileSize - eh.e_phoff || programHeadersSize < tableSize)
        return "文件不完整（程序头表在文件之外）";
    bool loadable = false;
    for (std::size_t i = 0; i < eh.e_phnum; ++i) {
        Elf64_Phdr ph;
        std::memcpy(&ph, programHeaders + i * sizeof ph, sizeof ph);
        if (ph.p_type != PT_LOAD) continue;
        loadable = true;
        if (ph.p_offset > fileSize || ph.p_filesz > fileSize - ph.p_offset) return "文件不完整（被截断）";
    }
    return loadable ? std::string() : "没有可装入的段";
}

TProgramLibrary::TProgramLibrary(const char* file, const std::vector<const char*>& symbols) : file_(file) {
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) {
        problem_ = "找不到程序文件夹";
        return;
    }
    // Beside the executable; test programs beside the program folder find it in ../bin.
    std::filesystem::path path = exe.parent_path() / file;
    if (!std::filesystem::exists(path, ec)) {
        const std::filesystem::path bin = exe.parent_path().parent_path() / "bin" / file;
        if (std::filesystem::exists(bin, ec)) path = bin;
    }
    if (!std::filesystem::exists(path, ec)) {
        problem_ = "文件不存在";
        return;
    }
    problem_ = fileProblem(path);
    if (!problem_.empty()) return;
    void* lib = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
        const char* why = dlerror();
        problem_ = why ? why : "无法装入";
        return;
    }
    for (const char* name : symbols) {
        void* s = dlsym(lib, name);
        if (!s) {
            problem_ = std::string("缺少函数 ") + name;
            symbols_.clear();
            return; // kept loaded: it may have started threads of its own
        }
        symbols_.push_back(s);
    }
}
