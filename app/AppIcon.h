#pragma once
// The program's own icon (window and notification area): a white steering wheel on the blue of the
// head strip, drawn as vectors so every size is crisp.
#include <QIcon>
#include <QImage>

QIcon AppIcon();
QImage DrawAppIcon(int size);
