// Road traffic signs and markings, 240 x 240 on a white surround, drawn from a table of entries.
#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

namespace media {

QStringList SignNames();                  // w01..w30, p01..p16, m01..m12, g01..g08
QImage DrawSign(const QString& name);     // null image for an unknown name
QString SignCaption(const QString& name); // the sign's Chinese name, for contact sheets

} // namespace media
