// Output writers of the media generator: baseline JFIF JPEG, PNG and PCM WAV files.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <vector>

namespace media {

// Baseline (sequential, Huffman) JFIF, three YCbCr components. When padToSize is larger than the
// encoded size, comment segments fill the file up to exactly that many bytes; when that cannot be
// done (fewer than four bytes to fill) the result is empty.
QByteArray EncodeJfif(const QImage& image, int quality, qsizetype padToSize = 0);
bool WriteJpeg(const QImage& image, const QString& path, int quality = 90, qsizetype padToSize = 0);

bool WritePng(const QImage& image, const QString& path);

// 16-bit PCM mono; samples in [-1, 1] are clipped.
QByteArray EncodeWav(const std::vector<float>& samples, int sampleRate);
bool WriteWav(const std::vector<float>& samples, int sampleRate, const QString& path);

// Writes bytes, creating the parent folder; false on any failure.
bool WriteFileBytes(const QString& path, const QByteArray& bytes);

} // namespace media
