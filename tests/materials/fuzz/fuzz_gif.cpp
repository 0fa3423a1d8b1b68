// The animation path of a display cell: any bytes as a GIF, a few frames stepped through.
#include <QBuffer>
#include <QGuiApplication>
#include <QMovie>

// QMovie makes pixmaps: it needs a GUI application (offscreen, no display).
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QMovie movie(&buffer, "gif");
    if (!movie.isValid()) return 0;
    for (int i = 0; i < 16 && movie.jumpToNextFrame(); ++i)
        (void)movie.currentImage();
    return 0;
}
