// Road markings seen from above (GB 5768.3), 240 x 240 on a white surround, like the sign pictures:
// g09 导流线 … g15 网状线, g18 人行横道预告标示, g19 左弯待转区线.
#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

namespace media {

QStringList MarkingNames();              // g09..g15, g18, g19
QImage DrawMarking(const QString& name); // null image for an unknown name
QString MarkingCaption(const QString& name);

} // namespace media
