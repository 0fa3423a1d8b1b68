#pragma once
#include <QImage>
#include <QString>

class TPictureBox;

// Shows the CoreMediaPack picture `name` ("Head", "MainPage", "SelCar", ...) in `image`. Any failure
// clears the picture; nothing is reported.
void LoadMediaJpeg(TPictureBox* image, const QString& name);

// The decoded CoreMediaPack picture `name`; a null image when it is missing or does not decode.
QImage MediaJpeg(const QString& name);
