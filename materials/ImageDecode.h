#pragma once
// Picture decoding on libjpeg(-turbo) and libpng. Errors never end the program: a damaged,
// truncated or empty file gives false and leaves `out` null.
#include <QImage>
#include <QString>

#include <cstddef>

bool LoadJpegBitmap(QImage& out, const QString& path);
bool LoadPngBitmap(QImage& out, const QString& path);

bool DecodeJpeg(QImage& out, const unsigned char* data, std::size_t size);
bool DecodePng(QImage& out, const unsigned char* data, std::size_t size);

// Any picture the program shows (JPEG, PNG, BMP, the first frame of a GIF), told by its content and,
// failing that, by the extension.
bool LoadPictureFile(QImage& out, const QString& path);
