// Road traffic signs and markings, 240 x 240 on a white surround, drawn from a table of entries.
#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

namespace media {

QStringList SignNames(); // w01..w30, p01..p19, m01..m12, g01..g08, g16, g17
// Null image for an unknown name; transparent leaves the surround clear (for signs inside scenes).
QImage DrawSign(const QString& name, bool transparent = false);
QString SignCaption(const QString& name); // the sign's Chinese name, for contact sheets

} // namespace media
