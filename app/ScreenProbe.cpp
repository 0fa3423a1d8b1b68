#include "ScreenProbe.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>

namespace screenfit {

namespace {

using Clock = std::chrono::steady_clock;

std::optional<TFrame> gStartupFrame;
// Kept until the application object has its own connection: a server whose last client leaves
// resets (xvfb-run's, a bare one), and would refuse Qt for a moment.
std::unique_ptr<TXScreen> gConnection;

} // namespace

struct TXScreen::TState {
    xcb_connection_t* c = nullptr;
    xcb_window_t root = 0;
    xcb_visualid_t visual = 0;
    TSize size;
    xcb_atom_t requestFrame = XCB_ATOM_NONE, frameExtents = XCB_ATOM_NONE;

    // The reply to `sequence`, or null on an error, a broken connection or once `deadline` passed.
    void* Wait(unsigned sequence, Clock::time_point deadline) const {
        xcb_flush(c);
        for (;;) {
            void* reply = nullptr;
            xcb_generic_error_t* error = nullptr;
            if (xcb_poll_for_reply(c, sequence, &reply, &error)) {
                std::free(error);
                return reply;
            }
            if (xcb_connection_has_error(c)) return nullptr;
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0) return nullptr;
            pollfd p{xcb_get_file_descriptor(c), POLLIN, 0};
            poll(&p, 1, static_cast<int>(left.count()) + 1);
        }
    }
    template <class Reply>
    std::unique_ptr<Reply, decltype(&std::free)> WaitFor(unsigned sequence,
                                                         Clock::time_point deadline) const {
        return {static_cast<Reply*>(Wait(sequence, deadline)), &std::free};
    }
    unsigned Intern(const char* name) const {
        return xcb_intern_atom(c, 1, static_cast<uint16_t>(std::strlen(name)), name).sequence;
    }
    xcb_atom_t Atom(unsigned sequence, Clock::time_point deadline) const {
        const auto r = WaitFor<xcb_intern_atom_reply_t>(sequence, deadline);
        return r ? r->atom : xcb_atom_t{XCB_ATOM_NONE};
    }
    unsigned Property(xcb_window_t w, xcb_atom_t atom, xcb_atom_t type, uint32_t longs) const {
        return xcb_get_property(c, 0, w, atom, type, 0, longs).sequence;
    }
};

TXScreen::TXScreen() : s_(std::make_unique<TState>()) {
    int number = 0;
    s_->c = xcb_connect(nullptr, &number);
    if (xcb_connection_has_error(s_->c)) return;
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(s_->c));
    for (; it.rem && number > 0; --number)
        xcb_screen_next(&it);
    if (!it.rem) return;
    s_->root = it.data->root;
    s_->visual = it.data->root_visual;
    s_->size = {it.data->width_in_pixels, it.data->height_in_pixels};
}

TXScreen::~TXScreen() {
    if (s_->c) xcb_disconnect(s_->c);
}

bool TXScreen::Connected() const {
    return s_->c && !xcb_connection_has_error(s_->c) && s_->root;
}

std::optional<TScreenReading> TXScreen::Read(std::chrono::milliseconds bound) {
    if (!Connected()) return std::nullopt;
    const auto deadline = Clock::now() + bound;
    TState& s = *s_;
    // The atoms (and the resources, whose atom is fixed) in one go, then the root's properties.
    const unsigned workAreaAtom = s.Intern("_NET_WORKAREA");
    const unsigned desktopAtom = s.Intern("_NET_CURRENT_DESKTOP");
    const unsigned wmCheckAtom = s.Intern("_NET_SUPPORTING_WM_CHECK");
    const unsigned requestAtom = s.Intern("_NET_REQUEST_FRAME_EXTENTS");
    const unsigned extentsAtom = s.Intern("_NET_FRAME_EXTENTS");
    const unsigned resources = s.Property(s.root, XCB_ATOM_RESOURCE_MANAGER, XCB_ATOM_STRING, 64 * 1024 / 4);
    xcb_flush(s.c);
    const xcb_atom_t workArea = s.Atom(workAreaAtom, deadline);
    const xcb_atom_t desktop = s.Atom(desktopAtom, deadline);
    const xcb_atom_t wmCheck = s.Atom(wmCheckAtom, deadline);
    s.requestFrame = s.Atom(requestAtom, deadline);
    s.frameExtents = s.Atom(extentsAtom, deadline);
    const auto resourceReply = s.WaitFor<xcb_get_property_reply_t>(resources, deadline);
    if (Clock::now() >= deadline || xcb_connection_has_error(s.c)) return std::nullopt;

    TScreenReading reading;
    reading.screen = s.size;
    if (resourceReply && resourceReply->format == 8)
        reading.xftDpi =
            XftDpi(std::string_view(static_cast<const char*>(xcb_get_property_value(resourceReply.get())),
                                    static_cast<size_t>(xcb_get_property_value_length(resourceReply.get()))));
    // An atom no client has made yet means no window manager set that property.
    const unsigned none = 0;
    const unsigned areas = workArea ? s.Property(s.root, workArea, XCB_ATOM_CARDINAL, 4 * 64) : none;
    const unsigned current = desktop ? s.Property(s.root, desktop, XCB_ATOM_CARDINAL, 1) : none;
    const unsigned check = wmCheck ? s.Property(s.root, wmCheck, XCB_ATOM_WINDOW, 1) : none;
    xcb_flush(s.c);
    uint32_t index = 0;
    if (current) {
        const auto r = s.WaitFor<xcb_get_property_reply_t>(current, deadline);
        if (r && r->format == 32 && xcb_get_property_value_length(r.get()) >= 4)
            index = *static_cast<const uint32_t*>(xcb_get_property_value(r.get()));
    }
    if (areas) {
        const auto r = s.WaitFor<xcb_get_property_reply_t>(areas, deadline);
        if (r && r->format == 32) {
            const auto* v = static_cast<const uint32_t*>(xcb_get_property_value(r.get()));
            const size_t count = static_cast<size_t>(xcb_get_property_value_length(r.get())) / 16;
            if (count) {
                if (index >= count) index = 0;
                const uint32_t* a = v + 4 * index;
                if (a[0] < 65536 && a[1] < 65536 && a[2] < 65536 && a[3] < 65536)
                    reading.workArea = TRect{static_cast<int>(a[0]), static_cast<int>(a[1]),
                                             static_cast<int>(a[2]), static_cast<int>(a[3])};
            }
        }
    }
    if (check) {
        const auto r = s.WaitFor<xcb_get_property_reply_t>(check, deadline);
        reading.windowManager = r && r->format == 32 && xcb_get_property_value_length(r.get()) >= 4;
    }
    if (Clock::now() >= deadline || xcb_connection_has_error(s.c)) return std::nullopt;
    return reading;
}

