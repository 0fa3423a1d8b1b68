// The movie open path: header checks, the SWF demuxer and a few decoded frames.
#include "MovieDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    TMovieDecoder d;
    if (!d.Open(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)))) return 0;
    QImage frame;
    for (int i = 0; i < 8 && d.NextFrame(frame); ++i) {
    }
    d.Rewind();
    return 0;
}
