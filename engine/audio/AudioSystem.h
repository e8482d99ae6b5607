#pragma once
// The process-wide audio service over SDL2_mixer: the output device, the
// mixing channels, the master volume and the clip cache.
//
// Two back ends, chosen on first use and kept until Configure is called again:
//  - Device: SDL_mixer opens the output (44.1 kHz stereo, a small buffer) and
//    every source plays on a mixing channel. More channels are allocated when
//    all are busy, so overlapping effects never steal each other's channel.
//  - Silent: no device (headless runs, CI, machines without sound, or the dummy
//    SDL driver). Sources still play in the sense that matters to the game:
//    they report playing for their clip's length, loop, pause, and their
//    position advances - with the World's unscaled frame time, so a headless
//    run gives the same positions every time. A failed Mix_OpenAudio falls back
//    here on its own, with one warning line.
//
// Music uses a channel too, not Mix_Music: SDL_mixer 2.6 cannot report a WAV
// music stream's position reliably, and the game must know where in the track
// it is (to ~10 ms). A channel plays a decoded chunk whose length is exact, and
// sources keep their own position from the moment they started, minus pauses.
//
// Main thread only.
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace Lumora::Engine {

class World;

struct AudioConfig {
    bool silent = false;  // never open a device
    int frequency = 44100;
    // Device buffer in sample frames: 512 at 44.1 kHz is 11.6 ms, which bounds
    // how far a source's reported position can run ahead of what is heard.
    int chunkSize = 512;
    int channels = 32;    // mixing channels to start with; doubled when all are busy
};

enum class AudioBackend { NotOpen, Device, Silent };

class AudioSystem {
public:
    static AudioSystem& Get();

    // Replaces the configuration. An open device is closed (every channel stops,
    // cached clips are dropped) and the next use opens per the new one.
    void Configure(const AudioConfig& config);
    // Shorthand for a configuration with `silent` set: the --headless switch.
    static void UseSilentBackend();

    // The back end in use, opening it first if nothing is open yet.
    AudioBackend Backend();
    bool IsSilent() { return Backend() == AudioBackend::Silent; }

    // Master volume 0..1 over every source; mute silences without losing it.
    void SetMasterVolume(float volume);
    float MasterVolume() const { return _masterVolume; }
    void SetMuted(bool muted);
    bool Muted() const { return _muted; }

    // Holds the whole output (the app in the background) without touching any
    // source's own pause, and stops the device clock meanwhile, so positions
    // carry on from where they were. Nothing to do in the silent back end,
    // whose clock is the world's.
    void SetSuspended(bool suspended);
    bool Suspended() const { return _suspended; }

    // Mixing channels allocated on the device (0 in the silent back end).
    int ChannelCount() const { return static_cast<int>(_owners.size()); }

    // The clip cache (AudioClip::Load goes through here).
    std::shared_ptr<AudioClip> LoadClip(std::string_view path);
    // Stops every channel and forgets every cached clip.
    void UnloadClips();

    // Stops everything and closes the device; the next use opens it again.
    void Shutdown();

    // The clock source positions are measured on, in seconds: the world's
    // unscaled time in the silent back end, a steady wall clock with a device.
    double Now(const World& world) const;
    // Bumped whenever the back end opens or closes; a source that started under
    // another generation has lost its channel and counts as stopped.
    uint64_t Generation() const { return _generation; }

    ~AudioSystem();

private:
    friend class AudioSource;
    AudioSystem() = default;

    bool OpenDevice(std::string& why);
    void ApplyMasterVolume();
    // A channel free for `owner`, growing the channel set when all are busy;
    // -1 when the device refuses more.
    int AcquireChannel(uint64_t owner);
    bool OwnsChannel(int channel, uint64_t owner) const;
    // Halts the channel if `owner` still holds it.
    void ReleaseChannel(int channel, uint64_t owner);
    int BytesPerFrame() const { return _bytesPerFrame; }
    int DeviceFrequency() const { return _deviceFrequency; }

    AudioConfig _config;
    AudioBackend _backend = AudioBackend::NotOpen;
    uint64_t _generation = 1;
    bool _sdlAudioInit = false;
    int _deviceFrequency = 0;
    int _bytesPerFrame = 0;
    std::vector<uint64_t> _owners; // per channel: the source that last started it
    float _masterVolume = 1;
    bool _muted = false;
    std::unordered_map<std::string, std::shared_ptr<AudioClip>> _clips;
    std::chrono::steady_clock::time_point _epoch = std::chrono::steady_clock::now();
    bool _suspended = false;
    std::chrono::steady_clock::time_point _suspendedAt{};
    std::chrono::steady_clock::duration _suspendedFor{}; // total time held, off the clock
    std::vector<int> _heldChannels;                      // paused by SetSuspended
};

} // namespace Lumora::Engine
