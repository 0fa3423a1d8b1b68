#include "WebHelperView.h"

#include "CacheFolder.h"
#include "web/WebChannel.h"

#include <QEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPointer>
#include <QProcess>
#include <QWidget>

#include <cerrno>
#include <filesystem>
#include <map>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using webchannel::THelperMessage;
using webchannel::TProgramMessage;

QString g_programForTests;
bool g_started = false;
int g_lastViewId = 0;

// karvello-web beside the running executable or, for test programs in a folder beside the program
// folder, in ../bin (as the modules are found).
QString helperProgram() {
    if (!g_programForTests.isEmpty()) return g_programForTests;
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    for (const std::filesystem::path& p :
         {exe.parent_path() / "karvello-web", exe.parent_path().parent_path() / "bin" / "karvello-web"}) {
        const QFileInfo f(QString::fromStdString(p.string()));
        if (f.isFile() && f.isExecutable()) return f.filePath();
    }
    return {};
}

// Qt and the graphics driver keep the shaders they compile for a page in the user's cache folder
// (~/.cache). The helper keeps them in the run's cache folder, which is emptied when the window
// closes.
QString shaderFolder() {
    const std::string cache = kvcache::CacheFolder(true);
    if (cache.empty()) return {};
    const std::string folder = cache + "shaders";
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return {};
    return QString::fromStdString(folder);
}

class TWebView;

// The helper process and its channel. Everything it writes is outside input: a line that is not
// exactly a message, a message for a view or a script never asked about, or more than a line's
// bound without a newline ends the helper, and every view shows its picture again.
class THelper : public QObject, public std::enable_shared_from_this<THelper> {
public:
    // The running helper, or a new one; nullptr when it cannot start.
    static std::shared_ptr<THelper> Get();
    ~THelper() override { Stop(); }

    void Add(int view, TWebView* v) { views_[view] = v; }
    void Remove(int view) { views_.erase(view); }
    void Send(const TProgramMessage& m) {
        if (process_) process_->write(webchannel::Encode(webchannel::ToJson(m)));
    }
    qint64 NextScript() { return ++lastScript_; }
    // A script stays asked when its view closes: its answer may be on its way.
    void ScriptAsked(qint64 n, int view) { scripts_[n] = view; }

private:
    THelper() = default;
    bool Start();
    void Read();
    void Dispatch(const THelperMessage& m);
    void Lose();
    // Ends the process without waiting for it: it is reaped when it has gone.
    void Stop() {
        QProcess* p = process_.release();
        if (!p) return;
        QObject::disconnect(p, nullptr, this, nullptr);
        if (p->state() == QProcess::NotRunning) {
            delete p;
            return;
        }
        QObject::connect(p, &QProcess::finished, p, &QObject::deleteLater);
        p->closeWriteChannel();
        p->kill();
    }

    std::unique_ptr<QProcess> process_;
    webchannel::TLineReader reader_;
    std::map<int, TWebView*> views_;
    std::map<qint64, int> scripts_; // scripts asked and not answered, with their view
    qint64 lastScript_ = 0;
};

std::weak_ptr<THelper> g_helper;

// The views alive, by their number: a view's handler may end another view.
std::map<int, TWebView*>& liveViews() {
    static std::map<int, TWebView*> views;
    return views;
}

