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
    if (chunk_) Mix_FreeChunk(chunk_);
}

// ---------------------------------------------------------------- AudioSystem

AudioSystem& AudioSystem::Get() {
    static AudioSystem system;
    return system;
}

AudioSystem::~AudioSystem() { Shutdown(); }

void AudioSystem::Configure(const AudioConfig& config) {
    Shutdown();
    config_ = config;
}

void AudioSystem::UseSilentBackend() {
    AudioConfig c = Get().config_;
    c.silent = true;
    Get().Configure(c);
}

AudioBackend AudioSystem::Backend() {
    if (backend_ != AudioBackend::NotOpen) return backend_;
    ++generation_;
    if (config_.silent) {
        backend_ = AudioBackend::Silent;
        return backend_;
    }
    std::string why;
    if (OpenDevice(why)) {
        backend_ = AudioBackend::Device;
    } else {
        Log::Warning("No audio output (" + why + "); sound runs silent");
        backend_ = AudioBackend::Silent;
    }
    return backend_;
}

bool AudioSystem::OpenDevice(std::string& why) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        why = SDL_GetError();
        return false;
    }
    sdlAudioInit_ = true;
    // The dummy driver swallows samples on its own clock; treat it as no device
    // so runs under SDL_AUDIODRIVER=dummy keep deterministic time.
    if (const char* drv = SDL_GetCurrentAudioDriver(); drv && std::string_view(drv) == "dummy") {
        why = "only the dummy audio driver is available";
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        sdlAudioInit_ = false;
        return false;
    }
    Mix_Init(MIX_INIT_OGG); // the shipped sounds are Ogg Vorbis
    if (Mix_OpenAudio(config_.frequency, MIX_DEFAULT_FORMAT, 2, config_.chunkSize) != 0) {
        why = Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        sdlAudioInit_ = false;
        return false;
    }
    int freq = 0, chans = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&freq, &format, &chans);
    deviceFrequency_ = freq;
    bytesPerFrame_ = chans * static_cast<int>(SDL_AUDIO_BITSIZE(format) / 8);
    int n = Mix_AllocateChannels(std::max(1, config_.channels));
    owners_.assign(static_cast<size_t>(n), 0);
    Mix_MasterVolume(muted_ ? 0 : ToMixVolume(masterVolume_));
    return true;
}

void AudioSystem::Shutdown() {
    if (backend_ == AudioBackend::Device) {
        Mix_HaltChannel(-1);
        clips_.clear(); // frees the chunks while the device is still open
        Mix_CloseAudio();
        Mix_Quit();
    }
    clips_.clear();
    if (sdlAudioInit_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        sdlAudioInit_ = false;
    }
    owners_.clear();
    deviceFrequency_ = bytesPerFrame_ = 0;
    if (backend_ != AudioBackend::NotOpen) ++generation_;
    backend_ = AudioBackend::NotOpen;
}

void AudioSystem::SetMasterVolume(float volume) {
    masterVolume_ = std::clamp(volume, 0.f, 1.f);
    ApplyMasterVolume();
}

void AudioSystem::SetMuted(bool muted) {
    muted_ = muted;
    ApplyMasterVolume();
}

void AudioSystem::ApplyMasterVolume() {
    if (backend_ == AudioBackend::Device) Mix_MasterVolume(muted_ ? 0 : ToMixVolume(masterVolume_));
}

std::shared_ptr<AudioClip> AudioSystem::LoadClip(std::string_view path) {
    std::string key(path);
    if (auto it = clips_.find(key); it != clips_.end()) return it->second;
    auto file = Resources::Find(path);
    if (!file) {
        Log::Error("Audio clip not found: " + key);
        return nullptr;
    }
    auto clip = std::shared_ptr<AudioClip>(new AudioClip());
    clip->path_ = key;
    clip->name_ = LastPiece(path);
    if (Backend() == AudioBackend::Device) {
        Mix_Chunk* chunk = Mix_LoadWAV(file->string().c_str());
        if (!chunk) {
            Log::Error("Audio clip " + key + " could not be read: " + Mix_GetError());
            return nullptr;
        }
        clip->chunk_ = chunk;
        clip->length_ = static_cast<double>(chunk->alen) / (static_cast<double>(deviceFrequency_) * bytesPerFrame_);
    } else {
        // Only the exact length matters without a device; Ogg gives it without decoding.
        std::string why;
        auto info = SoundFile::ReadInfo(*file, why);
        if (!info) {
            Log::Error("Audio clip " + key + " could not be read: " + why);
            return nullptr;
        }
        clip->length_ = info->Seconds();
    }
    clips_[key] = clip;
    return clip;
}

void AudioSystem::UnloadClips() {
    if (backend_ == AudioBackend::Device) Mix_HaltChannel(-1);
    clips_.clear();
}

void AudioSystem::SetSuspended(bool suspended) {
    if (suspended == suspended_) return;
    suspended_ = suspended;
    auto now = std::chrono::steady_clock::now();
    if (suspended) suspendedAt_ = now;
    else suspendedFor_ += now - suspendedAt_;
    if (backend_ != AudioBackend::Device) return;
    // Pause what plays and later resume just that: a source's own pause stays.
    if (suspended) {
        heldChannels_.clear();
        for (int ch = 0; ch < ChannelCount(); ++ch)
            if (Mix_Playing(ch) && !Mix_Paused(ch)) {
                Mix_Pause(ch);
                heldChannels_.push_back(ch);
            }
    } else {
        for (int ch : heldChannels_) Mix_Resume(ch);
        heldChannels_.clear();
    }
}

double AudioSystem::Now(const World& world) const {
    if (backend_ == AudioBackend::Device) {
        auto now = suspended_ ? suspendedAt_ : std::chrono::steady_clock::now();
        return std::chrono::duration<double>(now - epoch_ - suspendedFor_).count();
    }
    return world.unscaledTime();
}

int AudioSystem::AcquireChannel(uint64_t owner) {
    if (backend_ != AudioBackend::Device) return -1;
    int n = ChannelCount();
    // Paused channels count as playing, so a paused source keeps its channel.
    for (int ch = 0; ch < n; ++ch)
        if (!Mix_Playing(ch)) {
            owners_[static_cast<size_t>(ch)] = owner;
            return ch;
        }
    int grown = Mix_AllocateChannels(std::max(1, n * 2));
    if (grown <= n) {
        Log::Error("No free audio channel: all " + std::to_string(n) + " are busy");
        return -1;
    }
    owners_.resize(static_cast<size_t>(grown), 0);
    owners_[static_cast<size_t>(n)] = owner;
    return n;
}

bool AudioSystem::OwnsChannel(int channel, uint64_t owner) const {
    return channel >= 0 && channel < ChannelCount() && owners_[static_cast<size_t>(channel)] == owner;
}

void AudioSystem::ReleaseChannel(int channel, uint64_t owner) {
    if (backend_ != AudioBackend::Device || !OwnsChannel(channel, owner)) return;
    Mix_HaltChannel(channel);
    owners_[static_cast<size_t>(channel)] = 0;
}

} // namespace Lumora::Engine
