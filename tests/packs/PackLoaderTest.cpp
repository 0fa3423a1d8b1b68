// DashDiagramPack as another program sees it: dlopen'ed, called through its C export with counted
// strings laid out by hand.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Loader = void (*)(unsigned char*, const char*, const char*);

// refcount, length, bytes, zero: the layout a caller hands over.
struct Counted {
    std::vector<std::int32_t> block;
    Counted(const std::string& s, std::int32_t refCount = -1, std::int32_t length = -2) {
        block.assign(2 + (s.size() + 1 + 3) / 4, 0);
        block[0] = refCount;
        block[1] = length == -2 ? static_cast<std::int32_t>(s.size()) : length;
        std::memcpy(block.data() + 2, s.data(), s.size());
    }
    const char* p() const { return reinterpret_cast<const char*>(block.data() + 2); }
};

std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary);
    out << bytes;
}

std::vector<fs::path> AllFiles(const fs::path& root) {
    std::vector<fs::path> files;
    for (const auto& e : fs::recursive_directory_iterator(root))
        if (!e.is_directory()) files.push_back(e.path());
    return files;
}

class DashDiagramPack : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        lib_ = dlopen(KV_DASH_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(lib_, nullptr) << dlerror();
        load_ = reinterpret_cast<Loader>(dlsym(lib_, "LoadDashDiagramPack"));
        ASSERT_NE(load_, nullptr);
    }
    static void TearDownTestSuite() { dlclose(lib_); }

    void SetUp() override {
        char tmpl[] = "/tmp/kvpackXXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        tmp_ = tmpl;
        setenv("TMPDIR", tmpl, 1);
        cache_ = tmp_ / "Karvello";
    }
    void TearDown() override {
        std::error_code ec;
        ForgetFallback();
        fs::remove_all(tmp_, ec);
        unsetenv("TMPDIR");
    }
    // Removes the run's fallback folder, wherever it was made, and starts afresh.
    static void ForgetFallback() {
        if (const char* f = std::getenv("KARVELLO_RUN_CACHE")) {
            std::error_code ec;
            fs::remove_all(f, ec);
        }
        unsetenv("KARVELLO_RUN_CACHE");
    }
    // A path in this run's private fallback folder: "Karvello-XXXXXX", 0700, of ours.
    static void ExpectFallback(const std::string& path, const char* what) {
        const fs::path folder = fs::path(path).parent_path();
        EXPECT_EQ(folder.filename().string().rfind("Karvello-", 0), 0u) << what << ": " << path;
        struct stat st {};
        ASSERT_EQ(lstat(folder.c_str(), &st), 0) << what;
        EXPECT_TRUE(S_ISDIR(st.st_mode)) << what;
        EXPECT_EQ(st.st_mode & 077, 0u) << what;
        EXPECT_EQ(st.st_uid, geteuid()) << what;
        EXPECT_EQ(ReadFile(path).size(), 336114u) << what;
    }

    // Calls the loader; the buffer starts filled with 0xAA so stray writes show.
    std::string CallRaw(const char* name, const char* ext) {
        std::memset(buf_, 0xAA, sizeof buf_);
        load_(buf_, name, ext);
        return std::string(reinterpret_cast<char*>(buf_ + 1), buf_[0]);
    }
    std::string Call(const std::string& name, const std::string& ext) {
        Counted n(name), e(ext);
        return CallRaw(n.p(), e.p());
    }

    static inline void* lib_ = nullptr;
    static inline Loader load_ = nullptr;
    fs::path tmp_, cache_;
    unsigned char buf_[256];
};

