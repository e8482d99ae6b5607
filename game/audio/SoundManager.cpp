/*
 * Plays catalogue sounds by name through a pool of reusable child players and one looping music
 * source. The static calls forward to the current manager, which looks the name up and hands a
 * copy of the entry to an idle player or to the music source. A player's active flag is the pool's
 * only record of who is busy: playing sets it, and the player's own Update clears it once the
 * sound has ended.
 */
#include "game/audio/SoundManager.h"

#include <algorithm>
#include <cctype>

#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "game/progress/PlayerData.h"

namespace Lumora::Sound {

using namespace Engine;

namespace {
std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// Both names are lowered, so "Click" finds "click", and the first of two entries that differ only
// in case wins. The result is a copy that shares the clip.
SoundManager::AudioData Find(const std::vector<SoundManager::AudioData>& list, const std::string& clipName,
                             const char* missing) {
    std::string wanted = Lower(clipName);
    for (auto& d : list)
        if (Lower(d.clipName) == wanted) return d;
    Log::Warning(missing + clipName);
    return {};
}

Data::PlayerData& Switches() { return Data::GameDataBase::PlayerData(); }
} // namespace

// ---------------------------------------------------------------- SoundManager

bool SoundManager::OnCreate() {
    Initialize();
    return true;
}

void SoundManager::Initialize() {
    audioSources.clear();
    for (int i = 0; i < kInitialPlayers; ++i) AddSrc();
    auto& music = gameObject().AddComponent<AudioSource>();
    music.SetLoop(true);
    musicSource = &music;
}

AudioSourceCtrl* SoundManager::AddSrc() {
    GameObject* go = Templates::Instantiate(audioSourcePrefab, gameObject().Position(), 0, &gameObject());
    if (!go) return nullptr; // the template lookup logged it
    auto* src = go->GetComponent<AudioSourceCtrl>();
    if (!src) {
        Log::Error("The effect player template " + audioSourcePrefab + " has no AudioSourceCtrl");
        Destroy(go);
        return nullptr;
    }
    // Inactive means free, so two GetSrc calls with no PlaySound between them return the same
    // player.
    go->SetActive(false);
    audioSources.emplace_back(src);
    return src;
}

// While the first ten players are all busy, an eleventh sound adds an eleventh player, which stays
// in the list for reuse.
AudioSourceCtrl* SoundManager::GetSrc() {
    for (auto& h : audioSources)
        if (auto* src = h.Get(); src && !src->gameObject().ActiveSelf()) return src;
    return AddSrc();
}

std::vector<AudioSourceCtrl*> SoundManager::AudioSources() const {
    std::vector<AudioSourceCtrl*> out;
    for (auto& h : audioSources)
        if (auto* src = h.Get()) out.push_back(src);
    return out;
}

SoundManager::AudioData SoundManager::GetClipData(const std::string& clipName) const {
    return Find(clipData, clipName, "No clipData with name ");
}

SoundManager::AudioData SoundManager::GetMusicData(const std::string& clipName) const {
    return Find(musicData, clipName, "No musicData with name ");
}

void SoundManager::PlaySound(const std::string& clipName) {
    // Tested before Instance(), so a muted request never asks for a manager.
    if (!Switches().soundEnabled()) return;
    if (auto* m = Instance()) m->PlaySoundHere(clipName);
}

void SoundManager::PlaySoundHere(const std::string& clipName) {
    AudioData data = GetClipData(clipName);
    if (!data.clip) {
        Log::Info("No audioclip in clipData: " + data.clipName);
        return;
    }
    if (auto* src = GetSrc()) src->PlaySound(data);
}

void SoundManager::PlayMusic(const std::string& clipName) {
    if (!Switches().musicEnabled()) return;
    if (auto* m = Instance()) m->PlayMusicHere(clipName);
}

void SoundManager::PlayMusicHere(const std::string& clipName) {
    AudioData data = GetMusicData(clipName);
    if (!data.clip) {
        Log::Info("No audioclip in musicData: " + data.clipName);
        return;
    }
    AudioSource* music = musicSource.Get();
    if (!music) return;
    // There is one music source, so a new track replaces the current one instead of playing over
    // it.
    music->SetClip(data.clip);
    music->SetVolume(data.volume);
    music->Play();
}

// The music switch is not tested here, so running music can still be stopped after the player has
// turned it off.
void SoundManager::StopMusic() {
    if (auto* m = Instance(); m && m->musicSource) m->musicSource->Stop();
}

void SoundManager::TogglePauseMusic(bool pause) {
    auto* m = Instance();
    if (!m || !m->musicSource) return;
    if (pause)
        m->musicSource->Pause();
    else
        m->musicSource->UnPause();
}

// ---------------------------------------------------------------- AudioSourceCtrl

AudioSource* AudioSourceCtrl::audioSource() {
    // Adds a source when the object has none, so callers use the result without a null test.
    if (!_audioSource) {
        AudioSource* found = GetComponent<AudioSource>();
        _audioSource = found ? found : &gameObject().AddComponent<AudioSource>();
    }
    return _audioSource.Get();
}

void AudioSourceCtrl::PlaySound(const SoundManager::AudioData& data) {
    AudioSource* src = audioSource();
    src->SetClip(data.clip);
    src->SetVolume(data.volume);
    gameObject().name = data.clipName;
    // From here GetSrc passes this player over until StopSound deactivates it.
    gameObject().SetActive(true);
    src->Play();
}

bool AudioSourceCtrl::IsDonePlaying() { return !audioSource()->IsPlaying(); }

void AudioSourceCtrl::StopSound() { gameObject().SetActive(false); }

void AudioSourceCtrl::Update() {
    if (IsDonePlaying()) StopSound();
}

} // namespace Lumora::Sound
