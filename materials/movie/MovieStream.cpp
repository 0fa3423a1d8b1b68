// The FFmpeg side of the movie control, built as libKvMovie.so and loaded on first use.
#include "MovieStream.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/log.h>
#include <libswscale/swscale.h>
}

#include <QByteArray>

#include <algorithm>
#include <cstring>
#include <memory>
#include <type_traits>

namespace {

constexpr int kMaxSide = 4096;

struct MemoryInput {
    const QByteArray* bytes = nullptr;
    qint64 pos = 0;
};

int ReadPacket(void* opaque, uint8_t* buf, int size) {
    auto* in = static_cast<MemoryInput*>(opaque);
    const qint64 left = in->bytes->size() - in->pos;
    if (left <= 0) return AVERROR_EOF;
    const int n = static_cast<int>(std::min<qint64>(left, size));
    std::memcpy(buf, in->bytes->constData() + in->pos, static_cast<std::size_t>(n));
    in->pos += n;
    return n;
}

int64_t Seek(void* opaque, int64_t offset, int whence) {
    auto* in = static_cast<MemoryInput*>(opaque);
    const qint64 size = in->bytes->size();
    if (whence & AVSEEK_SIZE) return size;
    qint64 target = 0;
    switch (whence & ~AVSEEK_FORCE) {
    case SEEK_SET:
        target = offset;
        break;
    case SEEK_CUR:
        target = in->pos + offset;
        break;
    case SEEK_END:
        target = size + offset;
        break;
    default:
        return -1;
    }
    if (target < 0 || target > size) return -1;
    in->pos = target;
    return target;
}

struct State {
    MemoryInput input;
    AVIOContext* io = nullptr;
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    SwsContext* scale = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    int stream = -1;
    double fps = 12;
    QSize size;
    QImage first; // decoded by Open, handed out by the first NextFrame
    bool draining = false;

    ~State() {
        sws_freeContext(scale);
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&codec);
        avformat_close_input(&format);
        if (io) av_freep(&io->buffer);
        avio_context_free(&io);
    }

    bool Open(const QByteArray& bytes) {
        av_log_set_level(AV_LOG_QUIET);
        input.bytes = &bytes;
        input.pos = 0;
        auto* buffer = static_cast<unsigned char*>(av_malloc(16384));
        if (!buffer) return false;
        io = avio_alloc_context(buffer, 16384, 0, &input, ReadPacket, nullptr, Seek);
        if (!io) {
            av_free(buffer);
            return false;
        }
        format = avformat_alloc_context();
        if (!format) return false;
        format->pb = io;
        format->flags |= AVFMT_FLAG_CUSTOM_IO;
        // Only the SWF demuxer is ever asked: a file is never taken for a playlist or other format
        // that would open further inputs.
        const AVInputFormat* swf = av_find_input_format("swf");
        if (!swf) return false;
        AVDictionary* opts = nullptr;
        av_dict_set(&opts, "format_whitelist", "swf", 0);
        av_dict_set(&opts, "protocol_whitelist", "", 0);
        av_dict_set(&opts, "codec_whitelist", "flv,mjpeg,vp6f,h264", 0);
        int rc = avformat_open_input(&format, nullptr, swf, &opts);
        av_dict_free(&opts);
        if (rc < 0) {
            format = nullptr; // freed by avformat_open_input on failure
            return false;
        }
        if (avformat_find_stream_info(format, nullptr) < 0) return false;
        stream = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
        if (stream < 0) return false;
        AVStream* st = format->streams[stream];
        // The video kinds SWF carries that our movies use; other decoders stay out of reach of
        // whatever a damaged file declares.
        const AVCodecID id = st->codecpar->codec_id;
        if (id != AV_CODEC_ID_FLV1 && id != AV_CODEC_ID_MJPEG && id != AV_CODEC_ID_VP6F &&
            id != AV_CODEC_ID_H264)
            return false;
        const AVCodec* dec = avcodec_find_decoder(id);
        if (!dec) return false;
        codec = avcodec_alloc_context3(dec);
        if (!codec || avcodec_parameters_to_context(codec, st->codecpar) < 0) return false;
        codec->thread_count = 1;
        if (avcodec_open2(codec, dec, nullptr) < 0) return false;
        AVRational rate = st->avg_frame_rate.num > 0 ? st->avg_frame_rate : st->r_frame_rate;
        if (rate.num > 0 && rate.den > 0) fps = std::clamp(av_q2d(rate), 1.0, 60.0);
        packet = av_packet_alloc();
        frame = av_frame_alloc();
        return packet && frame && Decode(first);
    }

