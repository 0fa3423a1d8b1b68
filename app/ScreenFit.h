#pragma once
// Whether the fixed 1014 x 732 main window, with the window manager's frame, fits the screen's
// available area, and the device pixel ratio at which it does. Qt fixes its scale factor when the
// application object is made, so this is decided before: plain C++, no Qt.
#include <functional>
#include <optional>
#include <string_view>

namespace screenfit {

struct TSize {
    int width = 0;
    int height = 0;
};
struct TRect {
    int x = 0, y = 0, width = 0, height = 0;
};
// The window manager's frame around a window, in screen pixels.
struct TFrame {
    int left = 0, right = 0, top = 0, bottom = 0;
    bool operator==(const TFrame&) const = default;
};

inline constexpr TSize kWindowSize{1014, 732};
// Qt's painter draws widgets at no less than one screen pixel per pixel (it paints a window of a
// smaller ratio unscaled and cut off), so a screen too small at that gets the window unscaled.
inline constexpr double kSmallestRatio = 1.0;

// The device pixel ratio at which `window` (in device-independent pixels) and its `frame` fit
// `available` (screen pixels): `ratio` itself when they fit at it, else the largest smaller one in
// hundredths, never below kSmallestRatio (nor below a `ratio` that already is).
double FittingRatio(TSize available, TFrame frame, double ratio, TSize window = kWindowSize);

// The available area: the work area clipped to the screen, or the whole screen without one.
TRect AvailableArea(TSize screen, std::optional<TRect> workArea);

// The window's size in screen pixels at `ratio`.
TSize ScreenSize(double ratio, TSize window = kWindowSize);

// Xft.dpi from the text of the root window's RESOURCE_MANAGER property; 0 when it is not there or
// is not a whole number from 1 to 10000 (Qt then keeps 96 too).
int XftDpi(std::string_view resources);

// The scale Qt 6 derives for an X screen, as the product of the platform's factor (Xft.dpi / 96)
// and the global QT_SCALE_FACTOR. None where the environment asks for something this does not
// follow (factors per screen, physical or forced DPI, a rounding policy other than none).
struct TQtScale {
    double platform = 1;
    double global = 1;
    double Ratio() const { return platform * global; }
};
using TGetEnv = std::function<const char*(const char*)>;
std::optional<TQtScale> QtScale(const TGetEnv& env, int xftDpi);

// The frame a window manager draws about, for when it has not told its own: a title bar and thin
// borders, growing with the desktop's text size.
TFrame TypicalFrame(int xftDpi);

// Where the frame's top-left goes (device-independent pixels): the window centred in `available`
// as before when all of it, frame included, is inside there; else the frame centred and the title
// bar kept on screen.
struct TPoint {
    int x = 0, y = 0;
    bool operator==(const TPoint&) const = default;
};
TPoint FramePlace(TRect available, TSize window, TFrame frame);
// Whether the window centred as before is inside `available`, frame included.
bool CentredInside(TRect available, TSize window, TFrame frame);

} // namespace screenfit
