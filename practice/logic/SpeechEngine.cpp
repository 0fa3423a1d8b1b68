#include "SpeechEngine.h"

#include <alsa/asoundlib.h>
#include <espeak-ng/speak_lib.h>
#include <speech-dispatcher/libspeechd.h>

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QMetaObject>

#include <atomic>
#include <cstdlib>
#include <dlfcn.h>
#include <set>

namespace {

const char* g_speechLibrary = "libespeak-ng.so.1";

// The synthesiser library's functions, bound on first use.
struct TEspeak {
    decltype(&espeak_Initialize) initialize = nullptr;
    decltype(&espeak_SetSynthCallback) setCallback = nullptr;
    decltype(&espeak_SetVoiceByName) setVoice = nullptr;
    decltype(&espeak_SetParameter) setParameter = nullptr;
    decltype(&espeak_Synth) synth = nullptr;
    int rate = 0;
    QString problem;
};

std::mutex g_synthMutex;
const std::function<bool(const short*, int)>* g_sink = nullptr; // under g_synthMutex

int SynthCallback(short* wave, int count, espeak_EVENT*) {
    if (!g_sink || !wave || count <= 0) return 0;
    return (*g_sink)(wave, count) ? 0 : 1; // 1 ends the synthesis
}

// Under g_synthMutex.
TEspeak& Espeak() {
    static TEspeak e = [] {
        TEspeak s;
        void* lib = dlopen(g_speechLibrary, RTLD_NOW | RTLD_LOCAL);
        if (!lib) {
            s.problem = QStringLiteral("未安装语音合成库（espeak-ng，软件包 libespeak-ng1）");
            return s;
        }
        bool ok = true;
        auto bind = [&](auto& fn, const char* name) {
            fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(lib, name));
            ok = ok && fn;
        };
        bind(s.initialize, "espeak_Initialize");
        bind(s.setCallback, "espeak_SetSynthCallback");
        bind(s.setVoice, "espeak_SetVoiceByName");
        bind(s.setParameter, "espeak_SetParameter");
        bind(s.synth, "espeak_Synth");
        if (!ok) {
            s.problem = QStringLiteral("语音合成库不完整（%1）").arg(QString::fromLocal8Bit(g_speechLibrary));
            return s;
        }
        // Without DONT_EXIT a missing data folder would end the whole program.
        s.rate = s.initialize(AUDIO_OUTPUT_SYNCHRONOUS, 100, nullptr, espeakINITIALIZE_DONT_EXIT);
        if (s.rate <= 0) {
            s.problem = QStringLiteral("语音合成库无法启动（缺少 espeak-ng-data）");
            return s;
        }
        s.setCallback(&SynthCallback);
        if (s.setVoice("cmn") != EE_OK) {
            s.problem = QStringLiteral("没有普通话语音（软件包 espeak-ng-data）");
            return s;
        }
        // About 3.5 characters a second: clear for learners who read slowly, yet not dragging
        // (the voice's default says under 3).
        s.setParameter(espeakRATE, 225, 0);
        return s;
    }();
    return e;
}

// The sound library, bound on first use.
struct TAlsa {
    decltype(&snd_lib_error_set_handler) errorHandler = nullptr;
    decltype(&snd_pcm_open) open = nullptr;
    decltype(&snd_pcm_close) close = nullptr;
    decltype(&snd_pcm_set_params) setParams = nullptr;
    decltype(&snd_pcm_writei) writei = nullptr;
    decltype(&snd_pcm_recover) recover = nullptr;
    decltype(&snd_pcm_drop) drop = nullptr;
    decltype(&snd_pcm_drain) drain = nullptr;

    static void Quiet(const char*, int, const char*, int, const char*, ...) {}

