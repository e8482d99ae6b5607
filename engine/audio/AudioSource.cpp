/*
 * Plays a clip on a mixer channel when a device is open, and by clock arithmetic alone when
 * silent. The position of a playing source is the clock minus _origin, so resuming and seeking
 * come down to setting _origin. Whatever has to start sound anew calls HaltOutput and then
 * StartAt, so the old channel and partial chunk are gone first. _state holds the last command;
 * CurrentState checks it against the mixer, the clock and the system's generation, and the other
 * methods ask that.
 */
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
// Maps 0..1 to 0..MIX_MAX_VOLUME (128), rounding to the nearest step: 0.5 gives 64.
int ToMixVolume(float v) { return static_cast<int>(std::lround(std::clamp(v, 0.f, 1.f) * MIX_MAX_VOLUME)); }
} // namespace

double AudioSource::Now() const { return AudioSystem::Get().Now(gameObject().world()); }

AudioSource::State AudioSource::CurrentState() const {
    if (_state == State::Stopped) return State::Stopped;
    auto& sys = AudioSystem::Get();
    // The channel number and _origin belong to the back end that was open at the start, so this
    // check comes before either is used.
    if (_generation != sys.Generation()) return State::Stopped; // the back end was reopened
    if (_channel >= 0) {
        // The mixer knows when a one-shot ended; paused channels count as playing.
        if (!sys.OwnsChannel(_channel, InstanceId()) || !Mix_Playing(_channel)) return State::Stopped;
        return _state;
    }
    // Without a channel no mixer reports the end, so the clock decides: a 2 s one-shot started at
    // 0.5 s ends 1.5 s later.
    if (_state == State::Playing && !_loop && Now() - _origin >= Length()) return State::Stopped;
    return _state;
}

bool AudioSource::IsPlaying() const { return CurrentState() == State::Playing; }
bool AudioSource::IsPaused() const { return CurrentState() == State::Paused; }

double AudioSource::time() const {
    State st = CurrentState();
    // Reports where the next Play will start, which is 0 unless SetTime chose a position.
    if (st == State::Stopped) return _startOffset;
    double length = Length();
    if (length <= 0) return 0;
    // A paused source reads the clock as it was when paused, so its position stands still.
    double raw = (st == State::Paused ? _pausedAt : Now()) - _origin;
    if (raw < 0) raw = 0;
    return _loop ? std::fmod(raw, length) : std::min(raw, length);
}

void AudioSource::SetClip(std::shared_ptr<AudioClip> clip) {
    if (clip == _clip) return;
    Stop();
    _clip = std::move(clip);
}

void AudioSource::SetVolume(float volume) {
    _volume = std::clamp(volume, 0.f, 1.f);
    if (_channel >= 0 && AudioSystem::Get().OwnsChannel(_channel, InstanceId()))
        Mix_Volume(_channel, ToMixVolume(_volume));
}

void AudioSource::SetLoop(bool loop) {
    if (loop == _loop) return;
    State st = CurrentState();
    // Read before _loop changes, since time() wraps by it: a playing 3 s loop that has run for 7.5
    // s is at 1.5 s.
    double at = time();
    _loop = loop;
    // A channel's loop count is fixed when it starts: carry on from here under the new setting.
    if (st == State::Playing) {
        HaltOutput();
        StartAt(at);
    } else if (st == State::Paused) {
        _restartOnResume = true;
    }
}

void AudioSource::Play() {
    if (!IsActiveAndEnabled()) {
        Log::Warning("Can not play a disabled audio source: " + gameObject().name);
        return;
    }
    if (!_clip) {
        Log::Warning("Audio source " + gameObject().name + " has no clip to play");
        return;
    }
    HaltOutput();
    double offset = _startOffset;
    // One Play uses the offset up; the next starts from 0 unless SetTime is called again.
    _startOffset = 0;
    _restartOnResume = false;
    StartAt(offset);
}

