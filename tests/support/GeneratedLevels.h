#pragma once
// The game set up headless for benchmarks and tests, and levels to play: the
// largest shipped level, or a generated level of N box blocks in a grid.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/io/Files.h"
#include "game/flow/Boot.h"
#include "game/flow/GameManager.h"
#include "game/level/GameLevel.h"
#include "game/level/GameLevelAssets.h"
#include "game/level/LevelData.h"
#include "game/progress/PlayerData.h"

namespace Lumora::LevelFixtures {

struct LevelPlan {
    std::string name;
    std::string text;
};

// Box blocks 3 x 1 on a grid 5 apart across and 4 down, the ball above the first.
inline std::string GeneratedLevelText(int blocks) {
    Game::GameLevelData level;
    level.uid = "bench-" + std::to_string(blocks);
    level.version = 1;
    level.player = {0, 2};
    int columns = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(blocks))));
    for (int i = 0; i < blocks; ++i) {
        Game::BlockData b;
        b.position = {static_cast<float>(i % columns) * 5.f, -static_cast<float>(i / columns) * 4.f};
        b.colorIdx = i % 5;
        b.shape = Game::ShapeType::Box;
        b.boxSize = {3, 1};
        level.blockData.push_back(std::move(b));
    }
    return Game::WriteGameLevelData(level);
}

// The shipped level with the most blocks.
inline LevelPlan LargestShippedLevel() {
    LevelPlan best;
    size_t most = 0;
    for (auto& t : Engine::Resources::LoadAllTexts("GameLevels")) {
        auto j = nlohmann::json::parse(t.text, nullptr, false);
        size_t n = j.is_object() && j.contains("blockData") ? j["blockData"].size() : 0;
        if (n > most) {
            most = n;
            best = {t.name, t.text};
        }
    }
    return best;
}

// A shipped level by name ("Level 12"); empty text when there is none.
inline LevelPlan ShippedLevel(const std::string& name) {
    auto text = Engine::Resources::LoadText("GameLevels/" + name + ".json");
    return {name, text ? *text : std::string()};
}

// The shipped level the frame and drawing goals are set on: Level 12, the
// largest of the first sixty (named, so that new levels leave the figures
// comparable); the largest shipped level should it be missing.
inline LevelPlan GoalLevel() {
    LevelPlan named = ShippedLevel("Level 12");
    return named.text.empty() ? LargestShippedLevel() : named;
}

// 0: the goal level (GoalLevel); otherwise a generated level of that many blocks.
inline LevelPlan Plan(int blocks) {
    if (blocks <= 0) return GoalLevel();
    return {std::to_string(blocks) + " blocks", GeneratedLevelText(blocks)};
}

struct Game {
    std::unique_ptr<Engine::World> world;

    Game() {
        Engine::Log::SetStderrLevel(Engine::LogLevel::Error);
        Engine::Files::SetDataDir(std::filesystem::temp_directory_path() / "lumora-bench");
        Data::GameDataBase::Reset();
        Engine::AudioSystem::UseSilentBackend();
        world = std::make_unique<Engine::World>();
        RegisterGame();
        world->LoadSceneNow(kGameScene);
    }

    // Makes the level the catalogue's only one and starts it.
    bool Start(const LevelPlan& plan) {
        auto* assets = Data::GameLevelAssets::Instance();
        if (!assets || plan.text.empty()) return false;
        auto res = std::make_shared<Engine::TextResource>();
        res->name = plan.name;
        res->path = "GameLevels/" + plan.name;
        res->text = plan.text;
        assets->allLevels = {res};
        Data::GameDataBase::PlayerData().RefreshUnlockedLevel();
        Restart();
        return BlockCount() > 0;
    }
    void Restart() { Data::GameManager::Instance()->StartLevel(0, false); }

    // Plays `frames` frames as a player would: a tap every 40 frames, two to the
    // right, then two to the left (the first starts the level). `frameNo` runs on
    // across calls.
    void Play(int frames, long long& frameNo) {
        using Engine::Input;
        for (int f = 0; f < frames; ++f, ++frameNo) {
            Input::BeginFrame();
            if (frameNo % 40 == 10)
                Input::InjectTap(
                    {Input::ScreenSize().x * (frameNo % 80 < 40 ? 0.75f : 0.25f), Input::ScreenSize().y * 0.5f});
            world->Tick(1.0 / 60);
        }
    }

    int BlockCount() const {
        auto* gm = Data::GameManager::Instance();
        auto* level = gm ? gm->currentLevel.Get() : nullptr;
        if (!level) return 0;
        return static_cast<int>(std::count_if(level->blocks.begin(), level->blocks.end(),
                                              [](auto& b) { return static_cast<bool>(b); }));
    }
};

} // namespace Lumora::LevelFixtures
