#pragma once
// Video-in-SWF decoded from memory: the file may be gone once it has been opened. The decoding
// itself lives in libKvMovie.so beside the program, loaded the first time a movie is opened; without
// it no movie opens.
#include <QByteArray>
#include <QImage>

#include <memory>

class IMovieStream;

class TMovieDecoder {
public:
    TMovieDecoder();
    ~TMovieDecoder();
    TMovieDecoder(const TMovieDecoder&) = delete;
    TMovieDecoder& operator=(const TMovieDecoder&) = delete;

    // Opens SWF bytes and decodes the first frame; false when there is no playable video in them.
    bool Open(const QByteArray& swf);
    void Close();
    bool IsOpen() const;

    // The next frame; at the end of the movie false (Rewind() starts it again).
    bool NextFrame(QImage& frame);
    bool Rewind();

    QSize FrameSize() const;
    double FramesPerSecond() const;

private:
    std::unique_ptr<IMovieStream> s_;
    QByteArray bytes_;
};