    // Null when the library or one of its functions is missing.
    static const TAlsa* Load() {
        static const TAlsa* const loaded = []() -> const TAlsa* {
            void* lib = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
            if (!lib) return nullptr;
            static TAlsa a;
            bool ok = true;
            auto bind = [&](auto& fn, const char* name) {
                fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(lib, name));
                ok = ok && fn;
            };
            bind(a.errorHandler, "snd_lib_error_set_handler");
            bind(a.open, "snd_pcm_open");
            bind(a.close, "snd_pcm_close");
            bind(a.setParams, "snd_pcm_set_params");
            bind(a.writei, "snd_pcm_writei");
            bind(a.recover, "snd_pcm_recover");
            bind(a.drop, "snd_pcm_drop");
            bind(a.drain, "snd_pcm_drain");
            if (!ok) return nullptr;
            a.errorHandler(&Quiet);
            return &a;
        }();
        return loaded;
    }
};

// The desktop's speech service (speech-dispatcher), used instead of our own synthesiser when it
// runs: the learner's voice and sound settings then apply. Never started by us (no autospawn).
class TDispatcher {
public:
    // The connection, opened on the first call (reader's thread); null when the service does not run.
    static TDispatcher* Connect() {
        static TDispatcher* const d = []() -> TDispatcher* {
            void* lib = dlopen("libspeechd.so.2", RTLD_NOW | RTLD_LOCAL);
            if (!lib) return nullptr;
            static TDispatcher t;
            bool ok = true;
            auto bind = [&](auto& fn, const char* name) {
                fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(lib, name));
                ok = ok && fn;
            };
            bind(t.open_, "spd_open2");
            bind(t.say_, "spd_say");
            bind(t.cancel_, "spd_cancel");
            bind(t.setLanguage_, "spd_set_language");
            bind(t.notify_, "spd_set_notification_on");
            if (!ok) return nullptr;
            char* error = nullptr;
            t.conn_ = t.open_("karvello", "reading", nullptr, SPD_MODE_THREADED, nullptr, 0, &error);
            std::free(error);
            if (!t.conn_) return nullptr;
            g_forCallbacks = &t;
            t.conn_->callback_end = &Ended;
            t.conn_->callback_cancel = &Ended;
            if (t.notify_(t.conn_, SPD_END) != 0 || t.notify_(t.conn_, SPD_CANCEL) != 0 ||
                t.setLanguage_(t.conn_, "zh") != 0)
                return nullptr; // the connection stays open: its thread may still be running
            return &t;
        }();
        return d;
    }

    // Queues `text`; its message number, or -1 when the service refused it.
    int Say(const QString& text) {
        const QByteArray utf8 = text.toUtf8();
        return say_(conn_, SPD_TEXT, utf8.constData());
    }
    void Cancel() { cancel_(conn_); }
    // Until message `id` has ended (true), or `stillWanted` says false or `deadline` passes
    // (false), checking every 20 ms.
    bool WaitEnded(int id, std::chrono::steady_clock::time_point deadline,
                   const std::function<bool()>& stillWanted) {
        std::unique_lock lock(mutex_);
        for (;;) {
            if (ended_.count(id)) {
                ended_.erase(id);
                return true;
            }
            if (!stillWanted() || std::chrono::steady_clock::now() > deadline) return false;
            wake_.wait_for(lock, std::chrono::milliseconds(20));
        }
    }

private:
    // On the service connection's own thread.
    static void Ended(size_t msgId, size_t, SPDNotificationType) {
        TDispatcher* d = g_forCallbacks.load();
        if (!d) return;
        {
            std::lock_guard lock(d->mutex_);
            d->ended_.insert(static_cast<int>(msgId));
        }
        d->wake_.notify_all();
    }

    decltype(&spd_open2) open_ = nullptr;
    decltype(&spd_say) say_ = nullptr;
    decltype(&spd_cancel) cancel_ = nullptr;
    decltype(&spd_set_language) setLanguage_ = nullptr;
    decltype(&spd_set_notification_on) notify_ = nullptr;
    SPDConnection* conn_ = nullptr;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::set<int> ended_;
    static inline std::atomic<TDispatcher*> g_forCallbacks{nullptr};
};

void AppendToLog(const QString& line) {
    const QByteArray path = qgetenv("KARVELLO_SPEECH_LOG");
    if (path.isEmpty()) return;
    QFile f(QString::fromLocal8Bit(path));
    if (f.open(QIODevice::Append | QIODevice::Text)) f.write((line + u'\n').toUtf8());
}

} // namespace