class TWebView : public QObject, public IWebView {
public:
    explicit TWebView(QWidget* parent) : id_(++g_lastViewId), parent_(parent) {
        place_ = new QWidget(parent);
        place_->setObjectName(QStringLiteral("webView"));
        // A native window of its own inside the main window, for the helper's window to be laid
        // into; the main window itself keeps the native window it has.
        place_->setAttribute(Qt::WA_DontCreateNativeAncestors);
        place_->setAttribute(Qt::WA_NativeWindow);
        place_->setGeometry(parent->rect());
        place_->show();
        parent->installEventFilter(this);
        place_->installEventFilter(this);
        liveViews()[id_] = this;
    }
    ~TWebView() override {
        if (helper_) {
            TProgramMessage m;
            m.kind = TProgramMessage::Kind::Close;
            m.view = id_;
            helper_->Send(m);
            helper_->Remove(id_);
        }
        liveViews().erase(id_);
        // The last view ends the helper before its window loses the one it is laid into.
        helper_.reset();
        delete place_.data();
    }

    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() == QEvent::Resize) {
            if (watched == parent_ && place_)
                place_->setGeometry(parent_->rect());
            else if (watched == place_)
                SendSize();
        }
        return false;
    }

    QWidget* Widget() override { return place_; }
    void Navigate(const QUrl& url) override {
        // Not from inside the pane's own call: the pane shows its picture once that is over.
        if (!Open()) {
            QMetaObject::invokeMethod(
                this,
                [this] {
                    if (!helper_) Lost();
                },
                Qt::QueuedConnection);
            return;
        }
        TProgramMessage m;
        m.kind = TProgramMessage::Kind::Go;
        m.view = id_;
        m.text = url.toString(QUrl::FullyEncoded);
        helper_->Send(m);
    }
    void SetDocumentComplete(std::function<void(bool)> handler) override { complete_ = std::move(handler); }
    void RunScript(const QString& script, std::function<void(const QVariant&)> done) override {
        // No page without a helper: such a script has no value (and starts no helper).
        if (!helper_) {
            QMetaObject::invokeMethod(
                this,
                [done = std::move(done)] {
                    if (done) done(QVariant());
                },
                Qt::QueuedConnection);
            return;
        }
        TProgramMessage m;
        m.kind = TProgramMessage::Kind::Run;
        m.view = id_;
        m.number = helper_->NextScript();
        m.text = script;
        scripts_[m.number] = std::move(done);
        helper_->ScriptAsked(m.number, id_);
        helper_->Send(m);
    }
    void SetMemoryCeiling(qint64 bytes, std::function<void()> exceeded) override {
        ceiling_ = bytes;
        exceeded_ = std::move(exceeded);
        if (helper_) SendCeiling();
    }

    // From the helper.
    void Loaded(bool ok) {
        if (complete_) complete_(ok);
    }
    void Value(qint64 n, const QVariant& v) {
        const auto it = scripts_.find(n);
        if (it == scripts_.end()) return;
        const std::function<void(const QVariant&)> done = std::move(it->second);
        scripts_.erase(it);
        if (done) done(v);
    }
    void OverCeiling() {
        if (exceeded_) exceeded_();
    }
    // The helper has gone: scripts get no value, the pane its picture; a new page starts afresh.
    void Lost() {
        helper_.reset();
        std::map<qint64, std::function<void(const QVariant&)>> scripts;
        scripts.swap(scripts_);
        for (auto& [n, done] : scripts)
            if (done) done(QVariant());
        if (exceeded_) exceeded_();
    }

private:
    bool Open() {
        if (helper_) return true;
        if (!place_) return false;
        helper_ = THelper::Get();
        if (!helper_) return false;
        helper_->Add(id_, this);
        TProgramMessage m;
        m.kind = TProgramMessage::Kind::Open;
        m.view = id_;
        m.window = static_cast<quint64>(place_->winId());
        m.width = std::clamp(place_->width(), 0, webchannel::kMaxSide);
        m.height = std::clamp(place_->height(), 0, webchannel::kMaxSide);
        helper_->Send(m);
        SendCeiling();
        return true;
    }
    void SendSize() {
        if (!helper_ || !place_) return;
        TProgramMessage m;
        m.kind = TProgramMessage::Kind::Size;
        m.view = id_;
        m.width = std::clamp(place_->width(), 0, webchannel::kMaxSide);
        m.height = std::clamp(place_->height(), 0, webchannel::kMaxSide);
        helper_->Send(m);
    }
    void SendCeiling() {
        TProgramMessage m;
        m.kind = TProgramMessage::Kind::Ceiling;
        m.view = id_;
        m.number = std::max<qint64>(ceiling_, 0);
        helper_->Send(m);
    }

    const int id_;
    QPointer<QWidget> parent_, place_;
    std::shared_ptr<THelper> helper_;
    std::map<qint64, std::function<void(const QVariant&)>> scripts_;
    qint64 ceiling_ = 0;
    std::function<void(bool)> complete_;
    std::function<void()> exceeded_;
};