bool AudioSource::StartAt(double offset) {
    auto& sys = AudioSystem::Get();
    // Backend() may open the device and bump the generation, so it must run before Generation() is
    // read. In the other order the source would count as stopped at once.
    AudioBackend backend = sys.Backend();
    _generation = sys.Generation();
    _state = State::Stopped;
    double length = Length();
    offset = std::max(0.0, offset);
    // A loop wraps an offset past its end, while a one-shot at or past its end does not start. A
    // missing or zero-length clip leaves here too.
    if (_loop && length > 0) offset = std::fmod(offset, length);
    if (!_clip || offset >= length) return false;

    if (backend == AudioBackend::Device) {
        Mix_Chunk* chunk = _clip->chunk();
        if (!chunk) {
            Log::Error("Audio clip " + _clip->path() + " has no samples for this device");
            return false;
        }
        Mix_Chunk* toPlay = chunk;
        // Seeks in whole frames, so the cut cannot split a sample or swap the stereo sides: 0.5 s
        // at 44100 Hz and 4 bytes per frame is frame 22050, byte 88200.
        int bpf = sys.BytesPerFrame();
        size_t frames = chunk->alen / static_cast<size_t>(bpf);
        size_t first = std::min(frames, static_cast<size_t>(offset * sys.DeviceFrequency()));
        size_t skip = first * static_cast<size_t>(bpf);
        if (skip > 0 && skip < chunk->alen) {
            if (_loop) {
                // Rotates the clip to begin at the offset: ABCD with one part skipped becomes
                // BCDA. The buffer must outlive playback, because Mix_QuickLoad_RAW does not copy
                // it.
                _partBuffer.resize(chunk->alen);
                std::memcpy(_partBuffer.data(), chunk->abuf + skip, chunk->alen - skip);
                std::memcpy(_partBuffer.data() + (chunk->alen - skip), chunk->abuf, skip);
                _partChunk = Mix_QuickLoad_RAW(_partBuffer.data(), chunk->alen);
            } else {
                _partChunk = Mix_QuickLoad_RAW(chunk->abuf + skip, static_cast<Uint32>(chunk->alen - skip));
            }
            if (_partChunk) toPlay = _partChunk;
        }
        int ch = sys.AcquireChannel(InstanceId());
        if (ch < 0) {
            HaltOutput();
            return false;
        }
        // A reused channel keeps the volume of its last sound, so set it before playing.
        Mix_Volume(ch, ToMixVolume(_volume));
        if (Mix_PlayChannel(ch, toPlay, _loop ? -1 : 0) < 0) {
            Log::Error("Could not play " + _clip->path() + ": " + Mix_GetError());
            // HaltOutput can only give the channel back if it is recorded first.
            _channel = ch;
            HaltOutput();
            return false;
        }
        _channel = ch;
    }
    // Back-dates position 0, so that Now() - _origin equals the offset at this moment.
    _origin = Now() - offset;
    _state = State::Playing;
    return true;
}

void AudioSource::HaltOutput() {
    // The channel must halt before the chunk and buffer below go, as the mixer reads them while
    // playing.
    if (_channel >= 0) AudioSystem::Get().ReleaseChannel(_channel, InstanceId());
    _channel = -1;
    if (_partChunk) {
        Mix_FreeChunk(_partChunk); // does not free the samples: they are the clip's or _partBuffer
        _partChunk = nullptr;
    }
    _partBuffer.clear();
    _partBuffer.shrink_to_fit();
}

void AudioSource::Pause() {
    if (CurrentState() != State::Playing) return;
    _pausedAt = Now();
    _state = State::Paused;
    if (_channel >= 0) Mix_Pause(_channel);
}

void AudioSource::UnPause() {
    if (CurrentState() != State::Paused) return;
    if (_restartOnResume) {
        _restartOnResume = false;
        double at = time();
        HaltOutput();
        StartAt(at);
        return;
    }
    // Shifts the origin by the length of the pause. With origin 8, paused at 10 and resumed at 15,
    // it becomes 13 and the position is still 2.
    _origin += Now() - _pausedAt;
    _state = State::Playing;
    if (_channel >= 0) Mix_Resume(_channel);
}

void AudioSource::Stop() {
    HaltOutput();
    _state = State::Stopped;
    _startOffset = 0;
    _restartOnResume = false;
}

void AudioSource::SetTime(double seconds) {
    seconds = std::max(0.0, seconds);
    double length = Length();
    switch (CurrentState()) {
    case State::Stopped:
        // A one-shot that ran out may still have Playing in _state; this settles it.
        _state = State::Stopped;
        _startOffset = length > 0 ? std::min(seconds, length) : 0;
        break;
    case State::Playing:
        HaltOutput();
        StartAt(seconds);
        break;
    case State::Paused:
        if (_loop && length > 0) seconds = std::fmod(seconds, length);
        // Moves _origin so that time() gives the new position at once. The paused channel still
        // holds the old one, hence the restart on resume.
        _origin = _pausedAt - std::min(seconds, length);
        _restartOnResume = true;
        break;
    }
}

void AudioSource::OnEnable() {
    if (playOnAwake && _clip) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() { Stop(); }

AudioSource::~AudioSource() {
    // OnDestroy has normally stopped everything; this covers a source freed
    // without its callbacks.
    if (_channel >= 0 || _partChunk) HaltOutput();
}

} // namespace Lumora::Engine
