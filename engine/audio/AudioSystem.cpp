/*
 * Opens SDL_mixer or settles for silence, hands mixing channels to sources, caches clips and runs
 * the clock that positions are measured on. Backend() opens on first use and keeps its choice;
 * LoadClip asks it, because a clip holds either converted samples or just a length. Configure goes
 * through Shutdown, so the next use opens afresh. _owners has one entry per allocated channel, so
 * its size is also the channel count, and _generation tells sources that the back end they started
 * on is gone.
 */
#include "engine/audio/AudioSystem.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/SoundFile.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/World.h"

namespace Lumora::Engine {

namespace {
// "Sounds/Jump" gives "Jump". A path without a slash comes back whole, and one ending in a slash
// gives an empty string.
std::string LastPiece(std::string_view path) {
    auto slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

int ToMixVolume(float v) { return static_cast<int>(std::lround(std::clamp(v, 0.f, 1.f) * MIX_MAX_VOLUME)); }
} // namespace

// ---------------------------------------------------------------- AudioClip

std::shared_ptr<AudioClip> AudioClip::Load(std::string_view path) { return AudioSystem::Get().LoadClip(path); }

AudioClip::~AudioClip() {
    // Mix_FreeChunk halts any channel still playing the chunk; it is safe after
    // the device closed too.
    if (_chunk) Mix_FreeChunk(_chunk);
}

// ---------------------------------------------------------------- AudioSystem

AudioSystem& AudioSystem::Get() {
    static AudioSystem system;
    return system;
}

AudioSystem::~AudioSystem() { Shutdown(); }

void AudioSystem::Configure(const AudioConfig& config) {
    Shutdown();
    _config = config;
}

void AudioSystem::UseSilentBackend() {
    // Starts from a copy of the current configuration, so only the silent flag changes.
    AudioConfig c = Get()._config;
    c.silent = true;
    Get().Configure(c);
}

AudioBackend AudioSystem::Backend() {
    if (_backend != AudioBackend::NotOpen) return _backend;
    ++_generation;
    if (_config.silent) {
        _backend = AudioBackend::Silent;
        return _backend;
    }
    std::string why;
    if (OpenDevice(why)) {
        _backend = AudioBackend::Device;
    } else {
        Log::Warning("No audio output (" + why + "); sound runs silent");
        _backend = AudioBackend::Silent;
    }
    return _backend;
}

bool AudioSystem::OpenDevice(std::string& why) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        why = SDL_GetError();
        return false;
    }
    // True only while this class holds the audio subsystem. Each failure below gives it back and
    // clears the flag, so Shutdown does not quit it a second time.
    _sdlAudioInit = true;
    // The dummy driver swallows samples on its own clock; treat it as no device
    // so runs under SDL_AUDIODRIVER=dummy keep deterministic time.
    if (const char* drv = SDL_GetCurrentAudioDriver(); drv && std::string_view(drv) == "dummy") {
        why = "only the dummy audio driver is available";
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        _sdlAudioInit = false;
        return false;
    }
    Mix_Init(MIX_INIT_OGG); // the shipped sounds are Ogg Vorbis
    if (Mix_OpenAudio(_config.frequency, MIX_DEFAULT_FORMAT, 2, _config.chunkSize) != 0) {
        why = Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        _sdlAudioInit = false;
        return false;
    }
    int freq = 0, chans = 0;
    Uint16 format = 0;
    // The device may open with other values than requested, and clip lengths and seek offsets rest
    // on the real ones. 16-bit stereo gives 2 * (16 / 8) = 4 bytes per frame.
    Mix_QuerySpec(&freq, &format, &chans);
    _deviceFrequency = freq;
    _bytesPerFrame = chans * static_cast<int>(SDL_AUDIO_BITSIZE(format) / 8);
    int n = Mix_AllocateChannels(std::max(1, _config.channels));
    _owners.assign(static_cast<size_t>(n), 0);
    // Volume and mute set while no device was open were only stored, so they are applied here.
    Mix_MasterVolume(_muted ? 0 : ToMixVolume(_masterVolume));
    return true;
}

void AudioSystem::Shutdown() {
    if (_backend == AudioBackend::Device) {
        // Halting first means nothing is reading a chunk when the cache lets it go. A clip that a
        // source still holds outlives the clear and is freed by its own destructor later.
        Mix_HaltChannel(-1);
        _clips.clear(); // frees the chunks while the device is still open
        Mix_CloseAudio();
        Mix_Quit();
    }
    _clips.clear();
    if (_sdlAudioInit) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        _sdlAudioInit = false;
    }
    _owners.clear();
    _deviceFrequency = _bytesPerFrame = 0;
    // Sources started on the closed back end stop matching at once, before anything is opened
    // again.
    if (_backend != AudioBackend::NotOpen) ++_generation;
    _backend = AudioBackend::NotOpen;
}

void AudioSystem::SetMasterVolume(float volume) {
    _masterVolume = std::clamp(volume, 0.f, 1.f);
    ApplyMasterVolume();
}

void AudioSystem::SetMuted(bool muted) {
    _muted = muted;
    ApplyMasterVolume();
}