std::shared_ptr<THelper> THelper::Get() {
    if (std::shared_ptr<THelper> running = g_helper.lock()) return running;
    // Gone through the event loop: the last view may let it go from inside the helper's own call.
    std::shared_ptr<THelper> h(new THelper, [](THelper* p) {
        p->Stop();
        p->deleteLater();
    });
    if (!h->Start() || !h->process_) return nullptr;
    g_helper = h;
    return h;
}

bool THelper::Start() {
    const QString program = helperProgram();
    if (program.isEmpty()) return false;
    process_ = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QGuiApplication::platformName());
    if (const QString shaders = shaderFolder(); !shaders.isEmpty())
        env.insert(QStringLiteral("XDG_CACHE_HOME"), shaders);
    process_->setProcessEnvironment(env);
    // The engine's messages go where the program's go; its channel is standard input and output.
    process_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QObject::connect(process_.get(), &QProcess::readyReadStandardOutput, this, &THelper::Read);
    QObject::connect(process_.get(), &QProcess::finished, this, &THelper::Lose);
    QObject::connect(process_.get(), &QProcess::errorOccurred, this, [this](QProcess::ProcessError e) {
        if (e == QProcess::FailedToStart || e == QProcess::Crashed) Lose();
    });
    process_->start(program, {QStringLiteral("--parent"), QString::number(::getpid())});
    g_started = true;
    return true;
}

void THelper::Read() {
    char buf[65536];
    while (process_ && process_->bytesAvailable() > 0) {
        const qint64 n = process_->read(buf, sizeof buf);
        if (n <= 0) break;
        reader_.Feed(buf, n);
        while (std::optional<QByteArray> line = reader_.Next()) {
            const std::optional<THelperMessage> m = webchannel::ParseHelperMessage(*line);
            if (!m) return Lose();
            // The message may end this helper (through a view's handler): keep it for the call.
            const std::shared_ptr<THelper> self = shared_from_this();
            Dispatch(*m);
            if (!process_) return;
        }
        if (reader_.Broken()) return Lose();
    }
}

void THelper::Dispatch(const THelperMessage& m) {
    using K = THelperMessage::Kind;
    if (m.view > g_lastViewId) return Lose();
    if (m.kind == K::Value) {
        const auto it = scripts_.find(m.number);
        if (it == scripts_.end() || it->second != m.view) return Lose();
        scripts_.erase(it);
    }
    // A view closed meanwhile hears nothing more.
    const auto v = views_.find(m.view);
    if (v == views_.end()) return;
    switch (m.kind) {
    case K::Loaded:
        v->second->Loaded(m.ok);
        break;
    case K::Value:
        v->second->Value(m.number, m.value);
        break;
    case K::OverCeiling:
        v->second->OverCeiling();
        break;
    }
}

void THelper::Lose() {
    if (!process_) return;
    const std::shared_ptr<THelper> self = shared_from_this();
    Stop();
    std::map<int, TWebView*> views;
    views.swap(views_);
    scripts_.clear();
    if (g_helper.lock() == self) g_helper.reset();
    for (const auto& [id, unused] : views)
        if (const auto v = liveViews().find(id); v != liveViews().end()) v->second->Lost();
}

} // namespace

IWebView* CreateHelperWebView(QWidget* parent) {
    if (!parent) return nullptr;
    // The helper's windows are laid into the program's on X; offscreen nothing is shown either way.
    const QString platform = QGuiApplication::platformName();
    if (platform != u"xcb" && platform != u"offscreen") return nullptr;
    if (helperProgram().isEmpty()) return nullptr;
    return new TWebView(parent);
}

bool WebHelperStarted() {
    return g_started;
}

void SetWebHelperProgramForTests(const QString& program) {
    g_programForTests = program;
}
