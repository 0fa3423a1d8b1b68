#include "ImageDecode.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>
#include <png.h>

namespace {

// Pictures beyond this are refused rather than allocated: no picture of ours comes near it.
constexpr long long kMaxPixels = 40LL * 1000 * 1000;
constexpr int kMaxSide = 16384;
constexpr qint64 kMaxFileBytes = 256LL * 1024 * 1024;

bool ReadWholeFile(const QString& path, QByteArray& bytes) {
    QFile f(path);
    if (path.isEmpty() || !f.open(QIODevice::ReadOnly) || f.size() > kMaxFileBytes) return false;
    bytes = f.readAll();
    return f.error() == QFile::NoError;
}

bool SizeAcceptable(long long w, long long h) {
    return w > 0 && h > 0 && w <= kMaxSide && h <= kMaxSide && w * h <= kMaxPixels;
}

// ---- JPEG ----

struct JpegError {
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
};

void JpegFail(j_common_ptr cinfo) {
    std::longjmp(reinterpret_cast<JpegError*>(cinfo->err)->jump, 1);
}

// Warnings (premature end, corrupt data) are counted by the library; the caller refuses such files.
void JpegMessage(j_common_ptr cinfo, int level) {
    if (level < 0) cinfo->err->num_warnings++;
}
void JpegSilent(j_common_ptr) {}

using Allocate = unsigned char* (*)(void* ctx, int width, int height, QImage::Format format, int* stride);

// Plain C flow between setjmp and the library; the picture is made by `allocate` in the caller's frame,
// so a jump out of the library skips no destructor.
bool DecodeJpegC(const unsigned char* data, std::size_t size, Allocate allocate, void* ctx) {
    jpeg_decompress_struct cinfo;
    JpegError err;
    std::memset(&cinfo, 0, sizeof cinfo);
    cinfo.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = JpegFail;
    err.mgr.emit_message = JpegMessage;
    err.mgr.output_message = JpegSilent;
    unsigned char* volatile row = nullptr;
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        std::free(row);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
    if (jpeg_read_header(&cinfo, TRUE) != JPEG_HEADER_OK ||
        !SizeAcceptable(cinfo.image_width, cinfo.image_height)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
    cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRX; // BGRX is QImage::Format_RGB32 in memory
    jpeg_start_decompress(&cinfo);
    int stride = 0;
    unsigned char* bits = allocate(ctx, static_cast<int>(cinfo.output_width),
                                   static_cast<int>(cinfo.output_height), QImage::Format_RGB32, &stride);
    if (!bits) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    if (cmyk) row = static_cast<unsigned char*>(std::malloc(cinfo.output_width * 4));
    while (cinfo.output_scanline < cinfo.output_height) {
        unsigned char* line = bits + static_cast<std::ptrdiff_t>(cinfo.output_scanline) * stride;
        JSAMPROW target = cmyk ? row : line;
        if (jpeg_read_scanlines(&cinfo, &target, 1) != 1) break;
        if (cmyk) {
            // Adobe writes CMYK inverted: each byte is 255 - ink.
            for (JDIMENSION x = 0; x < cinfo.output_width; ++x) {
                const unsigned char* p = row + x * 4;
                const int k = p[3];
                line[x * 4 + 0] = static_cast<unsigned char>(p[2] * k / 255);
                line[x * 4 + 1] = static_cast<unsigned char>(p[1] * k / 255);
                line[x * 4 + 2] = static_cast<unsigned char>(p[0] * k / 255);
                line[x * 4 + 3] = 255;
            }
        }
    }
    const bool whole = cinfo.output_scanline == cinfo.output_height;
    if (whole) jpeg_finish_decompress(&cinfo);
    const bool clean = whole && cinfo.err->num_warnings == 0;
    jpeg_destroy_decompress(&cinfo);
    std::free(row);
    return clean;
}

// ---- PNG ----

struct PngSource {
    const unsigned char* data;
    std::size_t size;
    std::size_t pos;
};

void PngRead(png_structp png, png_bytep out, png_size_t n) {
    auto* src = static_cast<PngSource*>(png_get_io_ptr(png));
    if (n > src->size - src->pos) png_error(png, "truncated");
    std::memcpy(out, src->data + src->pos, n);
    src->pos += n;
}
void PngFail(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}
void PngWarn(png_structp, png_const_charp) {}

bool DecodePngC(const unsigned char* data, std::size_t size, Allocate allocate, void* ctx) {
    if (size < 8 || png_sig_cmp(data, 0, 8) != 0) return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, PngFail, PngWarn);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    PngSource src{data, size, 0};
    png_bytep* volatile rows = nullptr;
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        std::free(rows);
        return false;
    }
    png_set_read_fn(png, &src, PngRead);
    png_set_user_limits(png, kMaxSide, kMaxSide);
    png_set_chunk_malloc_max(png, 64 * 1024 * 1024);
    png_read_info(png, info);
    const png_uint_32 w = png_get_image_width(png, info), h = png_get_image_height(png, info);
    if (!SizeAcceptable(w, h)) png_error(png, "too large");
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_filler(png, 0xff, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != static_cast<png_size_t>(w) * 4) png_error(png, "unexpected layout");
    int stride = 0;
    unsigned char* bits =
        allocate(ctx, static_cast<int>(w), static_cast<int>(h), QImage::Format_RGBA8888, &stride);
    if (!bits) png_error(png, "no memory");
    rows = static_cast<png_bytep*>(std::malloc(sizeof(png_bytep) * h));
    if (!rows) png_error(png, "no memory");
    for (png_uint_32 y = 0; y < h; ++y)
        rows[y] = bits + static_cast<std::ptrdiff_t>(y) * stride;
    png_read_image(png, rows);
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    std::free(rows);
    return true;
}