TEST_F(DashDiagramPack, ExtractsTheExactBytesUnderTheLowerCaseExtension) {
    const std::string path = Call("DASHDIAGRAM1", "JPG");
    EXPECT_EQ(path, (cache_ / "DASHDIAGRAM1.jpg").string());
    EXPECT_EQ(buf_[1 + path.size()], 0xAA) << "no terminator is written";
    const std::string bytes = ReadFile(path);
    EXPECT_TRUE(bytes == ReadFile(KV_DASH_SOURCE));
    EXPECT_FALSE(fs::exists(path + ".tmp"));
    EXPECT_EQ(AllFiles(tmp_).size(), 1u) << "no temporary file is left beside it";

    // A baseline JFIF picture, 750 x 1057, three components.
    ASSERT_GT(bytes.size(), 4u);
    EXPECT_EQ(bytes.substr(0, 2), "\xFF\xD8");
    EXPECT_EQ(bytes.substr(bytes.size() - 2), "\xFF\xD9");
    EXPECT_NE(bytes.find("JFIF"), std::string::npos);
    const std::size_t sof = bytes.find("\xFF\xC0");
    ASSERT_NE(sof, std::string::npos);
    auto u8 = [&](std::size_t i) { return static_cast<unsigned char>(bytes[sof + i]); };
    EXPECT_EQ(u8(5) * 256 + u8(6), 1057);
    EXPECT_EQ(u8(7) * 256 + u8(8), 750);
    EXPECT_EQ(u8(9), 3);
    if (std::string(KV_DASH_SOURCE).find("outside/media/gen") != std::string::npos) {
        EXPECT_EQ(bytes.size(), 336114u);
    }
}

TEST_F(DashDiagramPack, JpegExtensionKeepsItsOwnFileName) {
    EXPECT_EQ(Call("DASHDIAGRAM1", "jpeg"), (cache_ / "DASHDIAGRAM1.jpeg").string());
    EXPECT_TRUE(ReadFile(cache_ / "DASHDIAGRAM1.jpeg") == ReadFile(KV_DASH_SOURCE));
    // The name is looked up without regard to case but the file keeps the name as given.
    EXPECT_EQ(Call("dashDiagram1", "jpg"), (cache_ / "dashDiagram1.jpg").string());
}

TEST_F(DashDiagramPack, ExtensionsWithoutTypeGiveNothingButTheFolder) {
    for (const char* ext : {"wav", "", "exe", "jpgx"}) {
        SCOPED_TRACE(ext);
        EXPECT_EQ(Call("DASHDIAGRAM1", ext), "");
        EXPECT_EQ(buf_[0], 0);
        EXPECT_TRUE(fs::is_directory(cache_));
        EXPECT_TRUE(AllFiles(tmp_).empty());
    }
    // A null extension is the empty string.
    Counted n("DASHDIAGRAM1");
    EXPECT_EQ(CallRaw(n.p(), nullptr), "");
    EXPECT_TRUE(AllFiles(tmp_).empty());
}

