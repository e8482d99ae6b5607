#include "engine/audio/AudioSource.h"

#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace Lumora::Engine {

namespace {
int ToMixVolume(float v) { return static_cast<int>(std::lround(std::clamp(v, 0.f, 1.f) * MIX_MAX_VOLUME)); }
} // namespace

double AudioSource::Now() const { return AudioSystem::Get().Now(gameObject().world()); }

AudioSource::State AudioSource::CurrentState() const {
    if (state_ == State::Stopped) return State::Stopped;
    auto& sys = AudioSystem::Get();
    if (generation_ != sys.Generation()) return State::Stopped; // the back end was reopened
    if (channel_ >= 0) {
        // The mixer knows when a one-shot ended; paused channels count as playing.
        if (!sys.OwnsChannel(channel_, InstanceId()) || !Mix_Playing(channel_)) return State::Stopped;
        return state_;
    }
    if (state_ == State::Playing && !loop_ && Now() - origin_ >= Length()) return State::Stopped;
    return state_;
}

bool AudioSource::IsPlaying() const { return CurrentState() == State::Playing; }
bool AudioSource::IsPaused() const { return CurrentState() == State::Paused; }

double AudioSource::time() const {
    State st = CurrentState();
    if (st == State::Stopped) return startOffset_;
    double length = Length();
    if (length <= 0) return 0;
    double raw = (st == State::Paused ? pausedAt_ : Now()) - origin_;
    if (raw < 0) raw = 0;
    return loop_ ? std::fmod(raw, length) : std::min(raw, length);
}

void AudioSource::SetClip(std::shared_ptr<AudioClip> clip) {
    if (clip == clip_) return;
    Stop();
    clip_ = std::move(clip);
}

void AudioSource::SetVolume(float volume) {
    volume_ = std::clamp(volume, 0.f, 1.f);
    if (channel_ >= 0 && AudioSystem::Get().OwnsChannel(channel_, InstanceId()))
        Mix_Volume(channel_, ToMixVolume(volume_));
}

void AudioSource::SetLoop(bool loop) {
    if (loop == loop_) return;
    State st = CurrentState();
    double at = time();
    loop_ = loop;
    // A channel's loop count is fixed when it starts: carry on from here under the new setting.
    if (st == State::Playing) {
        HaltOutput();
        StartAt(at);
    } else if (st == State::Paused) {
        restartOnResume_ = true;
    }
}

void AudioSource::Play() {
    if (!IsActiveAndEnabled()) {
        Log::Warning("Can not play a disabled audio source: " + gameObject().name);
        return;
    }
    if (!clip_) {
        Log::Warning("Audio source " + gameObject().name + " has no clip to play");
        return;
    }
    HaltOutput();
    double offset = startOffset_;
    startOffset_ = 0;
    restartOnResume_ = false;
    StartAt(offset);
}

bool AudioSource::StartAt(double offset) {
    auto& sys = AudioSystem::Get();
    AudioBackend backend = sys.Backend();
    generation_ = sys.Generation();
    state_ = State::Stopped;
    double length = Length();
    offset = std::max(0.0, offset);
    if (loop_ && length > 0) offset = std::fmod(offset, length);
    if (!clip_ || offset >= length) return false;

    if (backend == AudioBackend::Device) {
        Mix_Chunk* chunk = clip_->chunk();
        if (!chunk) {
            Log::Error("Audio clip " + clip_->path() + " has no samples for this device");
            return false;
        }
        Mix_Chunk* toPlay = chunk;
        int bpf = sys.BytesPerFrame();
        size_t frames = chunk->alen / static_cast<size_t>(bpf);
        size_t first = std::min(frames, static_cast<size_t>(offset * sys.DeviceFrequency()));
        size_t skip = first * static_cast<size_t>(bpf);
        if (skip > 0 && skip < chunk->alen) {
            if (loop_) {
                partBuffer_.resize(chunk->alen);
                std::memcpy(partBuffer_.data(), chunk->abuf + skip, chunk->alen - skip);
                std::memcpy(partBuffer_.data() + (chunk->alen - skip), chunk->abuf, skip);
                partChunk_ = Mix_QuickLoad_RAW(partBuffer_.data(), chunk->alen);
            } else {
                partChunk_ = Mix_QuickLoad_RAW(chunk->abuf + skip, static_cast<Uint32>(chunk->alen - skip));
            }
            if (partChunk_) toPlay = partChunk_;
        }
        int ch = sys.AcquireChannel(InstanceId());
        if (ch < 0) {
            HaltOutput();
            return false;
        }
        Mix_Volume(ch, ToMixVolume(volume_));
        if (Mix_PlayChannel(ch, toPlay, loop_ ? -1 : 0) < 0) {
            Log::Error("Could not play " + clip_->path() + ": " + Mix_GetError());
            channel_ = ch;
            HaltOutput();
            return false;
        }
        channel_ = ch;
    }
    origin_ = Now() - offset;
    state_ = State::Playing;
    return true;
}

void AudioSource::HaltOutput() {
    if (channel_ >= 0) AudioSystem::Get().ReleaseChannel(channel_, InstanceId());
    channel_ = -1;
    if (partChunk_) {
        Mix_FreeChunk(partChunk_); // does not free the samples: they are the clip's or partBuffer_
        partChunk_ = nullptr;
    }
    partBuffer_.clear();
    partBuffer_.shrink_to_fit();
}

void AudioSource::Pause() {
    if (CurrentState() != State::Playing) return;
    pausedAt_ = Now();
    state_ = State::Paused;
    if (channel_ >= 0) Mix_Pause(channel_);
}

void AudioSource::UnPause() {
    if (CurrentState() != State::Paused) return;
    if (restartOnResume_) {
        restartOnResume_ = false;
        double at = time();
        HaltOutput();
        StartAt(at);
        return;
    }
    origin_ += Now() - pausedAt_;
    state_ = State::Playing;
    if (channel_ >= 0) Mix_Resume(channel_);
}

void AudioSource::Stop() {
    HaltOutput();
    state_ = State::Stopped;
    startOffset_ = 0;
    restartOnResume_ = false;
}

void AudioSource::SetTime(double seconds) {
    seconds = std::max(0.0, seconds);
    double length = Length();
    switch (CurrentState()) {
    case State::Stopped:
        state_ = State::Stopped;
        startOffset_ = length > 0 ? std::min(seconds, length) : 0;
        break;
    case State::Playing:
        HaltOutput();
        StartAt(seconds);
        break;
    case State::Paused:
        if (loop_ && length > 0) seconds = std::fmod(seconds, length);
        origin_ = pausedAt_ - std::min(seconds, length);
        restartOnResume_ = true;
        break;
    }
}

void AudioSource::OnEnable() {
    if (playOnAwake && clip_) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() { Stop(); }

AudioSource::~AudioSource() {
    // OnDestroy has normally stopped everything; this covers a source freed
    // without its callbacks.
    if (channel_ >= 0 || partChunk_) HaltOutput();
}

} // namespace Lumora::Engine
