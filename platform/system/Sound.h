#pragma once
// The alert sound. PlaySoundW plays a RIFF PCM file through ALSA on its own thread, looped
// until stopped or replaced; without an audio device it stays silent, says so once on
// stderr and still succeeds.
//
// Threads: PlaySoundW on the UI thread; playback on the sound thread.

#include <string>
#include <vector>

namespace Velmor {
namespace Platform {

// The ALSA device to open ("default" unless changed; tests name one that does not exist).
void setSoundDevice(const std::string& device);

struct SoundRecord {
    std::string path;  // resolved file, empty for a stop
    unsigned flags;
    bool result;
};
const std::vector<SoundRecord>& soundLog();
void clearSoundLog();
// True while a sound is being played on a device.
bool soundActive();

}  // namespace Platform
}  // namespace Velmor
