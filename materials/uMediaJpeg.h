#pragma once
#include <QString>

class TPictureBox;

// Shows the CoreMediaPack picture `name` ("Head", "MainPage", "SelCar", ...) in `image`. Any failure
// clears the picture; nothing is reported.
void LoadMediaJpeg(TPictureBox* image, const QString& name);
