// libFuzzer target: any bytes as a library file's header and program header table are judged
// without reading outside them.
#include "ProgramLibrary.h"

#include <cstdint>
#include <cstring>
#include <elf.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::size_t head = size < sizeof(Elf64_Ehdr) ? size : sizeof(Elf64_Ehdr);
    const unsigned char* table = nullptr;
    std::size_t tableSize = 0;
    if (head == sizeof(Elf64_Ehdr)) {
        Elf64_Ehdr eh;
        std::memcpy(&eh, data, sizeof eh);
        if (eh.e_phoff <= size) {
            table = data + eh.e_phoff;
            tableSize = size - static_cast<std::size_t>(eh.e_phoff);
        }
    }
    (void)ElfLayoutProblem(data, head, table, tableSize, size);
    return 0;
}
