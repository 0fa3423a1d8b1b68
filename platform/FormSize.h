#pragma once
// Form sizes. A form's size as the program's layout is drawn ("a form of 400 x 230") is its outer
// size on the desktop it was designed for, frame included, and every width inside it follows from
// the client area that frame leaves. So a form's client area is that size less the frame: a fixed
// (dialog) frame of 3 pixels a side and a 22-pixel caption, a sizeable frame of 4 pixels a side and
// the same caption. Our window manager adds its own frame outside the client. See
// docs/form-sizes.md.
#include <QSize>

namespace formsize {

constexpr int kCaption = 22;
constexpr int kFixedBorder = 3;
constexpr int kSizeableBorder = 4;

// Client area of a form of outer size `outer` with a fixed frame.
constexpr QSize FixedClient(QSize outer) {
    return {outer.width() - 2 * kFixedBorder, outer.height() - 2 * kFixedBorder - kCaption};
}
// Client area of a form of outer size `outer` with a sizeable frame.
constexpr QSize SizeableClient(QSize outer) {
    return {outer.width() - 2 * kSizeableBorder, outer.height() - 2 * kSizeableBorder - kCaption};
}

static_assert(FixedClient(QSize(1020, 760)) == QSize(1014, 732));
static_assert(FixedClient(QSize(400, 230)) == QSize(394, 202));
static_assert(FixedClient(QSize(455, 440)) == QSize(449, 412));
static_assert(SizeableClient(QSize(800, 500)) == QSize(792, 470));

} // namespace formsize