TEST_F(DashDiagramPack, CacheFolderIsPrivate) {
    Call("DASHDIAGRAM1", "jpg");
    struct stat st {};
    ASSERT_EQ(lstat(cache_.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST_F(DashDiagramPack, UnknownNameLeavesNoFile) {
    for (const char* name : {"DASHDIAGRAM2", "HEAD", "DASHDIAGRAM"}) {
        EXPECT_EQ(Call(name, "jpg"), "") << name;
    }
    EXPECT_EQ(CallRaw(nullptr, Counted("jpg").p()), "");
    EXPECT_TRUE(fs::is_directory(cache_));
    EXPECT_TRUE(AllFiles(tmp_).empty());
}

TEST_F(DashDiagramPack, ExistingFileIsReturnedAsItIs) {
    fs::create_directory(cache_);
    WriteFile(cache_ / "DASHDIAGRAM1.jpg", "other bytes");
    EXPECT_EQ(Call("DASHDIAGRAM1", "jpg"), (cache_ / "DASHDIAGRAM1.jpg").string());
    EXPECT_EQ(ReadFile(cache_ / "DASHDIAGRAM1.jpg"), "other bytes");
    // Even an empty file, and even when the name is not in the pack at all.
    WriteFile(cache_ / "Missing.png", "");
    EXPECT_EQ(Call("Missing", "PNG"), (cache_ / "Missing.png").string());
    // A folder under the name is not a file: nothing to hand out, and it is left alone.
    fs::create_directory(cache_ / "DASHDIAGRAM1.jpeg");
    EXPECT_EQ(Call("DASHDIAGRAM1", "jpeg"), "");
    EXPECT_TRUE(fs::is_directory(cache_ / "DASHDIAGRAM1.jpeg"));
}

TEST_F(DashDiagramPack, DeletedFileIsExtractedAgain) {
    const std::string path = Call("DASHDIAGRAM1", "jpg");
    ASSERT_TRUE(fs::remove(path));
    EXPECT_EQ(Call("DASHDIAGRAM1", "jpg"), path);
    EXPECT_TRUE(ReadFile(path) == ReadFile(KV_DASH_SOURCE));
}

TEST_F(DashDiagramPack, CountedStringsAreLeftAsFound) {
    Counted constant("DASHDIAGRAM1"), counted("jpg", 3);
    const auto before1 = constant.block, before2 = counted.block;
    CallRaw(constant.p(), counted.p());
    EXPECT_EQ(constant.block, before1);
    EXPECT_EQ(counted.block, before2);
    // The length field decides, not the terminator: "DASHDIAGRAM1xyz" counted as 12 bytes.
    Counted shorter("DASHDIAGRAM1xyz", -1, 12);
    EXPECT_EQ(CallRaw(shorter.p(), Counted("jpg").p()), (cache_ / "DASHDIAGRAM1.jpg").string());
}

TEST_F(DashDiagramPack, HostileNamesGiveNothingAndWriteNothing) {
    struct Case {
        const char* what;
        Counted name, ext;
    };
    fs::create_directory(tmp_ / "outside");
    const std::string longName(250, 'A');
    Case cases[] = {
        {"parent in name", Counted("../DASHDIAGRAM1"), Counted("jpg")},
        {"separator in name", Counted("x/DASHDIAGRAM1"), Counted("jpg")},
        {"backslash in name", Counted("x\\DASHDIAGRAM1"), Counted("jpg")},
        {"dots inside name", Counted("DASH..DIAGRAM1"), Counted("jpg")},
        {"name is ..", Counted(".."), Counted("jpg")},
        {"separator in ext", Counted("DASHDIAGRAM1"), Counted("jpg/x")},
        {"parent in ext", Counted("DASHDIAGRAM1"), Counted("../jpg")},
        {"control character", Counted("DASHDIAGRAM1\n"), Counted("jpg")},
        {"delete character", Counted("DASH\x7f"), Counted("jpg")},
        {"control in ext", Counted("DASHDIAGRAM1"), Counted("jp\tg")},
        {"NUL: length beyond the terminator", Counted(std::string("DASHDIAGRAM1\0x", 14)), Counted("jpg")},
        {"NUL in ext", Counted("DASHDIAGRAM1"), Counted(std::string("jpg\0", 4))},
        {"negative length", Counted("DASHDIAGRAM1", -1, -5), Counted("jpg")},
        {"absurd length", Counted("DASHDIAGRAM1", -1, 1 << 30), Counted("jpg")},
        {"path longer than 255 bytes", Counted(longName), Counted("jpg")},
        {"absolute name", Counted((tmp_ / "outside" / "x").string()), Counted("jpg")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(CallRaw(c.name.p(), c.ext.p()), "");
        EXPECT_EQ(buf_[0], 0);
    }
    EXPECT_TRUE(AllFiles(tmp_).empty());
}

// A refused cache folder is not used, and the pictures still come: from a private folder of the run.
TEST_F(DashDiagramPack, RefusedCacheFoldersFallBackToAPrivateFolder) {
    fs::create_directory(tmp_ / "elsewhere");
    struct Case {
        const char* what;
        void (*plant)(const fs::path& tmp, const fs::path& cache);
    } cases[] = {
        {"a link to somewhere else",
         [](const fs::path& tmp, const fs::path& cache) {
             fs::create_directory_symlink(tmp / "elsewhere", cache);
         }},
        {"a dangling link",
         [](const fs::path& tmp, const fs::path& cache) {
             fs::create_directory_symlink(tmp / "nowhere", cache);
         }},
        {"a file", [](const fs::path&, const fs::path& cache) { WriteFile(cache, "x"); }},
        {"another user's folder",
         [](const fs::path&, const fs::path& cache) {
             fs::create_directory(cache);
             ASSERT_EQ(chown(cache.c_str(), 65534, 65534), 0);
         }},
    };
    for (const Case& c : cases) {
        c.plant(tmp_, cache_);
        const std::string path = Call("DASHDIAGRAM1", "jpg");
        ExpectFallback(path, c.what);
        // The run stays in its fallback: the next request goes there too.
        EXPECT_EQ(fs::path(Call("DASHDIAGRAM1", "jpeg")).parent_path(), fs::path(path).parent_path())
            << c.what;
        EXPECT_TRUE(fs::is_empty(tmp_ / "elsewhere")) << c.what;
        EXPECT_FALSE(fs::exists(tmp_ / "nowhere")) << c.what;
        ForgetFallback();
        fs::remove_all(cache_);
    }

    // TMPDIR naming a file, or a folder that does not exist: a fallback under /tmp.
    WriteFile(tmp_ / "plain", "x");
    setenv("TMPDIR", (tmp_ / "plain").c_str(), 1);
    ExpectFallback(Call("DASHDIAGRAM1", "jpg"), "TMPDIR a file");
    ForgetFallback();
    setenv("TMPDIR", (tmp_ / "missing").c_str(), 1);
    ExpectFallback(Call("DASHDIAGRAM1", "jpg"), "TMPDIR missing");
    EXPECT_FALSE(fs::exists(tmp_ / "missing"));
    ForgetFallback();

    // A fallback folder that was taken from the run (removed, or its permissions widened) is not
    // used again: a fresh one is made.
    WriteFile(cache_, "x");
    setenv("TMPDIR", tmp_.c_str(), 1);
    const fs::path first = fs::path(Call("DASHDIAGRAM1", "jpg")).parent_path();
    chmod(first.c_str(), 0755);
    const fs::path second = fs::path(Call("DASHDIAGRAM1", "jpg")).parent_path();
    EXPECT_NE(first, second);
    ForgetFallback();
    fs::remove_all(first);
    fs::remove(cache_);

    // A cache folder open to others is closed before use.
    fs::create_directory(cache_);
    chmod(cache_.c_str(), 0777);
    EXPECT_EQ(Call("DASHDIAGRAM1", "jpg"), (cache_ / "DASHDIAGRAM1.jpg").string());
    struct stat st {};
    lstat(cache_.c_str(), &st);
    EXPECT_EQ(st.st_mode & 077, 0u);
}

TEST_F(DashDiagramPack, UnwritableCacheFolderFallsBack) {
    if (geteuid() == 0) GTEST_SKIP() << "root writes anywhere";
    fs::create_directory(cache_);
    chmod(cache_.c_str(), 0500);
    ExpectFallback(Call("DASHDIAGRAM1", "jpg"), "unwritable");
    chmod(cache_.c_str(), 0700);
    EXPECT_TRUE(fs::is_empty(cache_));
}

TEST_F(DashDiagramPack, NullResultBufferIsIgnored) {
    Counted n("DASHDIAGRAM1"), e("jpg");
    load_(nullptr, n.p(), e.p());
    SUCCEED();
}

TEST(DashDiagramPackExports, ExactlyOneFunction) {
    const std::string cmd = std::string("nm -D --defined-only ") + KV_DASH_LIBRARY;
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::vector<std::string> symbols;
    char line[512];
    while (fgets(line, sizeof line, p)) {
        std::string s(line);
        while (!s.empty() && (s.back() == '\n' || s.back() == ' '))
            s.pop_back();
        symbols.push_back(s.substr(s.rfind(' ') + 1));
    }
    ASSERT_EQ(pclose(p), 0);
    EXPECT_EQ(symbols, std::vector<std::string>{"LoadDashDiagramPack"});
}

} // namespace
