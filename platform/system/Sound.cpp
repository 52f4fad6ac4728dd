/*
 * Loads a whole sound file into memory, checks that the device opens, then hands the samples to
 * one process-wide player whose thread writes them to ALSA block by block. A start first stops and
 * joins the previous thread, so two sounds never overlap. The player's own lock guards its stop
 * request and thread handle, while a separate lock guards the device name. Each request ends with
 * an entry in the log, whether it played, stopped or was refused.
 */
#include "platform/system/Sound.h"

#include "platform/system/system.h"
#include "platform/win32/Folders.h"
#include "platform/win32/ThreadCheck.h"
#include "platform/win32/Utf8.h"

#include <alsa/asoundlib.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <thread>

namespace Velmor {
namespace Platform {

namespace {

struct Pcm {
    unsigned channels = 0;
    unsigned rate = 0;
    unsigned bits = 0;
    std::vector<uint8_t> data;
};

// Little-endian, as RIFF stores its numbers: the bytes 44 AC 00 00 (hex) give 44100. The top byte
// is widened to unsigned first, because shifting it as an int could reach the sign bit.
uint32_t le32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }
uint16_t le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// Reads a RIFF/WAVE file with 8- or 16-bit integer PCM. Every length is checked against
// the file, so a damaged file is refused rather than read past its end.
bool readWave(const std::string& path, Pcm* out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::vector<uint8_t> f((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (f.size() < 12 || std::memcmp(f.data(), "RIFF", 4) != 0 || std::memcmp(f.data() + 8, "WAVE", 4) != 0)
        return false;
    size_t pos = 12;
    bool haveFmt = false;
    // Walks the chunks, each an 8-byte header (name, length) and a body. Chunks of other kinds are
    // stepped over, and so is a data chunk that comes before the format.
    while (pos + 8 <= f.size()) {
        uint32_t len = le32(&f[pos + 4]);
        size_t body = pos + 8;
        // A length beyond the end of the file is cut to what is left: with 100 bytes remaining, a
        // claimed 4000 becomes 100, so a truncated recording can still play.
        if (len > f.size() - body) len = static_cast<uint32_t>(f.size() - body);
        if (std::memcmp(&f[pos], "fmt ", 4) == 0 && len >= 16) {
            if (le16(&f[body]) != 1) return false;  // integer PCM only
            out->channels = le16(&f[body + 2]);
            out->rate = le32(&f[body + 4]);
            out->bits = le16(&f[body + 14]);
            haveFmt = true;
        } else if (std::memcmp(&f[pos], "data", 4) == 0 && haveFmt) {
            out->data.assign(f.begin() + static_cast<long>(body), f.begin() + static_cast<long>(body + len));
            // The playback thread divides by the frame size, so zero channels or an odd sample
            // width must be turned away here.
            return out->channels >= 1 && out->channels <= 8 && out->rate >= 1000 && out->rate <= 192000 &&
                   (out->bits == 8 || out->bits == 16) && !out->data.empty();
        }
        // Bodies are padded to an even length: one of 5 bytes puts the next header 6 bytes on.
        pos = body + len + (len & 1);
    }
    return false;
}

// Installed as ALSA's error handler so that the library prints nothing itself; failures are still
// seen through return codes.
void quietAlsa(const char*, int, const char*, int, const char*, ...) {}

class Player {
public:
    ~Player() { stop(); }

    // The old thread must be joined before the lock is taken: stop() takes the same non-recursive
    // lock, and assigning over a joinable std::thread ends the program. The lambda's shared
    // pointer keeps the samples alive for as long as the thread runs.
    void start(std::shared_ptr<Pcm> pcm, bool loop, const std::string& device) {
        stop();
        std::lock_guard<std::mutex> g(lock_);
        // stop() has just set this to true; left so, the new thread would leave before its first
        // write.
        stopping_ = false;
        active_ = true;
        thread_ = std::thread([this, pcm, loop, device] { run(pcm, loop, device); });
    }

    void stop() {
        std::thread t;
        {
            std::lock_guard<std::mutex> g(lock_);
            stopping_ = true;
            // The handle is moved out so that the join happens without the lock. The playback
            // thread takes that lock in stopping(), so joining while holding it would deadlock.
            t = std::move(thread_);
        }
        if (t.joinable()) t.join();
        active_ = false;
    }

    // Waits for a one-shot sound to end.
    void wait() {
        // Unlike stop(), this leaves the stop request alone, so the sound plays to its end; a
        // looping sound would keep the caller here forever.
        std::thread t;
        {
            std::lock_guard<std::mutex> g(lock_);
            t = std::move(thread_);
        }
        if (t.joinable()) t.join();
        active_ = false;
    }

    bool active() const { return active_; }

private:
    void run(std::shared_ptr<Pcm> pcm, bool loop, std::string device) {
        snd_pcm_t* h = openDevice(*pcm, device);
        if (!h) return;  // checked before starting; the device went away meanwhile
        // 16-bit stereo has 4 bytes a frame, so 10 bytes of data make 2 frames and the odd 2 bytes
        // are not played.
        const size_t frameBytes = pcm->channels * (pcm->bits / 8);
        const size_t frames = pcm->data.size() / frameBytes;
        do {
            size_t done = 0;
            while (done < frames && !stopping()) {
                // Short blocks let a stop request be noticed soon: 2048 frames at 44100 Hz are
                // about 46 ms.
                snd_pcm_uframes_t chunk = std::min<size_t>(frames - done, 2048);
                snd_pcm_sframes_t n = snd_pcm_writei(h, pcm->data.data() + done * frameBytes, chunk);
                // After an underrun or a suspend that ALSA can recover from, the count becomes 0
                // and the same block is written again.
                if (n < 0) n = snd_pcm_recover(h, static_cast<int>(n), 1) < 0 ? -1 : 0;
                if (n < 0) break;
                done += static_cast<size_t>(n);
            }
        } while (loop && !stopping());
        // A stop discards what is still queued, for silence at once; a natural end lets the queue
        // play out before closing.
        if (stopping()) snd_pcm_drop(h); else snd_pcm_drain(h);
        snd_pcm_close(h);
    }

public:
    // Opens in blocking mode, with resampling allowed and 200000 microseconds of latency. The
    // caller owns the handle and must close it; null means the device or the format was not
    // accepted.
    static snd_pcm_t* openDevice(const Pcm& pcm, const std::string& device) {
        snd_lib_error_set_handler(quietAlsa);
        snd_pcm_t* h = nullptr;
        if (snd_pcm_open(&h, device.c_str(), SND_PCM_STREAM_PLAYBACK, 0) < 0 ||
            snd_pcm_set_params(h, pcm.bits == 8 ? SND_PCM_FORMAT_U8 : SND_PCM_FORMAT_S16_LE,
                               SND_PCM_ACCESS_RW_INTERLEAVED, pcm.channels, pcm.rate, 1, 200000) < 0) {
            // The open may have succeeded and only the parameters failed, in which case the handle
            // still has to be closed.
            if (h) snd_pcm_close(h);
            return nullptr;
        }
        return h;
    }

private:
    bool stopping() {
        std::lock_guard<std::mutex> g(lock_);
        return stopping_;
    }

    std::mutex lock_;
    bool stopping_ = false;
    std::atomic<bool> active_{false};
    std::thread thread_;
};

std::mutex g_soundLock;
std::string g_device = "default";
std::vector<SoundRecord> g_soundLog;
Player& player() {
    static Player* p = new Player;  // never destroyed: no join races at exit
    return *p;
}

}  // namespace

void setSoundDevice(const std::string& device) {
    std::lock_guard<std::mutex> g(g_soundLock);
    g_device = device;
}
const std::vector<SoundRecord>& soundLog() { return g_soundLog; }
void clearSoundLog() { g_soundLog.clear(); }
bool soundActive() { return player().active(); }

}  // namespace Platform
}  // namespace Velmor

using namespace Velmor::Platform;

BOOL PlaySoundW(LPCWSTR sound, HMODULE, DWORD flags) {
    VELMOR_DCHECK_UI_THREAD();
    if (!sound || (flags & SND_PURGE)) {
        player().stop();
        g_soundLog.push_back(SoundRecord{std::string(), static_cast<unsigned>(flags), true});
        return TRUE;
    }
    std::string path = utf8Path(sound);
    // A relative name comes from the executable's folder, never the current directory.
    if (path.empty() || path[0] != '/') path = executableFolder() + "/" + path;
    auto pcm = std::make_shared<Pcm>();
    // A refused request returns before the player is touched, so a sound already playing goes on.
    if (!(flags & SND_FILENAME) || !readWave(path, pcm.get())) {
        g_soundLog.push_back(SoundRecord{path, static_cast<unsigned>(flags), false});
        return FALSE;
    }
    std::string device;
    {
        // The name is copied so that the lock is not held while the device opens.
        std::lock_guard<std::mutex> g(g_soundLock);
        device = g_device;
    }
    // Probe the device here, so a machine without one says so at once and starts no thread.
    if (snd_pcm_t* probe = Player::openDevice(*pcm, device)) {
        snd_pcm_close(probe);
        player().start(pcm, (flags & SND_LOOP) != 0, device);
    } else {
        player().stop();
        std::fprintf(stderr, "velmor: no audio device (%s); the alert sound stays silent\n", device.c_str());
    }
    // SND_SYNC is 0 and cannot be tested as a bit; it is the absence of SND_ASYNC. Without a
    // device no thread was started and the wait returns at once.
    if (!(flags & SND_ASYNC) && !(flags & SND_LOOP)) player().wait();
    g_soundLog.push_back(SoundRecord{path, static_cast<unsigned>(flags), true});
    return TRUE;
}
