// The eight hand signals of the traffic police, drawn as the driver sees the officer (facing the
// viewer, so the officer's left arm is on the right of the picture): JPEG 480 x 300, h01 … h08.
#pragma once

#include <QImage>
#include <QString>

namespace media {

constexpr int kGestureCount = 8;
QImage DrawGesture(int number);     // 1..8; null image otherwise
QString GestureCaption(int number); // 停止信号 … 示意车辆靠边停车信号

} // namespace media
