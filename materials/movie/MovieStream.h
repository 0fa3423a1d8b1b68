#pragma once
// The boundary between the movie control and libKvMovie.so, the library in the program folder that
// decodes movies. It is loaded the first time a movie is opened, so the program starts without the
// codec libraries; the factory is looked up by name.
#include <QImage>

#include <cstddef>

class IMovieStream {
public:
    virtual ~IMovieStream() = default;
    // The next picture, the first frame first; false at the end or on a damaged stream.
    virtual bool NextFrame(QImage& frame) = 0;
    virtual QSize FrameSize() const = 0;
    virtual double FramesPerSecond() const = 0;
};

// Opens SWF bytes (they must outlive the stream) and decodes the first frame; nullptr when there is
// no playable video in them. The caller deletes the stream.
using OpenMovieStreamFn = IMovieStream* (*)(const unsigned char* data, std::size_t size);
// The factory's exported name; a new number for any change of the interface above.
inline constexpr char kOpenMovieStreamSymbol[] = "KvOpenMovieStream1";
inline constexpr char kMovieLibraryName[] = "libKvMovie.so";
