/*
 * Registers the templates for the audio objects and fills the sound manager and the arpeggio
 * player from JSON catalogues. LoadCatalogue turns a missing or malformed file into a null value,
 * which both readers ignore, so the component then keeps its own defaults. The readers also catch
 * JSON type errors, so a badly typed entry is logged and does not escape the template callback.
 */
#include "game/audio/AudioTemplates.h"

#include <nlohmann/json.hpp>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Templates.h"
#include "game/audio/ArpeggioPlayer.h"
#include "game/audio/SoundManager.h"

namespace Lumora::Sound {

using namespace Engine;
using nlohmann::json;

namespace {
std::vector<SoundManager::AudioData> ReadAudioData(const json& list) {
    std::vector<SoundManager::AudioData> out;
    if (!list.is_array()) return out;
    for (auto& e : list) {
        if (!e.is_object()) continue;
        SoundManager::AudioData d;
        d.clipName = e.value("clipName", std::string());
        // A missing key takes the default, but a key of the wrong type throws; ReadSoundCatalogue
        // catches that.
        d.volume = e.value("volume", 1.f);
        if (std::string clip = e.value("clip", std::string()); !clip.empty()) d.clip = AudioClip::Load(clip);
        out.push_back(std::move(d));
    }
    return out;
}

std::vector<std::string> ReadNames(const json& list) {
    std::vector<std::string> out;
    if (!list.is_array()) return out;
    for (auto& n : list)
        if (n.is_string()) out.push_back(n.get<std::string>());
    return out;
}

// The catalogue JSON at `path`, or null (logged) when missing or unreadable.
json LoadCatalogue(const char* path) {
    auto text = Resources::LoadText(path);
    if (!text) {
        Log::Error(std::string("Missing audio catalogue ") + path);
        return nullptr;
    }
    // The flags after the null callback make a syntax error come back as a discarded value instead
    // of a throw, and let the catalogue contain comments.
    json j = json::parse(*text, nullptr, false, true);
    if (j.is_discarded() || !j.is_object()) {
        Log::Error(std::string("Audio catalogue ") + path + " is not a JSON object");
        return nullptr;
    }
    return j;
}
} // namespace

void ReadSoundCatalogue(const json& j, SoundManager& manager) {
    if (!j.is_object()) return;
    try {
        // Each list is built in full before it is assigned, so a throw leaves that list as it was.
        // If clipData throws, the musicData already read stays.
        if (j.contains("musicData")) manager.musicData = ReadAudioData(j["musicData"]);
        if (j.contains("clipData")) manager.clipData = ReadAudioData(j["clipData"]);
    } catch (const json::exception& e) {
        Log::Error(std::string("Sound catalogue could not be read: ") + e.what());
    }
}

void ReadArpeggio(const json& j, Data::ArpeggioPlayer& player) {
    if (!j.is_object()) return;
    try {
        player.useChords = j.value("useChords", player.useChords);
        if (auto it = j.find("chords"); it != j.end() && it->is_array()) {
            // Chords are replaced, not appended to. They go in one by one, so a throw midway keeps
            // those read so far and skips the notes below.
            player.chords.clear();
            for (auto& c : *it) {
                if (!c.is_object()) continue;
                player.chords.push_back({c.value("name", std::string()), ReadNames(c.value("notes", json::array()))});
            }
        }
        if (j.contains("notes")) player.notes = ReadNames(j["notes"]);
    } catch (const json::exception& e) {
        Log::Error(std::string("Arpeggio catalogue could not be read: ") + e.what());
    }
}

void RegisterAudioTemplates() {
    Templates::Register(kAudioSourceCtrlTemplate, [](GameObject& root) {
        root.AddComponent<AudioSource>();
        root.AddComponent<AudioSourceCtrl>();
    });
    Templates::Register(kSoundManagerTemplate, [](GameObject& root) {
        auto& m = root.AddComponent<SoundManager>();
        // Refers by name to the template registered just above.
        m.audioSourcePrefab = kAudioSourceCtrlTemplate;
        // The template name doubles as the catalogue's resource path, so renaming one means moving
        // the other. The file is read when this callback runs, not at registration.
        ReadSoundCatalogue(LoadCatalogue(kSoundManagerTemplate), m);
    });
    Templates::Register(kArpeggioPlayerTemplate, [](GameObject& root) {
        auto& a = root.AddComponent<Data::ArpeggioPlayer>();
        ReadArpeggio(LoadCatalogue(kArpeggioPlayerTemplate), a);
    });
}

} // namespace Lumora::Sound