unsigned char* AllocateImage(void* ctx, int width, int height, QImage::Format format, int* stride) {
    auto* image = static_cast<QImage*>(ctx);
    *image = QImage(width, height, format);
    if (image->isNull()) return nullptr;
    *stride = static_cast<int>(image->bytesPerLine());
    return image->bits();
}

bool StartsWith(const QByteArray& b, const char* magic, int n) {
    return b.size() >= n && std::memcmp(b.constData(), magic, static_cast<std::size_t>(n)) == 0;
}

} // namespace

bool DecodeJpeg(QImage& out, const unsigned char* data, std::size_t size) {
    QImage image;
    if (!data || size == 0 || !DecodeJpegC(data, size, AllocateImage, &image)) {
        out = QImage();
        return false;
    }
    out = image;
    return true;
}

bool DecodePng(QImage& out, const unsigned char* data, std::size_t size) {
    QImage image;
    if (!data || size == 0 || !DecodePngC(data, size, AllocateImage, &image)) {
        out = QImage();
        return false;
    }
    out = image;
    return true;
}

bool LoadJpegBitmap(QImage& out, const QString& path) {
    QByteArray bytes;
    if (!ReadWholeFile(path, bytes)) {
        out = QImage();
        return false;
    }
    return DecodeJpeg(out, reinterpret_cast<const unsigned char*>(bytes.constData()),
                      static_cast<std::size_t>(bytes.size()));
}

bool LoadPngBitmap(QImage& out, const QString& path) {
    QByteArray bytes;
    if (!ReadWholeFile(path, bytes)) {
        out = QImage();
        return false;
    }
    return DecodePng(out, reinterpret_cast<const unsigned char*>(bytes.constData()),
                     static_cast<std::size_t>(bytes.size()));
}

bool LoadPictureFile(QImage& out, const QString& path) {
    out = QImage();
    QByteArray bytes;
    if (!ReadWholeFile(path, bytes) || bytes.isEmpty()) return false;
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.constData());
    const auto size = static_cast<std::size_t>(bytes.size());
    if (StartsWith(bytes, "\xFF\xD8\xFF", 3)) return DecodeJpeg(out, data, size);
    if (StartsWith(bytes, "\x89PNG\r\n\x1a\n", 8)) return DecodePng(out, data, size);
    QByteArray format;
    if (StartsWith(bytes, "BM", 2))
        format = "bmp";
    else if (StartsWith(bytes, "GIF87a", 6) || StartsWith(bytes, "GIF89a", 6))
        format = "gif";
    else {
        const QString ext = QFileInfo(path).suffix().toLower();
        if (ext == "jpg" || ext == "jpeg") return DecodeJpeg(out, data, size);
        if (ext == "png") return DecodePng(out, data, size);
        return false;
    }
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    reader.setDecideFormatFromContent(false);
    const QSize s = reader.size();
    if (!s.isValid() || !SizeAcceptable(s.width(), s.height())) return false;
    QImage image;
    if (!reader.read(&image) || image.isNull()) return false;
    out = image;
    return true;
}
