// The main window's fit to the screen: the ratio it is drawn at, where it goes, and what is read
// from the X server's resources and the environment to know the ratio Qt would use.
#include "ScreenFit.h"

#include <cmath>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

using namespace screenfit;

namespace {

// The frame openbox draws around the fixed-size main window.
constexpr TFrame kOpenbox{1, 1, 20, 1};

struct FitCase {
    const char* screen;
    TSize available;
    double ratio;
    double expected;
};

} // namespace

TEST(ScreenFit, RatioAtWhichTheWindowAndItsFrameFit) {
    const FitCase cases[] = {
        {"1920 x 1080 with a panel, 100 %: fits, unchanged", {1920, 1048}, 1.0, 1.0},
        {"2560 x 1600 at 200 %: fits, unchanged", {2560, 1600}, 2.0, 2.0},
        {"exactly the window and its frame", {1016, 754}, 1.0, 1.0},
        {"1920 x 1080 at 150 %", {1920, 1080}, 1.5, 1.44},
        {"1920 x 1080 with a panel at 150 %", {1920, 1048}, 1.5, 1.40},
        {"1920 x 1080 with a panel at 200 %", {1920, 1048}, 2.0, 1.40},
        {"1366 x 768 at 125 %", {1366, 768}, 1.25, 1.02},
        {"1366 x 768 at 200 %", {1366, 768}, 2.0, 1.02},
        {"1024 x 768 at 125 %: the width decides", {1024, 768}, 1.25, 1.0},
        // Qt cannot draw widgets below one pixel per pixel: too small a screen keeps the window.
        {"1366 x 768 with a panel, 100 %", {1366, 736}, 1.0, 1.0},
        {"1366 x 768 with a panel at 125 %", {1366, 736}, 1.25, 1.0},
        {"a ratio the learner set below 1 stays", {800, 600}, 0.8, 0.8},
        {"no area known", {0, 0}, 1.5, 1.5},
    };
    for (const FitCase& c : cases) {
        const double r = FittingRatio(c.available, kOpenbox, c.ratio);
        EXPECT_DOUBLE_EQ(r, c.expected) << c.screen;
        if (r < c.ratio && r > kSmallestRatio) {
            // What Qt then makes of it, frame included, is inside the area.
            EXPECT_LE(std::ceil(1014 * r) + 2, c.available.width) << c.screen;
            EXPECT_LE(std::ceil(732 * r) + 21, c.available.height) << c.screen;
        }
    }
}

TEST(ScreenFit, AvailableAreaIsTheWorkAreaOnTheScreen) {
    const TSize screen{1366, 768};
    auto area = [&screen](std::optional<TRect> work) {
        const TRect r = AvailableArea(screen, work);
        return std::vector<int>{r.x, r.y, r.width, r.height};
    };
    EXPECT_EQ(area(std::nullopt), (std::vector<int>{0, 0, 1366, 768}));
    EXPECT_EQ(area(TRect{0, 0, 1366, 736}), (std::vector<int>{0, 0, 1366, 736}));
    EXPECT_EQ(area(TRect{0, 32, 1366, 736}), (std::vector<int>{0, 32, 1366, 736}));
    // A work area spanning two monitors is cut to the root's size; one that leaves nothing is
    // not believed.
    EXPECT_EQ(area(TRect{0, 32, 3286, 1048}), (std::vector<int>{0, 32, 1366, 736}));
    EXPECT_EQ(area(TRect{2000, 0, 100, 100}), (std::vector<int>{0, 0, 1366, 768}));
    EXPECT_EQ(area(TRect{0, 0, 0, 0}), (std::vector<int>{0, 0, 1366, 768}));
}

TEST(ScreenFit, XftDpiFromTheResources) {
    const std::pair<const char*, int> cases[] = {
        {"Xft.dpi:\t120\n", 120},
        {"Xft.antialias:\t1\nXft.dpi:\t192\nXft.hinting:\t1\n", 192},
        {"Xft.dpi:\t144", 144},
        {"Xft.dpi: 96\r\n", 96},
        {"Xft.dpi:\t120\nXft.dpi:\t144\n", 144}, // the last one counts
        {"Xft.dpi:\t96.5\n", 0},
        {"Xft.dpi:\t0\n", 0},
        {"Xft.dpi:\t99999999\n", 0},
        {"Xft.dpi:\t\n", 0},
        {"Xft.dpix:\t120\n", 0},
        {"Xcursor.size:\t24\n", 0},
        {"", 0},
    };
    for (const auto& [text, dpi] : cases)
        EXPECT_EQ(XftDpi(text), dpi) << text;
}

