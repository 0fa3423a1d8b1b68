#pragma once
// The mark of a running instance: a lock file named after the instance in the user's runtime folder.
// The lock is taken with an exclusive create, so of two instances starting in the same instant
// exactly one wins; a lock left by a process that no longer runs is recovered.
#include <QString>
#include <memory>

class QLockFile;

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
    std::unique_ptr<QLockFile> lock_;
    bool held_ = false;
};
