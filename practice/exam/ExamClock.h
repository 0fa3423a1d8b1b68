#pragma once
// The mock exam's clock: the real tests allow 45 minutes for subject one and 30 for subject four
// (deployment settings; 0 means no clock). Times are milliseconds of a monotonic clock, passed in,
// so the rules are tested without waiting.
#include <QString>
#include <cstdint>

class TExamClock {
public:
    // A clock of `limitSeconds` (0 or less: no clock), not running.
    explicit TExamClock(int limitSeconds = 0)
        : limitMs_(limitSeconds > 0 ? std::int64_t(limitSeconds) * 1000 : 0) {}
    bool Enabled() const { return limitMs_ > 0; }
    // (Re)starts the full time: a new paper, a retake.
    void Start(std::int64_t nowMs) {
        startMs_ = nowMs;
        running_ = Enabled();
        expired_ = false;
    }
    // Stops it (hand-in); the time used stays readable.
    void Stop(std::int64_t nowMs) {
        if (running_) stoppedAtMs_ = nowMs;
        running_ = false;
    }
    bool Running() const { return running_; }
    // Whole seconds left, rounded up so that 00:00 shows only when the time is really up.
    int RemainingSeconds(std::int64_t nowMs) const {
        if (!Enabled()) return 0;
        const std::int64_t used = (running_ ? nowMs : stoppedAtMs_) - startMs_;
        const std::int64_t left = limitMs_ - used;
        return left <= 0 ? 0 : int((left + 999) / 1000);
    }
    int SecondsUsed(std::int64_t nowMs) const {
        const std::int64_t used = (running_ ? nowMs : stoppedAtMs_) - startMs_;
        return used < 0 ? 0 : int(used / 1000);
    }
    // True exactly once per start, at the first look when the time is up; the caller then hands in.
    bool TakeExpiry(std::int64_t nowMs) {
        if (!running_ || expired_ || nowMs - startMs_ < limitMs_) return false;
        expired_ = true;
        Stop(startMs_ + limitMs_);
        return true;
    }

private:
    std::int64_t limitMs_ = 0;
    std::int64_t startMs_ = 0;
    std::int64_t stoppedAtMs_ = 0;
    bool running_ = false;
    bool expired_ = false;
};

// "mm:ss" (minutes may exceed 59: "45:00").
inline QString ClockText(int seconds) {
    if (seconds < 0) seconds = 0;
    return QStringLiteral("%1:%2")
        .arg(seconds / 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

// The limit for a subject from the deployment minutes (subject 1: one, anything else: four).
inline int ExamLimitSeconds(int subject, int minutesSubject1, int minutesSubject4) {
    const int m = subject == 1 ? minutesSubject1 : minutesSubject4;
    return m > 0 ? m * 60 : 0;
}