std::optional<TFrame> TXScreen::FrameExtents(std::chrono::milliseconds bound) {
    TState& s = *s_;
    if (!Connected() || !s.requestFrame || !s.frameExtents) return std::nullopt;
    const auto deadline = Clock::now() + bound;
    const xcb_window_t window = xcb_generate_id(s.c);
    const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(s.c, XCB_COPY_FROM_PARENT, window, s.root, 0, 0,
                      static_cast<uint16_t>(kWindowSize.width), static_cast<uint16_t>(kWindowSize.height), 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, s.visual, XCB_CW_EVENT_MASK, &events);
    // A window of fixed size, as the main window is: window managers give it no resize handles.
    uint32_t hints[18] = {};
    hints[0] = 16 | 32; // PMinSize | PMaxSize
    hints[5] = hints[7] = static_cast<uint32_t>(kWindowSize.width);
    hints[6] = hints[8] = static_cast<uint32_t>(kWindowSize.height);
    xcb_change_property(s.c, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS,
                        32, 18, hints);
    xcb_client_message_event_t ask{};
    ask.response_type = XCB_CLIENT_MESSAGE;
    ask.format = 32;
    ask.window = window;
    ask.type = s.requestFrame;
    xcb_send_event(s.c, 0, s.root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&ask));
    xcb_flush(s.c);
    std::optional<TFrame> frame;
    bool told = false;
    while (!told && !xcb_connection_has_error(s.c)) {
        if (xcb_generic_event_t* e = xcb_poll_for_event(s.c)) {
            if ((e->response_type & 0x7f) == XCB_PROPERTY_NOTIFY) {
                const auto* p = reinterpret_cast<const xcb_property_notify_event_t*>(e);
                told = p->window == window && p->atom == s.frameExtents;
            }
            std::free(e);
            continue;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) break;
        pollfd p{xcb_get_file_descriptor(s.c), POLLIN, 0};
        poll(&p, 1, static_cast<int>(left.count()) + 1);
    }
    if (told) {
        const auto r = s.WaitFor<xcb_get_property_reply_t>(
            s.Property(window, s.frameExtents, XCB_ATOM_CARDINAL, 4), deadline);
        if (r && r->format == 32 && xcb_get_property_value_length(r.get()) >= 16) {
            const auto* v = static_cast<const uint32_t*>(xcb_get_property_value(r.get()));
            if (v[0] < 1024 && v[1] < 1024 && v[2] < 1024 && v[3] < 1024)
                frame = TFrame{static_cast<int>(v[0]), static_cast<int>(v[1]), static_cast<int>(v[2]),
                               static_cast<int>(v[3])};
        }
    }
    xcb_destroy_window(s.c, window);
    xcb_flush(s.c);
    return frame;
}

void FitWindowToScreen() {
    using namespace std::chrono_literals;
    // Qt picks the platform from QT_QPA_PLATFORM, else X unless the session is a Wayland one.
    if (const char* platform = std::getenv("QT_QPA_PLATFORM"); platform && *platform) {
        if (std::strncmp(platform, "xcb", 3) != 0) return;
    } else if (const char* session = std::getenv("XDG_SESSION_TYPE");
               session && std::strcmp(session, "wayland") == 0) {
        return;
    }
    if (const char* display = std::getenv("DISPLAY"); !display || !*display) return;
    const TGetEnv env = [](const char* name) -> const char* { return std::getenv(name); };
    if (!QtScale(env, 0)) return;
    gConnection = std::make_unique<TXScreen>();
    TXScreen& x = *gConnection;
    if (!x.Connected()) return;
    const std::optional<TScreenReading> reading = x.Read(250ms);
    if (!reading) return;
    const std::optional<TQtScale> scale = QtScale(env, reading->xftDpi);
    if (!scale) return;
    const TRect area = AvailableArea(reading->screen, reading->workArea);
    const TSize room{area.width, area.height};
    const double ratio = scale->Ratio();
    TFrame frame;
    if (reading->windowManager) {
        // Where even a generous frame leaves the window fitting where it always was, nothing is
        // changed; only a screen where it may not asks the window manager for its real frame.
        frame = TypicalFrame(reading->xftDpi);
        if (CentredInside(area, ScreenSize(ratio), frame)) return;
        if (const std::optional<TFrame> told = x.FrameExtents(150ms)) frame = *told;
    }
    gStartupFrame = frame;
    const double fit = FittingRatio(room, frame, ratio);
    if (fit == ratio) return;
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", fit / scale->platform);
    setenv("QT_SCALE_FACTOR", text, 1);
}

void EndScreenLook() {
    gConnection.reset();
}

std::optional<TFrame> StartupFrame() {
    return gStartupFrame;
}

} // namespace screenfit
