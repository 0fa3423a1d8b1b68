#include "PingObserver.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <algorithm>
#include <chrono>
#include <ctime>
#include <poll.h>

namespace {

std::int64_t monotonicNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::int64_t>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

// The server's time now: the stamp of a property change on a window of our own. A ping carries a
// real time, as a window manager's does.
Time serverTime(Display* d) {
    const Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
    XSelectInput(d, w, PropertyChangeMask);
    const unsigned char byte = 0;
    XChangeProperty(d, w, XA_WM_NAME, XA_STRING, 8, PropModeAppend, &byte, 0);
    XEvent e;
    XWindowEvent(d, w, PropertyChangeMask, &e);
    XDestroyWindow(d, w);
    return e.xproperty.time;
}

} // namespace

TPingObserver::TPingObserver(unsigned long window, int periodMs, const char* display)
    : window_(window), periodMs_(periodMs) {
    Display* d = XOpenDisplay(display);
    if (!d) return;
    display_ = d;
    startNs_ = monotonicNs();
    running_ = true;
    thread_ = std::thread([this] { run(); });
}

TPingObserver::~TPingObserver() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (display_) XCloseDisplay(static_cast<Display*>(display_));
}

double TPingObserver::NowMs() const {
    return (monotonicNs() - startNs_) / 1e6;
}

void TPingObserver::run() {
    Display* d = static_cast<Display*>(display_);
    const Window root = DefaultRootWindow(d);
    const Atom protocols = XInternAtom(d, "WM_PROTOCOLS", False);
    const Atom ping = XInternAtom(d, "_NET_WM_PING", False);
    // The reply goes to the root window (structure or substructure notify) for the window manager.
    XSelectInput(d, root, StructureNotifyMask | SubstructureNotifyMask);
    const Time time0 = serverTime(d);
    const double t0 = NowMs();
    long serial = 0;
    const int fd = ConnectionNumber(d);
    while (!stop_) {
        const double sent = NowMs();
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = window_;
        e.xclient.message_type = protocols;
        e.xclient.format = 32;
        e.xclient.data.l[0] = static_cast<long>(ping);
        e.xclient.data.l[1] = static_cast<long>(time0 + static_cast<Time>(sent - t0));
        e.xclient.data.l[2] = static_cast<long>(window_);
        e.xclient.data.l[3] = ++serial;
        XSendEvent(d, window_, False, NoEventMask, &e);
        XFlush(d);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            pendingSinceMs_ = sent;
        }
        bool answered = false;
        while (!answered && !stop_) {
            while (!answered && XPending(d) > 0) {
                XEvent r;
                XNextEvent(d, &r);
                answered = r.type == ClientMessage && r.xclient.message_type == protocols &&
                           static_cast<Atom>(r.xclient.data.l[0]) == ping && r.xclient.data.l[3] == serial;
            }
            if (answered) break;
            pollfd p{fd, POLLIN, 0};
            poll(&p, 1, 50);
        }
        const double back = NowMs();
        {
            std::lock_guard<std::mutex> lock(mutex_);
            pendingSinceMs_ = -1;
            if (answered) pings_.push_back({sent, back - sent});
        }
        const double next = sent + periodMs_;
        const double wait = next - NowMs();
        if (wait > 0) std::this_thread::sleep_for(std::chrono::microseconds(static_cast<long>(wait * 1000)));
    }
}

std::vector<TPing> TPingObserver::Since(double fromMs) const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<TPing> out;
    for (auto it = pings_.rbegin(); it != pings_.rend() && it->sentMs >= fromMs; ++it)
        out.push_back(*it);
    std::reverse(out.begin(), out.end());
    if (pendingSinceMs_ >= fromMs) out.push_back({pendingSinceMs_, NowMs() - pendingSinceMs_});
    return out;
}

bool TPingObserver::QuietFor(double quietMs, double underMs) const {
    const std::vector<TPing> recent = Since(NowMs() - quietMs);
    if (recent.empty()) return false;
    return std::all_of(recent.begin(), recent.end(),
                       [underMs](const TPing& p) { return p.roundTripMs < underMs; });
}

TStall StallOf(const std::vector<TPing>& pings) {
    TStall s;
    s.pings = static_cast<int>(pings.size());
    if (pings.empty()) return s;
    std::vector<double> rt;
    rt.reserve(pings.size());
    for (const TPing& p : pings)
        rt.push_back(p.roundTripMs);
    std::sort(rt.begin(), rt.end());
    s.worstMs = rt.back();
    // Nearest rank: the smallest round trip that 99 % of the pings do not exceed.
    const std::size_t rank = (rt.size() * 99 + 99) / 100;
    s.p99Ms = rt[std::min(rt.size(), std::max<std::size_t>(rank, 1)) - 1];
    return s;
}
