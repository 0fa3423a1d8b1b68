// Dangerous-goods labels as carried on tankers and lorries (GB 190 / GB 13690 diamonds), 240 x 240 on
// a white surround. They carry the class pictogram and the class number, never the class's name.
#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

namespace media {

QStringList PlacardNames();              // x01..x05
QImage DrawPlacard(const QString& name); // null image for an unknown name
QString PlacardCaption(const QString& name);

} // namespace media
