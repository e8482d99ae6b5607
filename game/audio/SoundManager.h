#pragma once
// The one way the game makes sound: effects by name from the catalogue, each on
// a free player from a small reusable set, and one looping music player.
// Every request checks the player's sound or music switch when it is made.
//
// Only the object `Instance()` returns ever receives requests (the static
// operations go nowhere else). The manager does not register itself or survive
// scene loads: a scene load destroys it with its players, which stops their
// sound, and the next request makes a fresh one. So at most one manager is
// audible at any time.
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Object.h"
#include "game/audio/AudioTemplates.h"
#include "game/shared/Singletons.h"

namespace Lumora::Sound {

class AudioSourceCtrl;

class SoundManager : public Singletons::SingletonLoad<SoundManager> {
public:
    struct AudioData {
        std::string clipName;
        std::shared_ptr<Engine::AudioClip> clip;
        float volume = 1;
    };

    // Object template of one effect player (AudioSource + AudioSourceCtrl).
    std::string audioSourcePrefab = kAudioSourceCtrlTemplate;
    std::vector<AudioData> musicData;
    std::vector<AudioData> clipData;
    // Made on creation on the manager's own object, looping.
    Engine::Handle<Engine::AudioSource> musicSource;

    static void PlaySound(const std::string& clipName);
    static void PlayMusic(const std::string& clipName);
    static void StopMusic();
    static void TogglePauseMusic(bool pause);

    // Catalogue lookups, ignoring letter case. A missing name logs a warning
    // and gives an empty entry (no name, no clip, volume 1).
    AudioData GetClipData(const std::string& clipName) const;
    AudioData GetMusicData(const std::string& clipName) const;

    // A new effect player, inactive, as a child of the manager; nullptr when the
    // player template is missing (logged).
    AudioSourceCtrl* AddSrc();
    // The first free (inactive) player, or a new one when all are busy.
    AudioSourceCtrl* GetSrc();
    // Creation step: ten effect players and the music player.
    void Initialize();

    // Replaces the registering creation step: sets up the players only.
    bool OnCreate() override;

    // The effect players, in the order they were made.
    std::vector<AudioSourceCtrl*> AudioSources() const;

    static constexpr int kInitialPlayers = 10;

private:
    void PlaySoundHere(const std::string& clipName);
    void PlayMusicHere(const std::string& clipName);

    std::vector<Engine::Handle<AudioSourceCtrl>> audioSources;
};

// One effect player, a child of the manager: free while its object is inactive,
// busy while active; it hands itself back when its sound has ended.
class AudioSourceCtrl : public Engine::Component {
public:
    // Looked up on first use.
    Engine::AudioSource* audioSource();

    void PlaySound(const SoundManager::AudioData& data);
    bool IsDonePlaying();
    // Deactivates the player, which stops it and makes it free.
    void StopSound();

    void Update() override;

private:
    Engine::Handle<Engine::AudioSource> _audioSource;
};

} // namespace Lumora::Sound
