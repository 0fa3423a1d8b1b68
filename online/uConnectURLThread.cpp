#include "uConnectURLThread.h"

#include "RunRemoteQuery.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// The checks of one window, stopped and waited for when the window goes, before anything they
// would hand over to it could arrive at a destroyed window. Every wait of a check (the host-name
// lookup included) looks for the stop request at least every 50 ms, so the close never waits
// longer than that for a check.
class TCheckList : public QObject {
public:
    explicit TCheckList(QObject* owner) : QObject(owner) {
        setObjectName(QStringLiteral("connectivityChecks"));
    }
    ~TCheckList() override {
        for (TConnectURLThread* t : threads)
            t->requestInterruption();
        for (TConnectURLThread* t : threads) {
            t->wait();
            delete t;
        }
    }
    std::vector<TConnectURLThread*> threads;
};

TCheckList* checksOf(QObject* receiver, bool create) {
    auto* list =
        receiver->findChild<TCheckList*>(QStringLiteral("connectivityChecks"), Qt::FindDirectChildrenOnly);
    if (!list && create) list = new TCheckList(receiver);
    return list;
}

} // namespace

TConnectURLThread::TConnectURLThread(QObject* receiver, Result result)
    : receiver_(receiver), result_(std::move(result)) {}

void TConnectURLThread::Start(QObject* receiver, bool checkHead, bool checkMainPage, Result result) {
    TCheckList* list = checksOf(receiver, true);
    auto* t = new TConnectURLThread(list, std::move(result));
    list->threads.push_back(t);
    t->CheckHead = checkHead;
    t->CheckMainPage = checkMainPage;
    // Released on the GUI thread once it has ended; the list is the context, so nothing of this
    // runs after the window has gone.
    connect(t, &QThread::finished, list, [list, t] {
        auto& v = list->threads;
        const auto it = std::find(v.begin(), v.end(), t);
        if (it == v.end()) return;
        v.erase(it);
        t->wait();
        delete t;
    });
    t->start();
}

int TConnectURLThread::Running(QObject* receiver) {
    TCheckList* list = checksOf(receiver, false);
    return list ? static_cast<int>(list->threads.size()) : 0;
}

void TConnectURLThread::Execute() {
    auto data = std::make_unique<TClientDataSet>();
    const bool reachable =
        RunRemoteQuery(*data, QStringLiteral("SELECT GETDATE() "), QStringLiteral("Active"), false) &&
        data->RecordCount() > 0;
    data.reset();
    // A stopped check hands nothing over.
    if (isInterruptionRequested()) return;
    QMetaObject::invokeMethod(
        receiver_,
        [result = result_, reachable, head = CheckHead, main = CheckMainPage] {
            result(reachable, head, main);
        },
        Qt::QueuedConnection);
}
