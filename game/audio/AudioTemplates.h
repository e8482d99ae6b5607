#pragma once
// Object templates of the audio services, built from their catalogues:
//   "Singletons/SoundManager"   - the manager, its catalogue from resources/Singletons/SoundManager.json
//   "Singletons/ArpeggioPlayer" - the arpeggio, from resources/Singletons/ArpeggioPlayer.json
//   "Audio/AudioSourceCtrl"     - one effect player (AudioSource + AudioSourceCtrl)
// The boot calls RegisterAudioTemplates once, before the first sound.
#include <nlohmann/json_fwd.hpp>

namespace Lumora::Data {
class ArpeggioPlayer;
}

namespace Lumora::Sound {

class SoundManager;

inline constexpr const char* kSoundManagerTemplate = "Singletons/SoundManager";
inline constexpr const char* kArpeggioPlayerTemplate = "Singletons/ArpeggioPlayer";
inline constexpr const char* kAudioSourceCtrlTemplate = "Audio/AudioSourceCtrl";

void RegisterAudioTemplates();

// Catalogue readers the builders use. Entries: musicData/clipData lists of
// {"clipName", "clip" (resource path of the sound), "volume"}; useChords,
// chords [{"name", "notes"}], notes. Members the JSON lacks keep their defaults;
// a clip that cannot be loaded leaves its entry without a clip (logged).
void ReadSoundCatalogue(const nlohmann::json& j, SoundManager& manager);
void ReadArpeggio(const nlohmann::json& j, Data::ArpeggioPlayer& player);

} // namespace Lumora::Sound
