// Whether a library file is whole before it is loaded: a cut-short library would fault while the
// loader maps it, so it is judged from its ELF header and program header table first.
#include "ProgramLibrary.h"

#include <QByteArray>
#include <QFile>
#include <cstring>
#include <elf.h>
#include <gtest/gtest.h>

#ifndef KV_SAMPLE_LIBRARY
#error KV_SAMPLE_LIBRARY must name a built shared library
#endif

namespace {

std::string judge(const QByteArray& file, std::uint64_t fileSize) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(file.constData());
    const std::size_t head = std::min<std::size_t>(sizeof(Elf64_Ehdr), std::size_t(file.size()));
    Elf64_Ehdr eh{};
    std::memcpy(&eh, bytes, head);
    const bool inside = head == sizeof eh && eh.e_phoff <= std::uint64_t(file.size());
    return ElfLayoutProblem(bytes, head, inside ? bytes + eh.e_phoff : nullptr,
                            inside ? std::size_t(file.size() - qsizetype(eh.e_phoff)) : 0, fileSize);
}

TEST(ProgramLibrary, AWholeLibraryPassesACutOrForeignOneDoesNot) {
    QFile f(QStringLiteral(KV_SAMPLE_LIBRARY));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray lib = f.readAll();
    ASSERT_GT(lib.size(), 4096);
    // Where its last loadable segment ends: one byte short of it is a cut library.
    Elf64_Ehdr eh;
    std::memcpy(&eh, lib.constData(), sizeof eh);
    std::uint64_t end = 0;
    for (int i = 0; i < eh.e_phnum; ++i) {
        Elf64_Phdr ph;
        std::memcpy(&ph, lib.constData() + eh.e_phoff + std::size_t(i) * sizeof ph, sizeof ph);
        if (ph.p_type == PT_LOAD) end = std::max<std::uint64_t>(end, ph.p_offset + ph.p_filesz);
    }
    ASSERT_GT(end, 0u);
    QByteArray other32 = lib;
    other32[EI_CLASS] = ELFCLASS32;
    QByteArray executable = lib;
    executable[16] = ET_EXEC;
    const struct {
        const char* name;
        QByteArray bytes;
        std::uint64_t size;
        const char* problem;
    } cases[] = {
        {"whole", lib, std::uint64_t(lib.size()), ""},
        {"cut in its last segment", lib, end - 1, "文件不完整（被截断）"},
        {"cut after its segments", lib, end, ""},
        {"cut inside the header", lib.left(20), 20, "不是程序库（没有 ELF 文件头）"},
        {"a script", QByteArray("#!/bin/sh\nexit 0\n"), 17, "不是程序库（没有 ELF 文件头）"},
        {"32-bit", other32, std::uint64_t(lib.size()), "不是本机的程序库"},
        {"no shared library", executable, std::uint64_t(lib.size()), "不是共享库"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(judge(c.bytes, c.size), c.problem) << c.name;
}

} // namespace
