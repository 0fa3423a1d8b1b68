// Resource tables made by kv_add_resources, and the WAVE reader of the sound pack.
#include "ResourceTable.h"
#include "Wave.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

TEST(ResourceTable, EntriesCarryStemTypeLanguageAndBytes) {
    const kvres::Table& t = kvres::PackResources();
    ASSERT_EQ(t.count, 3u);
    const kvres::Resource* txt = kvres::Find(t, "greeting", "txt");
    ASSERT_NE(txt, nullptr);
    EXPECT_STREQ(txt->type, "TXT");
    EXPECT_EQ(txt->language, 1033);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(txt->begin), txt->size()), "hello pack");

    const kvres::Resource* empty = kvres::Find(t, "EMPTY", "GIF");
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->size(), 0u);

    // Only the last extension is cut off; an upper-case one still gives its type.
    EXPECT_NE(kvres::Find(t, "law.page", "rtf"), nullptr);
}

TEST(ResourceTable, LookupIgnoresCaseButNotTheType) {
    const kvres::Table& t = kvres::PackResources();
    EXPECT_NE(kvres::Find(t, "GREETING", "Txt"), nullptr);
    EXPECT_EQ(kvres::Find(t, "greeting", "rtf"), nullptr);
    EXPECT_EQ(kvres::Find(t, "greetin", "txt"), nullptr);
    EXPECT_EQ(kvres::Find(t, "greetingx", "txt"), nullptr);
    EXPECT_EQ(kvres::Find(t, "", "txt"), nullptr);
    // Case folding is ASCII only: a byte above 127 matches itself alone.
    EXPECT_FALSE(kvres::EqualsIgnoreCase("\xC4\xE3", "\xE4\xE3"));
}

TEST(ResourceTable, ExtensionTypes) {
    struct Row {
        const char* ext;
        const char* type;
    } rows[] = {{"jpg", "jpeg"},  {"jpeg", "jpeg"}, {"bmp", "bmp"},   {"gif", "gif"},
                {"png", "png"},   {"swf", "swf"},   {"txt", "txt"},   {"rtf", "rtf"},
                {"wav", nullptr}, {"", nullptr},    {"JPG", nullptr}, {"jp", nullptr}};
    for (const Row& r : rows) {
        const char* t = kvres::TypeOfExtension(r.ext);
        if (r.type)
            EXPECT_STREQ(t, r.type) << r.ext;
        else
            EXPECT_EQ(t, nullptr) << r.ext << " (extensions arrive lower-cased)";
    }
}

std::vector<unsigned char> Wave(std::uint16_t format, std::uint16_t channels, std::uint32_t rate,
                                std::uint16_t bits, std::uint32_t dataBytes, std::uint32_t declared) {
    std::vector<unsigned char> w;
    auto put = [&](std::uint32_t v, int n) {
        for (int i = 0; i < n; ++i)
            w.push_back(static_cast<unsigned char>(v >> (8 * i)));
    };
    auto tag = [&](const char* t) {
        for (int i = 0; i < 4; ++i)
            w.push_back(static_cast<unsigned char>(t[i]));
    };
    tag("RIFF");
    put(36 + dataBytes, 4);
    tag("WAVE");
    tag("LIST"); // a chunk to step over
    put(3, 4);
    put(0x00636261, 4);
    tag("fmt ");
    put(16, 4);
    put(format, 2);
    put(channels, 2);
    put(rate, 4);
    put(rate * channels * bits / 8, 4);
    put(channels * bits / 8, 2);
    put(bits, 2);
    tag("data");
    put(declared, 4);
    for (std::uint32_t i = 0; i < dataBytes; ++i)
        w.push_back(static_cast<unsigned char>(i));
    return w;
}

TEST(WaveReader, AcceptsPcmAndRefusesTheRest) {
    struct Row {
        const char* what;
        std::vector<unsigned char> file;
        bool ok;
        std::size_t bytes;
    } rows[] = {
        {"mono 16-bit", Wave(1, 1, 22050, 16, 100, 100), true, 100},
        {"stereo 8-bit", Wave(1, 2, 8000, 8, 10, 10), true, 10},
        {"size too large is cut to what is there", Wave(1, 1, 22050, 16, 100, 0xFFFFFFFF), true, 100},
        {"half frame dropped", Wave(1, 1, 22050, 16, 101, 101), true, 100},
        {"compressed", Wave(2, 1, 22050, 16, 100, 100), false, 0},
        {"24-bit", Wave(1, 1, 22050, 24, 99, 99), false, 0},
        {"six channels", Wave(1, 6, 22050, 16, 120, 120), false, 0},
        {"rate zero", Wave(1, 1, 0, 16, 100, 100), false, 0},
        {"no samples", Wave(1, 1, 22050, 16, 0, 0), false, 0},
    };
    for (const Row& r : rows) {
        kvwave::Pcm pcm;
        EXPECT_EQ(kvwave::ParseWave(r.file.data(), r.file.size(), pcm), r.ok) << r.what;
        EXPECT_EQ(pcm.bytes, r.bytes) << r.what;
    }
}

TEST(WaveReader, TruncatedOrForeignFilesAreRefused) {
    const std::vector<unsigned char> good = Wave(1, 1, 22050, 16, 100, 100);
    kvwave::Pcm pcm;
    // Cut anywhere before the first sample: refused, never read beyond the end.
    for (std::size_t n = 0; n < 58; ++n)
        EXPECT_FALSE(kvwave::ParseWave(good.data(), n, pcm)) << n;
    std::vector<unsigned char> foreign = good;
    foreign[8] = 'X';
    EXPECT_FALSE(kvwave::ParseWave(foreign.data(), foreign.size(), pcm));
    EXPECT_FALSE(kvwave::ParseWave(nullptr, 100, pcm));
}

} // namespace
