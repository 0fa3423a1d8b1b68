#pragma once
// The window thread's absences from its event loop, seen from outside: a _NET_WM_PING to the window
// every few milliseconds on a connection of its own, timed until the program's reply reaches the
// root window. The program answers a ping only from its event loop, so a round trip is as long as
// the loop was away when the ping came.
#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

struct TPing {
    double sentMs = 0; // since the observer started
    double roundTripMs = 0;
};

class TPingObserver {
public:
    // Pings the X window `window` of display `display` (null: $DISPLAY) every `periodMs`.
    TPingObserver(unsigned long window, int periodMs = 5, const char* display = nullptr);
    ~TPingObserver();
    TPingObserver(const TPingObserver&) = delete;
    TPingObserver& operator=(const TPingObserver&) = delete;

    // False when the display could not be opened.
    bool Running() const { return running_; }
    double NowMs() const;
    // The pings sent from `fromMs` on (an unanswered one counts as long as it has waited so far).
    std::vector<TPing> Since(double fromMs) const;
    // True when every ping of the last `quietMs` came back within `underMs`, and at least one did.
    bool QuietFor(double quietMs, double underMs) const;

private:
    void run();
    unsigned long window_;
    int periodMs_;
    void* display_ = nullptr;
    std::atomic<bool> stop_{false};
    bool running_ = false;
    std::int64_t startNs_ = 0;
    mutable std::mutex mutex_;
    std::vector<TPing> pings_;
    double pendingSinceMs_ = -1; // the ping awaiting its reply, or -1
    std::thread thread_;
};

// Worst and 99th percentile of round trips.
struct TStall {
    double worstMs = 0;
    double p99Ms = 0;
    int pings = 0;
};
TStall StallOf(const std::vector<TPing>& pings);