void SetSpeechLibraryForTests(const char* file) {
    g_speechLibrary = file;
}

QString SpeechSynthesizerProblem() {
    std::lock_guard lock(g_synthMutex);
    return Espeak().problem;
}

bool SynthesizeSpeech(const QString& text, const std::function<bool(const short*, int)>& sink,
                      int* sampleRate) {
    std::lock_guard lock(g_synthMutex);
    TEspeak& e = Espeak();
    if (!e.problem.isEmpty()) return false;
    if (sampleRate) *sampleRate = e.rate;
    bool ended = false;
    const std::function<bool(const short*, int)> guarded = [&](const short* wave, int count) {
        if (!sink(wave, count)) ended = true;
        return !ended;
    };
    g_sink = &guarded;
    const QByteArray utf8 = text.toUtf8();
    const espeak_ERROR r = e.synth(utf8.constData(), static_cast<size_t>(utf8.size()) + 1, 0, POS_CHARACTER,
                                   0, espeakCHARS_UTF8, nullptr, nullptr);
    g_sink = nullptr;
    return r == EE_OK && !ended;
}

TSpeechBuffer SynthesizeToBuffer(const QString& text) {
    TSpeechBuffer b;
    SynthesizeSpeech(
        text,
        [&](const short* wave, int count) {
            b.samples.insert(b.samples.end(), wave, wave + count);
            return true;
        },
        &b.rate);
    return b;
}

TSpeechEngine::TSpeechEngine(QObject* parent) : QObject(parent) {}

TSpeechEngine::~TSpeechEngine() {
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
        ++generation_;
    }
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
}

void TSpeechEngine::Prepare() {
    {
        std::lock_guard lock(mutex_);
        prepare_ = true;
        if (!worker_.joinable()) worker_ = std::thread([this] { run(); });
    }
    wake_.notify_all();
}

void TSpeechEngine::Speak(int id, const QString& text) {
    current_ = id;
    int replaced = 0;
    {
        std::lock_guard lock(mutex_);
        if (pending_) replaced = next_.id;
        next_ = TRequest{id, text};
        pending_ = true;
        ++generation_;
        if (!worker_.joinable()) worker_ = std::thread([this] { run(); });
    }
    wake_.notify_all();
    // A reading replaced before it began ends too, unheard.
    if (replaced) emit Finished(replaced, false, QString());
}

void TSpeechEngine::Stop() {
    current_ = 0;
    int dropped = 0;
    {
        std::lock_guard lock(mutex_);
        if (pending_) dropped = next_.id;
        pending_ = false;
        ++generation_;
    }
    wake_.notify_all();
    if (dropped) emit Finished(dropped, false, QString());
}

bool TSpeechEngine::current(unsigned long generation) {
    std::lock_guard lock(mutex_);
    return generation == generation_ && !quit_;
}

bool TSpeechEngine::waitUntil(unsigned long generation, std::chrono::steady_clock::time_point when) {
    std::unique_lock lock(mutex_);
    wake_.wait_until(lock, when, [&] { return generation != generation_ || quit_; });
    return generation == generation_ && !quit_;
}

void TSpeechEngine::run() {
    bool prepared = false;
    for (;;) {
        TRequest request;
        unsigned long generation = 0;
        bool prepareOnly = false;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return quit_ || pending_ || prepare_; });
            if (quit_) return;
            prepareOnly = !pending_;
            prepare_ = false;
            if (pending_) {
                request = next_;
                pending_ = false;
            }
            generation = generation_;
        }
        if (!prepared) {
            prepared = true;
            const QString problem = TDispatcher::Connect() ? QString() : SpeechSynthesizerProblem();
            QMetaObject::invokeMethod(
                this, [this, problem] { emit Ready(problem.isEmpty(), problem); }, Qt::QueuedConnection);
        }
        if (!prepareOnly) read(request, generation);
    }
}

void TSpeechEngine::finish(int id, bool completed, const QString& problem, qint64 ms) {
    AppendToLog(QStringLiteral("end %1 %2 %3ms")
                    .arg(id)
                    .arg(completed ? QStringLiteral("completed") : QStringLiteral("stopped"))
                    .arg(ms));
    QMetaObject::invokeMethod(
        this,
        [this, id, completed, problem] {
            if (current_ == id) current_ = 0;
            emit Finished(id, completed, problem);
        },
        Qt::QueuedConnection);
}