TEST(ScreenFit, TheScaleQtDerivesFromTheEnvironment) {
    struct Case {
        std::map<std::string, std::string> env;
        int xftDpi;
        std::optional<double> ratio;
    };
    const Case cases[] = {
        {{}, 0, 1.0},
        {{}, 120, 1.25},
        {{{"QT_SCALE_FACTOR", "1.5"}}, 0, 1.5},
        {{{"QT_SCALE_FACTOR", "2"}}, 120, 2.5},
        {{{"QT_SCALE_FACTOR", "x"}}, 96, 1.0},
        {{{"QT_SCALE_FACTOR", "-1"}}, 96, 1.0},
        {{{"QT_ENABLE_HIGHDPI_SCALING", "0"}, {"QT_SCALE_FACTOR", "1.25"}}, 192, 1.25},
        {{{"QT_SCALE_FACTOR_ROUNDING_POLICY", "PassThrough"}}, 144, 1.5},
        {{{"QT_SCALE_FACTOR_ROUNDING_POLICY", "Round"}}, 144, std::nullopt},
        {{{"QT_SCREEN_SCALE_FACTORS", "1.5"}}, 0, std::nullopt},
        {{{"QT_FONT_DPI", "120"}}, 0, std::nullopt},
        {{{"QT_USE_PHYSICAL_DPI", "1"}}, 0, std::nullopt},
    };
    for (const Case& c : cases) {
        const TGetEnv env = [&c](const char* name) -> const char* {
            const auto it = c.env.find(name);
            return it == c.env.end() ? nullptr : it->second.c_str();
        };
        const std::optional<TQtScale> scale = QtScale(env, c.xftDpi);
        ASSERT_EQ(scale.has_value(), c.ratio.has_value()) << c.env.size() << " / " << c.xftDpi;
        if (scale) {
            EXPECT_DOUBLE_EQ(scale->Ratio(), *c.ratio) << c.xftDpi;
        }
    }
}

TEST(ScreenFit, TheFrameKeepsItsTitleBarOnScreen) {
    // Where the frame fits, the window stays where it always was: the area's centre.
    EXPECT_EQ(FramePlace({0, 0, 1920, 1048}, {1014, 732}, kOpenbox), (TPoint{452, 157}));
    EXPECT_EQ(FramePlace({0, 32, 1920, 1048}, {1014, 732}, TFrame{}), (TPoint{452, 189}));
    // Where it would cross the area's edge, the frame is centred instead; where it is too tall,
    // its title bar is at the top.
    EXPECT_EQ(FramePlace({0, 0, 1366, 768}, {1014, 732}, kOpenbox), (TPoint{175, 7}));
    EXPECT_EQ(FramePlace({0, 0, 1366, 736}, {1014, 732}, kOpenbox), (TPoint{175, 0}));
    EXPECT_EQ(FramePlace({0, 40, 1366, 728}, {1014, 732}, kOpenbox), (TPoint{175, 40}));
    // Whether the start leaves everything as it was: the place as well as the size.
    EXPECT_TRUE(CentredInside({0, 0, 1920, 1048}, ScreenSize(1.0), TypicalFrame(0)));
    EXPECT_FALSE(CentredInside({0, 0, 1920, 1048}, ScreenSize(1.5), TypicalFrame(0)));
    EXPECT_FALSE(CentredInside({0, 0, 1280, 770}, ScreenSize(1.0), TypicalFrame(0)));
    // 1280 x 800: openbox's frame is inside, a generous guess is not (the start then asks).
    EXPECT_TRUE(CentredInside({0, 0, 1280, 800}, ScreenSize(1.0), kOpenbox));
    EXPECT_FALSE(CentredInside({0, 0, 1280, 800}, ScreenSize(1.0), TypicalFrame(0)));
}

TEST(ScreenFit, TypicalFrameGrowsWithTheTextSize) {
    EXPECT_EQ(TypicalFrame(0), (TFrame{4, 4, 32, 6}));
    EXPECT_EQ(TypicalFrame(192), (TFrame{8, 8, 64, 12}));
}
