#pragma once
// A component that plays one clip at a time: effects, and the music too.
//
// Position. A source keeps its own position, measured from the moment it
// started (less the time it spent paused) on the AudioSystem clock: real,
// unscaled time, so music keeps its place while the game's time scale is 0;
// in the silent back end that clock is the World's unscaled frame time, which
// makes headless runs repeatable. With a device the position can lead what is
// heard by at most the device buffer (about 12 ms).
//
// Lifetime. Stopping, disabling, deactivating or destroying the source stops
// its sound at once; nothing keeps playing for a source that is gone.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/GameObject.h"

struct Mix_Chunk;

namespace Lumora::Engine {

class AudioSource : public Component {
public:
    // Play whenever the source becomes active and enabled.
    bool playOnAwake = false;

    const std::shared_ptr<AudioClip>& clip() const { return _clip; }
    // A different clip stops what is playing.
    void SetClip(std::shared_ptr<AudioClip> clip);
    float volume() const { return _volume; }
    // 0..1; applies at once to a sound that is playing.
    void SetVolume(float volume);
    bool loop() const { return _loop; }
    void SetLoop(bool loop);

    // Starts the clip from the beginning (or from a time set while stopped),
    // restarting it if it was already playing. Refused (warning) while the
    // source is inactive or disabled, or has no clip.
    void Play();
    void Pause();
    void UnPause();
    void Stop();
    // Playing and not paused; a one-shot stops being played at its clip's end.
    bool IsPlaying() const;
    bool IsPaused() const;

    // Playback position in seconds within the clip (0 when stopped).
    double time() const;
    // Moves the position: a playing source continues from there, a paused one
    // resumes from there, a stopped one starts there on the next Play.
    void SetTime(double seconds);

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    ~AudioSource() override;

private:
    enum class State { Stopped, Playing, Paused };

    State CurrentState() const;
    double Now() const;
    double Length() const { return _clip ? _clip->length() : 0; }
    // Starts output at `offset` seconds into the clip; false when nothing plays.
    bool StartAt(double offset);
    void HaltOutput();

    std::shared_ptr<AudioClip> _clip;
    float _volume = 1;
    bool _loop = false;

    State _state = State::Stopped;
    double _origin = 0;      // clock time at which position 0 was (or would have been) heard
    double _pausedAt = 0;
    double _startOffset = 0; // where the next Play starts
    bool _restartOnResume = false; // time or loop changed while paused
    uint64_t _generation = 0;
    int _channel = -1;
    // A start mid-clip plays this: a view into the clip's samples for a
    // one-shot, or a rotated copy for a loop so the loop still wraps at the end.
    Mix_Chunk* _partChunk = nullptr;
    std::vector<uint8_t> _partBuffer;
};

} // namespace Lumora::Engine
