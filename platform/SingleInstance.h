#pragma once
// The mark of a running instance: an advisory lock (flock) on a file named after the instance in
// the user's runtime folder. The system hands the lock to exactly one process, so of two instances
// starting in the same instant one wins, and it releases the lock when its holder ends in any way,
// so a killed instance never blocks the next start. Needs no application object: it runs first.
#include <QString>

// The per-user folder of the instance lock: $XDG_RUNTIME_DIR when it is an absolute path to a
// folder of ours, otherwise the user's private temporary folder. Ends in '/'; empty when neither
// can be used.
QString InstanceLockFolder();

class SingleInstance {
public:
    explicit SingleInstance(const QString& name);
    ~SingleInstance(); // releases the lock when held
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // True when this process now holds the lock; false when another running instance holds it.
    // Without a usable lock folder the program still runs (true): a missing guard must not lock
    // the learner out.
    bool TryAcquire();
    bool Held() const { return held_; }
    QString LockPath() const { return path_; }

private:
    QString path_;
    int fd_ = -1;
    bool held_ = false;
};
