#pragma once
// Reading aloud: the desktop's speech service (speech-dispatcher) where it runs, otherwise our own
// speech synthesiser (espeak-ng with its Mandarin voice) and sound output (ALSA); all are opened
// with dlopen on first use, so that a start never loads them and a system
// without them still runs (the reader then says why it cannot read). Synthesis and playback run on
// a worker thread of their own; the window only hands a text over and hears back when it ends.
//
// KARVELLO_AUDIO_DEVICE names the ALSA device (default "default"; "null" for a silent run), and
// KARVELLO_SPEECH_LOG a file that gets one line per reading begun and ended.
#include <QObject>
#include <QString>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// The synthesiser: one per process (espeak-ng keeps global state), every call serialised.
// Why it cannot be used, empty when it can; the first call loads it (tens of milliseconds).
QString SpeechSynthesizerProblem();
// Synthesises `text` and hands its samples (mono, 16 bit, `*sampleRate` per second), chunk by
// chunk, to `sink`; a sink that returns false ends the synthesis. False when the synthesiser is
// unusable or the sink ended it.
bool SynthesizeSpeech(const QString& text, const std::function<bool(const short*, int)>& sink,
                      int* sampleRate = nullptr);

struct TSpeechBuffer {
    std::vector<short> samples;
    int rate = 0;
};
// The whole of `text` in one buffer (tests, benchmarks); empty when the synthesiser is unusable.
TSpeechBuffer SynthesizeToBuffer(const QString& text);

// Tests stand in another file name for the synthesiser library (before its first use).
void SetSpeechLibraryForTests(const char* file);

class TSpeechEngine : public QObject {
    Q_OBJECT
public:
    explicit TSpeechEngine(QObject* parent = nullptr);
    ~TSpeechEngine() override;

    // Loads the synthesiser on the worker thread; Ready follows once.
    void Prepare();
    // Reads `text` as reading `id` (> 0), ending at once whatever is read now.
    void Speak(int id, const QString& text);
    // Ends the reading at once (within one short chunk of sound).
    void Stop();
    // The reading in progress, 0 when silent. Set by Speak, cleared by Stop and by Finished.
    int Current() const { return current_; }

signals:
    void Ready(bool usable, const QString& problem);
    // A reading ended: read to the end (`completed`) or stopped; `problem` says why it could not play.
    void Finished(int id, bool completed, const QString& problem);

private:
    struct TRequest {
        int id = 0;
        QString text;
    };
    void run();
    void read(const TRequest& request, unsigned long generation);
    bool readByDispatcher(const TRequest& request, unsigned long generation);
    void finish(int id, bool completed, const QString& problem, qint64 ms);
    bool current(unsigned long generation);
    bool waitUntil(unsigned long generation, std::chrono::steady_clock::time_point when);

    std::mutex mutex_;
    std::condition_variable wake_;
    std::thread worker_;
    bool quit_ = false;
    bool prepare_ = false;
    bool pending_ = false;
    TRequest next_;
    unsigned long generation_ = 0;
    int current_ = 0; // window thread only
};
