#pragma once
// The X screen as the main window will meet it, read before the application object exists, on a
// connection of its own (libxcb): the screen's size, the work area the desktop's panels leave, the
// desktop's text size (Xft.dpi) and whether a window manager runs; the frame it draws only when
// asked. Every wait is bounded: a server that does not answer in time leaves things as they are.
#include "ScreenFit.h"

#include <chrono>
#include <memory>
#include <optional>

namespace screenfit {

struct TScreenReading {
    TSize screen;
    std::optional<TRect> workArea;
    int xftDpi = 0;
    bool windowManager = false;
};

class TXScreen {
public:
    // Connects to $DISPLAY; Connected() is false when that failed.
    TXScreen();
    ~TXScreen();
    TXScreen(const TXScreen&) = delete;
    TXScreen& operator=(const TXScreen&) = delete;

    bool Connected() const;
    // None when the server did not answer within `bound`.
    std::optional<TScreenReading> Read(std::chrono::milliseconds bound);
    // The frame the window manager would draw around a normal window, asked for an unmapped
    // window (_NET_REQUEST_FRAME_EXTENTS); none when it did not say within `bound`.
    std::optional<TFrame> FrameExtents(std::chrono::milliseconds bound);

private:
    struct TState;
    std::unique_ptr<TState> s_;
};

// Before the application object: where the main window, frame included, does not fit the screen's
// available area at the scale Qt would use, sets QT_SCALE_FACTOR so that it does. Only on X (the
// platform Qt will pick), never where the environment fixes the scale per screen. Must run before
// any other thread reads the environment.
void FitWindowToScreen();
// Once the application object has its own connection: ends the look's. QT_SCALE_FACTOR stays as
// set: the web helper lays its views into the window's panes and must draw at the window's scale.
void EndScreenLook();

// The frame the window manager draws (screen pixels) as learnt by FitWindowToScreen; none when it
// did not look (not on X, or nothing answered).
std::optional<TFrame> StartupFrame();

} // namespace screenfit
