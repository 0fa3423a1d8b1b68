// The animation path of a display cell: any bytes as a GIF, a few frames read the way the animator
// reads them.
#include <QBuffer>
#include <QImageReader>

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "gif");
    for (int i = 0; i < 16 && reader.canRead(); ++i)
        if (reader.read().isNull()) break;
    return 0;
}
