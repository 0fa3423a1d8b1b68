#pragma once
// The connectivity check: a worker thread per check that asks the remote data server for its time
// and hands the answer to the GUI thread. Several checks may run at once; each hands over its own
// answer when it finishes, so the last to finish decides.
#include <QObject>
#include <QThread>

#include <functional>

class TConnectURLThread : public QThread {
    Q_OBJECT
public:
    // What the GUI thread does with the answer: reachable or not, and the two settings.
    using Result = std::function<void(bool reachable, bool checkHead, bool checkMainPage)>;

    bool CheckHead = false;
    bool CheckMainPage = false;

    // Starts one check whose answer goes to `result` on the thread of `receiver`. The thread object
    // releases itself when the check ends. When `receiver` is destroyed, its running checks are
    // stopped and waited for and their answers dropped.
    static void Start(QObject* receiver, bool checkHead, bool checkMainPage, Result result);
    // Checks of `receiver` still running.
    static int Running(QObject* receiver);

protected:
    void run() override { Execute(); }

private:
    TConnectURLThread(QObject* receiver, Result result);
    void Execute();
    QObject* receiver_;
    Result result_;
};
