#pragma once
// The application icon: a steering wheel on a blue tile with a green tick. One description of the
// shapes is painted at every bitmap size and written as SVG, so the sizes never drift apart.
#include <QByteArray>
#include <QImage>

// The icon painted at `size` x `size` pixels, transparent outside the tile.
QImage AppIconImage(int size);

// The same icon as a scalable SVG document.
QByteArray AppIconSvg();
