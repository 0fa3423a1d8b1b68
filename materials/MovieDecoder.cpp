#include "MovieDecoder.h"

#include "ProgramModule.h"
#include "movie/MovieStream.h"

namespace {

OpenMovieStreamFn MovieLibrary() {
    static const auto open =
        reinterpret_cast<OpenMovieStreamFn>(ProgramModuleSymbol(kMovieLibraryName, kOpenMovieStreamSymbol));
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
