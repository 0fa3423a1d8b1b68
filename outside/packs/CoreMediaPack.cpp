// CoreMediaPack: the interface pictures (type JPEG) and the two prompt sounds (type WAVE).
//   void* LoadJpgRes(const char* name)    the module handle from which the picture can be read
//   int CoreMediaResource(void* module, const char* name, const char* type,
//                         const unsigned char** data, unsigned int* size)
//   void LoadWaveRes(const char* name)    plays the sound in the background and returns at once
#include "PackApi.h"
#include "ResourceTable.h"
#include "Wave.h"

#include <alsa/asoundlib.h>

#include <condition_variable>
#include <dlfcn.h>
#include <mutex>
#include <thread>

#define KV_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// The sound library, loaded with the first sound rather than with the pack: a program that loads
// the pack at start need not wait for it. Without it, sounds are silently skipped.
struct Alsa {
    decltype(&snd_lib_error_set_handler) errorHandler = nullptr;
    decltype(&snd_pcm_open) open = nullptr;
    decltype(&snd_pcm_close) close = nullptr;
    decltype(&snd_pcm_set_params) setParams = nullptr;
    decltype(&snd_pcm_writei) writei = nullptr;
    decltype(&snd_pcm_recover) recover = nullptr;
    decltype(&snd_pcm_drop) drop = nullptr;
    decltype(&snd_pcm_drain) drain = nullptr;

    // Null when the library or one of its functions is missing.
    static const Alsa* Load() {
        static const Alsa* const loaded = []() -> const Alsa* {
            void* lib = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
            if (!lib) return nullptr;
            static Alsa a;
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
            return ok ? &a : nullptr;
        }();
        return loaded;
    }
};

// Plays one sound at a time on a worker thread of its own; a new sound replaces the one playing.
class Player {
public:
    ~Player() {
        {
            std::lock_guard lock(mutex_);
            quit_ = true;
            ++generation_;
        }
        wake_.notify_all();
        if (worker_.joinable()) worker_.join();
    }

    void Play(const kvwave::Pcm& pcm) {
        {
            std::lock_guard lock(mutex_);
            next_ = pcm;
            pending_ = true;
            ++generation_;
            if (!worker_.joinable()) worker_ = std::thread([this] { Run(); });
        }
        wake_.notify_all();
    }

private:
    void Run() {
        alsa_ = Alsa::Load();
        if (alsa_) alsa_->errorHandler(&Quiet);
        for (;;) {
            kvwave::Pcm pcm;
            unsigned long gen = 0;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [this] { return quit_ || pending_; });
                if (quit_) break;
                pcm = next_;
                pending_ = false;
                gen = generation_;
            }
            Output(pcm, gen);
        }
        if (pcm_) alsa_->close(pcm_);
        pcm_ = nullptr;
    }

    bool Current(unsigned long gen) {
        std::lock_guard lock(mutex_);
        return gen == generation_ && !quit_;
    }

    // The device is opened on first use and kept; without one, sounds are silently skipped.
    void Output(const kvwave::Pcm& pcm, unsigned long gen) {
        if (!alsa_) return;
        if (!pcm_ && alsa_->open(&pcm_, "default", SND_PCM_STREAM_PLAYBACK, 0) < 0) {
            pcm_ = nullptr;
            return;
        }
        snd_pcm_format_t format = pcm.bits == 8 ? SND_PCM_FORMAT_U8 : SND_PCM_FORMAT_S16_LE;
        if (alsa_->setParams(pcm_, format, SND_PCM_ACCESS_RW_INTERLEAVED, pcm.channels, pcm.rate, 1, 100000) <
            0)
            return;
        const std::size_t frameBytes = pcm.channels * (pcm.bits / 8);
        const unsigned char* p = pcm.data;
        snd_pcm_uframes_t left = pcm.bytes / frameBytes;
        while (left > 0) {
            if (!Current(gen)) {
                alsa_->drop(pcm_);
                return;
            }
            snd_pcm_uframes_t chunk = left < 1024 ? left : 1024;
            snd_pcm_sframes_t n = alsa_->writei(pcm_, p, chunk);
            if (n < 0) n = alsa_->recover(pcm_, static_cast<int>(n), 1);
            if (n < 0) return;
            p += static_cast<std::size_t>(n) * frameBytes;
            left -= static_cast<snd_pcm_uframes_t>(n);
        }
        if (Current(gen)) alsa_->drain(pcm_);
    }

    static void Quiet(const char*, int, const char*, int, const char*, ...) {}

    std::mutex mutex_;
    std::condition_variable wake_;
    std::thread worker_;
    kvwave::Pcm next_;
    bool pending_ = false;
    bool quit_ = false;
    unsigned long generation_ = 0;
    const Alsa* alsa_ = nullptr; // worker thread only
    snd_pcm_t* pcm_ = nullptr;   // worker thread only
};

Player& ThePlayer() {
    static Player player;
    return player;
}

// The one module this pack has; its address serves as the handle.
const kvres::Table* Module() {
    return &kvres::PackResources();
}

} // namespace

KV_EXPORT void* LoadJpgRes(const char* /*name*/) {
    return const_cast<kvres::Table*>(Module());
}

KV_EXPORT int CoreMediaResource(void* module, const char* name, const char* type, const unsigned char** data,
                                unsigned int* size) {
    if (module != Module() || !name || !type || !data || !size) return 0;
    // Names arrive in GBK; the table names its resources in UTF-8.
    const std::optional<std::string> n = kvres::GbkToUtf8(name);
    if (!n) return 0;
    const kvres::Resource* r = kvres::Find(*Module(), *n, type);
    if (!r) return 0;
    *data = r->begin;
    *size = static_cast<unsigned int>(r->size());
    return 1;
}

KV_EXPORT void LoadWaveRes(const char* name) {
    if (!name) return;
    const std::optional<std::string> n = kvres::GbkToUtf8(name);
    if (!n) return;
    const kvres::Resource* r = kvres::Find(*Module(), *n, "WAVE");
    kvwave::Pcm pcm;
    if (!r || !kvwave::ParseWave(r->begin, r->size(), pcm)) return;
    ThePlayer().Play(pcm);
}
