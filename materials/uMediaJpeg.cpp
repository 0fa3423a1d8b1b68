#include "uMediaJpeg.h"

#include "ImageDecode.h"
#include "PictureBox.h"
#include "uPackClient.h"

void LoadMediaJpeg(TPictureBox* image, const QString& name) {
    if (!image) return;
    QByteArray bytes;
    QImage picture;
    if (ReadCoreMediaResource(name, "Jpeg", bytes) &&
        DecodeJpeg(picture, reinterpret_cast<const unsigned char*>(bytes.constData()),
                   static_cast<std::size_t>(bytes.size())))
        image->SetImage(picture);
    else
        image->Clear();
}