void AudioSystem::ApplyMasterVolume() {
    if (_backend == AudioBackend::Device) Mix_MasterVolume(_muted ? 0 : ToMixVolume(_masterVolume));
}

std::shared_ptr<AudioClip> AudioSystem::LoadClip(std::string_view path) {
    std::string key(path);
    if (auto it = _clips.find(key); it != _clips.end()) return it->second;
    // Failures are not cached, so a missing or unreadable file is looked up and logged again on
    // each call.
    auto file = Resources::Find(path);
    if (!file) {
        Log::Error("Audio clip not found: " + key);
        return nullptr;
    }
    auto clip = std::shared_ptr<AudioClip>(new AudioClip());
    clip->_path = key;
    clip->_name = LastPiece(path);
    // This may open the device, which has to happen before Mix_LoadWAV because the samples are
    // converted to the open device's format.
    if (Backend() == AudioBackend::Device) {
        Mix_Chunk* chunk = Mix_LoadWAV(file->string().c_str());
        if (!chunk) {
            Log::Error("Audio clip " + key + " could not be read: " + Mix_GetError());
            return nullptr;
        }
        clip->_chunk = chunk;
        // Bytes divided by bytes per second: 352800 bytes at 44100 Hz and 4 bytes per frame last 2
        // s.
        clip->_length = static_cast<double>(chunk->alen) / (static_cast<double>(_deviceFrequency) * _bytesPerFrame);
    } else {
        // Only the exact length matters without a device; Ogg gives it without decoding.
        std::string why;
        auto info = SoundFile::ReadInfo(*file, why);
        if (!info) {
            Log::Error("Audio clip " + key + " could not be read: " + why);
            return nullptr;
        }
        clip->_length = info->Seconds();
    }
    _clips[key] = clip;
    return clip;
}

void AudioSystem::UnloadClips() {
    // Also silences sources that hold their own reference to a clip. Their clip survives, but
    // loading its path again makes a separate copy.
    if (_backend == AudioBackend::Device) Mix_HaltChannel(-1);
    _clips.clear();
}

void AudioSystem::SetSuspended(bool suspended) {
    // A second suspend in a row must stop here; it would overwrite _suspendedAt, and the time
    // already held would count as played.
    if (suspended == _suspended) return;
    _suspended = suspended;
    auto now = std::chrono::steady_clock::now();
    if (suspended) _suspendedAt = now;
    else _suspendedFor += now - _suspendedAt;
    if (_backend != AudioBackend::Device) return;
    // Pause what plays and later resume just that: a source's own pause stays.
    if (suspended) {
        _heldChannels.clear();
        for (int ch = 0; ch < ChannelCount(); ++ch)
            if (Mix_Playing(ch) && !Mix_Paused(ch)) {
                Mix_Pause(ch);
                _heldChannels.push_back(ch);
            }
    } else {
        for (int ch : _heldChannels) Mix_Resume(ch);
        _heldChannels.clear();
    }
}

double AudioSystem::Now(const World& world) const {
    if (_backend == AudioBackend::Device) {
        // The clock stands still while suspended, and the held time is subtracted afterwards. With
        // a first suspension at 10 s, released at 25 s, it reads 10 throughout and 12 at 27 s.
        auto now = _suspended ? _suspendedAt : std::chrono::steady_clock::now();
        return std::chrono::duration<double>(now - _epoch - _suspendedFor).count();
    }
    return world.unscaledTime();
}

int AudioSystem::AcquireChannel(uint64_t owner) {
    if (_backend != AudioBackend::Device) return -1;
    int n = ChannelCount();
    // Paused channels count as playing, so a paused source keeps its channel.
    for (int ch = 0; ch < n; ++ch)
        if (!Mix_Playing(ch)) {
            // Taking over the entry makes OwnsChannel false for the previous source, so its later
            // ReleaseChannel cannot stop the new sound.
            _owners[static_cast<size_t>(ch)] = owner;
            return ch;
        }
    // Channels 0 to n - 1 play on and the caller gets n, the first new one: with 32 busy, 64 are
    // requested and channel 32 is returned.
    int grown = Mix_AllocateChannels(std::max(1, n * 2));
    if (grown <= n) {
        Log::Error("No free audio channel: all " + std::to_string(n) + " are busy");
        return -1;
    }
    _owners.resize(static_cast<size_t>(grown), 0);
    _owners[static_cast<size_t>(n)] = owner;
    return n;
}

bool AudioSystem::OwnsChannel(int channel, uint64_t owner) const {
    // The range check protects the index: a source can keep a channel number past a Shutdown,
    // which empties _owners.
    return channel >= 0 && channel < ChannelCount() && _owners[static_cast<size_t>(channel)] == owner;
}

void AudioSystem::ReleaseChannel(int channel, uint64_t owner) {
    if (_backend != AudioBackend::Device || !OwnsChannel(channel, owner)) return;
    Mix_HaltChannel(channel);
    _owners[static_cast<size_t>(channel)] = 0;
}

} // namespace Lumora::Engine