    bool Receive(QImage& out) {
        if (avcodec_receive_frame(codec, frame) < 0) return false;
        const int w = frame->width, h = frame->height;
        if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide || frame->format < 0) return false;
        scale = sws_getCachedContext(scale, w, h, static_cast<AVPixelFormat>(frame->format), w, h,
                                     AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr);
        if (!scale) return false;
        QImage image(w, h, QImage::Format_RGB32);
        if (image.isNull()) return false;
        // swscale's vector code writes whole blocks of pixels, past the end of a row of odd width and
        // so past the last row: it scales into rows padded to 64 bytes with a spare row, and the
        // picture takes the pixels.
        const int stride = FFALIGN(w * 4, 64) + 64;
        const std::unique_ptr<uint8_t, decltype(&av_free)> padded(
            static_cast<uint8_t*>(av_malloc(static_cast<std::size_t>(stride) * (h + 1))), &av_free);
        if (!padded) return false;
        uint8_t* dst[4] = {padded.get(), nullptr, nullptr, nullptr};
        int dstStride[4] = {stride, 0, 0, 0};
        sws_scale(scale, frame->data, frame->linesize, 0, h, dst, dstStride);
        av_frame_unref(frame);
        for (int y = 0; y < h; ++y)
            std::memcpy(image.scanLine(y), padded.get() + static_cast<std::size_t>(y) * stride,
                        static_cast<std::size_t>(w) * 4);
        out = image;
        size = image.size();
        return true;
    }

    // The next decoded picture of the video stream; false at the end or on a damaged stream.
    bool Decode(QImage& out) {
        for (int guard = 0; guard < 100000; ++guard) {
            if (Receive(out)) return true;
            if (draining) return false;
            int rc = av_read_frame(format, packet);
            if (rc < 0) {
                draining = true;
                avcodec_send_packet(codec, nullptr);
                continue;
            }
            if (packet->stream_index == stream) rc = avcodec_send_packet(codec, packet);
            av_packet_unref(packet);
            if (rc < 0 && rc != AVERROR(EAGAIN) && rc != AVERROR_INVALIDDATA) return false;
        }
        return false;
    }
};

class FfmpegMovieStream final : public IMovieStream {
public:
    bool Open(const unsigned char* data, std::size_t size) {
        bytes_ = QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
        return s_.Open(bytes_);
    }
    bool NextFrame(QImage& frame) override {
        if (!s_.first.isNull()) {
            frame = s_.first;
            s_.first = QImage();
            return true;
        }
        return s_.Decode(frame);
    }
    QSize FrameSize() const override { return s_.size; }
    double FramesPerSecond() const override { return s_.fps; }

private:
    QByteArray bytes_; // a view of the caller's bytes
    State s_;
};

} // namespace

extern "C" __attribute__((visibility("default"))) IMovieStream* KvOpenMovieStream1(const unsigned char* data,
                                                                                   std::size_t size) {
    auto stream = std::make_unique<FfmpegMovieStream>();
    if (!stream->Open(data, size)) return nullptr;
    return stream.release();
}
static_assert(std::is_same_v<decltype(&KvOpenMovieStream1), OpenMovieStreamFn>);
