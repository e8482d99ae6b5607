#pragma once
// Shared fixture of the audio tests: the silent back end (so time is the
// World's frame clock), the shipped sounds and catalogues, a fresh data folder
// for the player's switches, an empty haptics log and a fresh World.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/Haptics.h"
#include "engine/core/BuildInfo.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/World.h"
#include "engine/io/Files.h"
#include "game/audio/ArpeggioPlayer.h"
#include "game/audio/AudioTemplates.h"
#include "game/audio/SoundManager.h"
#include "game/progress/PlayerData.h"
#include "support/TempGameData.h"

namespace Lumora::Engine {
inline void PrintTo(const Haptics::Request& r, std::ostream* os) {
    static const char* kinds[] = {"Impact", "Notification", "Selection", "Vibrate"};
    *os << kinds[static_cast<int>(r.kind)];
    if (r.kind == Haptics::Kind::Impact) *os << "(" << static_cast<int>(r.impact) << ")";
    if (r.kind == Haptics::Kind::Notification) *os << "(" << static_cast<int>(r.notification) << ")";
}
} // namespace Lumora::Engine

namespace Lumora::AudioTests {

namespace fs = std::filesystem;

class AudioTest : public ::testing::Test {
protected:
    static constexpr double kFrame = 1.0 / 60.0;

    void SetUp() override {
        Engine::AudioSystem::UseSilentBackend();
        Engine::Resources::SetRoot(LUMORA_SOURCE_RESOURCES);
        Engine::Resources::UnloadAll();
        dataDir = _tempData.emplace("audio").Dir();
        Data::GameDataBase::Reset();
        Engine::BuildInfo::Platform() = Engine::RuntimePlatform::Desktop;
        Engine::Haptics::ClearRecent();
        Sound::RegisterAudioTemplates();
        world = std::make_unique<Engine::World>();
    }

    void TearDown() override {
        world.reset();
        Data::GameDataBase::Reset();
        Engine::BuildInfo::Platform() = Engine::RuntimePlatform::Desktop;
        Engine::AudioSystem::Get().UnloadClips();
        _tempData.reset();
    }

    void Frame() { world->Tick(kFrame); }
    // Frames of 1/60 s until `seconds` more of unscaled time have passed.
    void Advance(double seconds) {
        double until = world->unscaledTime() + seconds - 1e-9;
        while (world->unscaledTime() < until) Frame();
    }

    static Data::PlayerData& Player() { return Data::GameDataBase::PlayerData(); }

    // A source with a clip on an object of its own.
    Engine::AudioSource& MakeSource(const std::string& clipPath, bool loop = false) {
        auto& go = world->CreateObject("Source");
        auto& src = go.AddComponent<Engine::AudioSource>();
        src.SetClip(Engine::AudioClip::Load(clipPath));
        src.SetLoop(loop);
        return src;
    }

    // Names of the busy (active) effect players, in player order.
    static std::vector<std::string> BusyPlayers() {
        std::vector<std::string> out;
        if (auto* m = Sound::SoundManager::instance.Get())
            for (auto* p : m->AudioSources())
                if (p->gameObject().ActiveSelf()) out.push_back(p->gameObject().name);
        return out;
    }

    std::optional<Testing::TempGameData> _tempData;
    fs::path dataDir; // the temporary data folder
    std::unique_ptr<Engine::World> world;
};

} // namespace Lumora::AudioTests