bool TSpeechEngine::readByDispatcher(const TRequest& request, unsigned long generation) {
    TDispatcher* d = TDispatcher::Connect();
    if (!d) return false;
    const int message = d->Say(request.text);
    if (message < 0) return false; // our own synthesiser then
    AppendToLog(QStringLiteral("read %1 %2").arg(request.id).arg(request.text));
    QElapsedTimer clock;
    clock.start();
    // A service that stops answering (ended meanwhile) must not keep the reading on for good: no
    // text takes more than a second a character.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10) +
                          std::chrono::seconds(request.text.size());
    const bool completed = d->WaitEnded(message, deadline, [&] { return current(generation); });
    const bool answered = completed || !current(generation);
    if (!completed) d->Cancel();
    finish(request.id, completed, answered ? QString() : QStringLiteral("语音服务没有回应"), clock.elapsed());
    return true;
}

void TSpeechEngine::read(const TRequest& request, unsigned long generation) {
    if (readByDispatcher(request, generation)) return;
    QString problem = SpeechSynthesizerProblem();
    const TAlsa* alsa = problem.isEmpty() ? TAlsa::Load() : nullptr;
    if (problem.isEmpty() && !alsa) problem = QStringLiteral("未安装声音库（libasound2）");
    snd_pcm_t* pcm = nullptr;
    const QByteArray device = qEnvironmentVariableIsSet("KARVELLO_AUDIO_DEVICE")
                                  ? qgetenv("KARVELLO_AUDIO_DEVICE")
                                  : QByteArrayLiteral("default");
    if (problem.isEmpty() && alsa->open(&pcm, device.constData(), SND_PCM_STREAM_PLAYBACK, 0) < 0) {
        pcm = nullptr;
        problem = QStringLiteral("没有可用的声音输出设备");
    }
    AppendToLog(QStringLiteral("read %1 %2").arg(request.id).arg(request.text));
    QElapsedTimer clock;
    clock.start();
    bool completed = false;
    long long frames = 0;
    int rate = 0;
    if (pcm) {
        bool configured = false;
        bool failed = false;
        const auto start = std::chrono::steady_clock::now();
        const bool done = SynthesizeSpeech(
            request.text,
            [&](const short* wave, int count) {
                if (!configured) {
                    configured = true;
                    if (alsa->setParams(pcm, SND_PCM_FORMAT_S16_LE, SND_PCM_ACCESS_RW_INTERLEAVED, 1,
                                        static_cast<unsigned>(rate), 1, 100000) < 0) {
                        failed = true;
                        return false;
                    }
                }
                // Short chunks, so that a stop is heard at once.
                while (count > 0) {
                    if (!current(generation)) return false;
                    const int chunk = count < 512 ? count : 512;
                    snd_pcm_sframes_t n = alsa->writei(pcm, wave, static_cast<snd_pcm_uframes_t>(chunk));
                    if (n < 0) n = alsa->recover(pcm, static_cast<int>(n), 1);
                    if (n < 0) {
                        failed = true;
                        return false;
                    }
                    wave += n;
                    count -= static_cast<int>(n);
                    frames += n;
                    // A device that takes sound faster than it plays (a null sink) is kept to the
                    // pace of speech, so a reading lasts as long as it sounds.
                    const auto due = start + std::chrono::milliseconds(frames * 1000 / rate - 100);
                    if (due > std::chrono::steady_clock::now() && !waitUntil(generation, due)) return false;
                }
                return true;
            },
            &rate);
        if (done && !failed && current(generation)) {
            const auto end = start + std::chrono::milliseconds(rate > 0 ? frames * 1000 / rate : 0);
            completed = waitUntil(generation, end);
        }
        if (completed)
            alsa->drain(pcm);
        else
            alsa->drop(pcm);
        alsa->close(pcm);
        if (failed && problem.isEmpty()) problem = QStringLiteral("声音输出设备出错");
    }
    finish(request.id, completed, problem, clock.elapsed());
}
