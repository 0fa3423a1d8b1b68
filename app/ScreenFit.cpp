#include "ScreenFit.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace screenfit {

double FittingRatio(TSize available, TFrame frame, double ratio, TSize window) {
    if (!(ratio > 0) || available.width <= 0 || available.height <= 0 || window.width <= 0 ||
        window.height <= 0)
        return ratio;
    const double roomW = available.width - std::max(0, frame.left) - std::max(0, frame.right);
    const double roomH = available.height - std::max(0, frame.top) - std::max(0, frame.bottom);
    // Qt makes the window whole screen pixels; a part of one counts as one.
    auto fits = [&](double r) {
        return std::ceil(window.width * r - 1e-9) <= roomW && std::ceil(window.height * r - 1e-9) <= roomH;
    };
    if (fits(ratio)) return ratio;
    const double most = std::min(roomW / window.width, roomH / window.height);
    double fit = std::floor(most * 100 + 1e-9) / 100;
    if (fit >= ratio) fit = std::floor(ratio * 100 - 1e-9) / 100;
    return std::max(fit, std::min(ratio, kSmallestRatio));
}

TRect AvailableArea(TSize screen, std::optional<TRect> workArea) {
    const TRect whole{0, 0, screen.width, screen.height};
    if (!workArea) return whole;
    const int left = std::max(0, workArea->x), top = std::max(0, workArea->y);
    const long right = std::min<long>(screen.width, long{workArea->x} + workArea->width);
    const long bottom = std::min<long>(screen.height, long{workArea->y} + workArea->height);
    // A work area that leaves nothing is the window manager's mistake, not a screen to fit.
    if (right - left <= 0 || bottom - top <= 0) return whole;
    return {left, top, static_cast<int>(right - left), static_cast<int>(bottom - top)};
}

TSize ScreenSize(double ratio, TSize window) {
    return {static_cast<int>(std::ceil(window.width * ratio - 1e-9)),
            static_cast<int>(std::ceil(window.height * ratio - 1e-9))};
}

int XftDpi(std::string_view resources) {
    // Lines "name:\tvalue"; Qt reads the value of "Xft.dpi" as a whole number.
    constexpr std::string_view kName = "Xft.dpi";
    int dpi = 0;
    while (!resources.empty()) {
        const size_t end = resources.find('\n');
        std::string_view line = resources.substr(0, end);
        resources = end == std::string_view::npos ? std::string_view() : resources.substr(end + 1);
        if (!line.starts_with(kName)) continue;
        line.remove_prefix(kName.size());
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
            line.remove_prefix(1);
        if (line.empty() || line.front() != ':') continue;
        line.remove_prefix(1);
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
            line.remove_prefix(1);
        while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r'))
            line.remove_suffix(1);
        if (line.empty() || line.size() > 5) {
            dpi = 0;
            continue;
        }
        int value = 0;
        bool digits = true;
        for (const char c : line) {
            if (c < '0' || c > '9') {
                digits = false;
                break;
            }
            value = value * 10 + (c - '0');
        }
        // The last entry counts, as in the resource database.
        dpi = digits && value >= 1 && value <= 10000 ? value : 0;
    }
    return dpi;
}

std::optional<TQtScale> QtScale(const TGetEnv& env, int xftDpi) {
    auto set = [&env](const char* name) {
        const char* v = env(name);
        return v && *v;
    };
    if (set("QT_SCREEN_SCALE_FACTORS") || set("QT_USE_PHYSICAL_DPI") || set("QT_FONT_DPI"))
        return std::nullopt;
    if (const char* policy = env("QT_SCALE_FACTOR_ROUNDING_POLICY");
        policy && *policy && std::strcmp(policy, "PassThrough") != 0)
        return std::nullopt;
    TQtScale scale;
    const char* enable = env("QT_ENABLE_HIGHDPI_SCALING");
    const bool platformScaling = !(enable && *enable && std::strcmp(enable, "0") == 0);
    if (platformScaling && xftDpi > 0) scale.platform = xftDpi / 96.0;
    if (const char* factor = env("QT_SCALE_FACTOR"); factor && *factor) {
        char* end = nullptr;
        const double f = std::strtod(factor, &end);
        if (end && *end == '\0' && f > 0 && std::isfinite(f)) scale.global = f;
    }
    return scale;
}

TFrame TypicalFrame(int xftDpi) {
    const double s = xftDpi > 0 ? std::clamp(xftDpi / 96.0, 1.0, 4.0) : 1.0;
    auto px = [s](int n) { return static_cast<int>(std::lround(n * s)); };
    return {px(4), px(4), px(32), px(6)};
}

namespace {

// As the window was always placed: the area's centre pixel less half the window.
TPoint Centred(TRect available, TSize window) {
    return {static_cast<int>((2L * available.x + available.width - 1) / 2 - window.width / 2),
            static_cast<int>((2L * available.y + available.height - 1) / 2 - window.height / 2)};
}

} // namespace

bool CentredInside(TRect available, TSize window, TFrame frame) {
    const TPoint centred = Centred(available, window);
    return centred.x >= available.x && centred.y >= available.y &&
           centred.x + window.width + frame.left + frame.right <= available.x + available.width &&
           centred.y + window.height + frame.top + frame.bottom <= available.y + available.height;
}

TPoint FramePlace(TRect available, TSize window, TFrame frame) {
    if (CentredInside(available, window, frame)) return Centred(available, window);
    const int frameW = window.width + frame.left + frame.right;
    const int frameH = window.height + frame.top + frame.bottom;
    return {std::max(available.x, available.x + (available.width - frameW) / 2),
            std::max(available.y, available.y + (available.height - frameH) / 2)};
}

} // namespace screenfit
