#pragma once
// The mark of a running instance: an advisory lock (flock) on a file named after the instance in
// the user's runtime folder. The system hands the lock to exactly one process, so of two instances
// starting in the same instant one wins, and it releases the lock when its holder ends in any way,
// so a killed instance never blocks the next start. Needs no application object: it runs first.
#include <QString>

// The user's runtime folder, for what marks or reaches the running instance (the instance lock, the
// quit-request socket): one per user, whatever TMPDIR says.
//  - $XDG_RUNTIME_DIR when it is an absolute path to a folder of the user's own that nobody else
//    may enter (no group or other permissions);
//  - otherwise ".karvello-runtime" in the user's home ($HOME when absolute, else the account's),
//    made 0700 when missing, and used only when it is a real folder (no symbolic link) of the
//    user's own, made private again should its permissions have been widened.
// Ends in '/'; empty when neither can be used.
QString UserRuntimeFolder();

enum class TInstanceLock {
    Acquired,   // this process is now the running instance
    HeldElse,   // another running instance holds the lock
    Unavailable // no lock can be taken (no runtime folder, file or lock): the guard cannot work
};

class SingleInstance {
public:
    explicit SingleInstance(const QString& name);
    ~SingleInstance(); // releases the lock when held
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // Takes the lock. Fails closed: when it cannot be taken the answer is Unavailable, never
    // Acquired, so a broken guard never lets a second window onto the database.
    TInstanceLock TryAcquire();
    bool Held() const { return held_; }
    QString LockPath() const { return path_; }

private:
    QString path_;
    int fd_ = -1;
    bool held_ = false;
};

// The lock of a data folder (the folder holding DriveDB.mdb): an advisory lock on the folder itself.
// Every process that works on the folder's database takes it, whatever runtime folder it has (a
// desktop session beside su, ssh or cron), and a bank upgrade takes it before it touches anything.
// It needs no file of its own, so a read-only folder can be locked too.
class TFolderLock {
public:
    explicit TFolderLock(const QString& folder);
    ~TFolderLock();
    TFolderLock(const TFolderLock&) = delete;
    TFolderLock& operator=(const TFolderLock&) = delete;

    // Fails closed, as SingleInstance does.
    TInstanceLock TryAcquire();
    bool Held() const { return held_; }
    QString Folder() const { return folder_; }

private:
    QString folder_;
    int fd_ = -1;
    bool held_ = false;
};
