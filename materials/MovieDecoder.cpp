#include "MovieDecoder.h"

#include "movie/MovieStream.h"

#include <dlfcn.h>
#include <filesystem>
#include <system_error>

namespace {

// The folder of the running executable itself, whatever program folder a test points at. Test
// programs run from a folder beside the program folder and find the library there.
OpenMovieStreamFn LoadMovieLibrary() {
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return nullptr;
    const std::filesystem::path dir = exe.parent_path();
    for (const std::filesystem::path& candidate :
         {dir / kMovieLibraryName, dir.parent_path() / "bin" / kMovieLibraryName}) {
        // Kept loaded for the rest of the run.
        void* lib = dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!lib) continue;
        if (void* open = dlsym(lib, kOpenMovieStreamSymbol)) return reinterpret_cast<OpenMovieStreamFn>(open);
        dlclose(lib);
    }
    return nullptr;
}

OpenMovieStreamFn MovieLibrary() {
    static const OpenMovieStreamFn open = LoadMovieLibrary();
    return open;
}

std::unique_ptr<IMovieStream> OpenStream(const QByteArray& bytes) {
    const OpenMovieStreamFn open = MovieLibrary();
    if (!open) return nullptr;
    return std::unique_ptr<IMovieStream>(open(reinterpret_cast<const unsigned char*>(bytes.constData()),
                                              static_cast<std::size_t>(bytes.size())));
}

} // namespace

TMovieDecoder::TMovieDecoder() = default;
TMovieDecoder::~TMovieDecoder() = default;

bool TMovieDecoder::Open(const QByteArray& swf) {
    Close();
    if (swf.size() < 8) return false;
    // "FWS" (plain) or "CWS" (zlib); a plain file states its own length, so a cut one is refused.
    if (!(swf.startsWith("FWS") || swf.startsWith("CWS"))) return false;
    if (swf.startsWith("FWS")) {
        const auto* h = reinterpret_cast<const unsigned char*>(swf.constData());
        const quint32 declared = h[4] | (h[5] << 8) | (h[6] << 16) | (quint32(h[7]) << 24);
        if (declared > static_cast<quint32>(swf.size())) return false;
    }
    bytes_ = swf;
    s_ = OpenStream(bytes_);
    if (!s_) {
        bytes_.clear();
        return false;
    }
    return true;
}

void TMovieDecoder::Close() {
    s_.reset();
    bytes_.clear();
}

bool TMovieDecoder::IsOpen() const {
    return s_ != nullptr;
}

bool TMovieDecoder::NextFrame(QImage& frame) {
    return s_ && s_->NextFrame(frame);
}

bool TMovieDecoder::Rewind() {
    if (!s_) return false;
    // A fresh demuxer over the same bytes: SWF has no index to seek by.
    std::unique_ptr<IMovieStream> fresh = OpenStream(bytes_);
    if (!fresh) {
        Close();
        return false;
    }
    s_ = std::move(fresh);
    return true;
}

QSize TMovieDecoder::FrameSize() const {
    return s_ ? s_->FrameSize() : QSize();
}
double TMovieDecoder::FramesPerSecond() const {
    return s_ ? s_->FramesPerSecond() : 0;
}
