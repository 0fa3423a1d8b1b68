#include "ProgramModule.h"

#include <dlfcn.h>
#include <filesystem>
#include <system_error>

void* ProgramModuleSymbol(const char* library, const char* symbol) {
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return nullptr;
    const std::filesystem::path dir = exe.parent_path();
    for (const std::filesystem::path& candidate : {dir / library, dir.parent_path() / "bin" / library}) {
        void* lib = dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!lib) continue;
        if (void* found = dlsym(lib, symbol)) return found;
        dlclose(lib);
    }
    return nullptr;
}
