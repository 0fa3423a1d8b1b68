#include "uMediaJpeg.h"

#include "ImageDecode.h"
#include "PictureBox.h"
#include "uPackClient.h"

QImage MediaJpeg(const QString& name) {
    QByteArray bytes;
    QImage picture;
    if (ReadCoreMediaResource(name, "Jpeg", bytes) &&
        DecodeJpeg(picture, reinterpret_cast<const unsigned char*>(bytes.constData()),
                   static_cast<std::size_t>(bytes.size())))
        return picture;
    return QImage();
}

void LoadMediaJpeg(TPictureBox* image, const QString& name) {
    if (!image) return;
    const QImage picture = MediaJpeg(name);
    if (!picture.isNull())
        image->SetImage(picture);
    else
        image->Clear();
}
