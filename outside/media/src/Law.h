// Law pages: UTF-8 sources written by hand become the GBK text, GBK RTF and page pictures of the pack.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <optional>

namespace media {

// Plain text in GBK; a leading byte-order mark is dropped. No value when the source is not UTF-8.
// Characters GBK cannot hold become '?'.
std::optional<QByteArray> LawTextToGbk(const QByteArray& utf8);

// RTF with Chinese written directly in UTF-8 becomes RTF whose header declares code page 936 and whose
// every non-ASCII character is written as \'hh GBK bytes (\uN? where GBK has no code for it).
std::optional<QByteArray> LawRtfToGbk(const QByteArray& utf8);

// A page source: first line the title, then one paragraph per line. 780 x 480, dark text on white,
// the title in bold red; the body font shrinks until the page holds the whole text.
std::optional<QImage> RenderLawPage(const QByteArray& utf8);

} // namespace media
