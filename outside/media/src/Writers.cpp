#include "Writers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <jpeglib.h>

namespace media {

namespace {

// A comment segment carries at most 65533 bytes of payload after its 2-byte length.
QByteArray CommentPadding(qsizetype bytes) {
    QByteArray out;
    while (bytes > 0) {
        qsizetype segment = std::min<qsizetype>(bytes, 65537);
        if (bytes - segment > 0 && bytes - segment < 4) segment -= 4; // leave room for one more segment
        const qsizetype payload = segment - 4;
        out.append(char(0xFF)).append(char(0xFE));
        out.append(char(((payload + 2) >> 8) & 0xFF)).append(char((payload + 2) & 0xFF));
        out.append(QByteArray(payload, ' '));
        bytes -= segment;
    }
    return out;
}

} // namespace

QByteArray EncodeJfif(const QImage& source, int quality, qsizetype padToSize) {
    const QImage image = source.convertToFormat(QImage::Format_RGB888);
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr jerr{};
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = JDIMENSION(image.width());
    cinfo.image_height = JDIMENSION(image.height());
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo); // YCbCr, JFIF APP0, baseline Huffman
    jpeg_set_quality(&cinfo, quality, TRUE);
    cinfo.optimize_coding = TRUE;
    cinfo.write_JFIF_header = TRUE;
    cinfo.density_unit = 1;
    cinfo.X_density = 96;
    cinfo.Y_density = 96;
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(image.constScanLine(int(cinfo.next_scanline)));
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    QByteArray out(reinterpret_cast<const char*>(buffer), qsizetype(size));
    free(buffer);

    if (padToSize > out.size()) {
        // Insert after SOI + APP0 so the file still starts with the JFIF marker.
        const int app0Length = (uchar(out[4]) << 8) | uchar(out[5]);
        const qsizetype at = 4 + app0Length;
        const qsizetype missing = padToSize - out.size();
        if (missing < 4) return {}; // no segment is that small
        out.insert(at, CommentPadding(missing));
    }
    return out;
}

bool WriteFileBytes(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    return f.write(bytes) == bytes.size() && f.flush();
}

bool WriteJpeg(const QImage& image, const QString& path, int quality, qsizetype padToSize) {
    return WriteFileBytes(path, EncodeJfif(image, quality, padToSize));
}

bool WritePng(const QImage& image, const QString& path) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    return image.convertToFormat(QImage::Format_RGB32).save(path, "PNG");
}

QByteArray EncodeWav(const std::vector<float>& samples, int sampleRate) {
    QByteArray out;
    auto u32 = [&out](quint32 v) {
        for (int i = 0; i < 4; ++i)
            out.append(char((v >> (8 * i)) & 0xFF));
    };
    auto u16 = [&out](quint16 v) { out.append(char(v & 0xFF)).append(char(v >> 8)); };
    const quint32 dataBytes = quint32(samples.size() * 2);
    out.append("RIFF");
    u32(36 + dataBytes);
    out.append("WAVEfmt ");
    u32(16);
    u16(1); // PCM
    u16(1); // mono
    u32(quint32(sampleRate));
    u32(quint32(sampleRate * 2));
    u16(2);
    u16(16);
    out.append("data");
    u32(dataBytes);
    for (float s : samples) {
        const float c = std::clamp(s, -1.0f, 1.0f);
        u16(quint16(qint16(std::lround(c * 32767.0f))));
    }
    return out;
}

bool WriteWav(const std::vector<float>& samples, int sampleRate, const QString& path) {
    return WriteFileBytes(path, EncodeWav(samples, sampleRate));
}

} // namespace media
