#pragma once
// A level built the way the game builds it: the real templates, the shipped
// catalogues of templates and pictures, and a level catalogue of texts made by
// the test. Frames are driven by hand with optional taps.
#include "support/LevelWorldBase.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Templates.h"
#include "engine/core/Tween.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "game/camera/CameraFocus.h"
#include "game/effects/ObjectPool.h"
#include "game/flow/Boot.h"
#include "game/level/BlockController.h"
#include "game/level/GameLevel.h"
#include "game/level/GameLevelAssets.h"
#include "game/level/LevelTemplates.h"
#include "game/player/PlayerController.h"
#include "game/player/PlayerTemplates.h"

namespace Lumora::LevelRuntimeTests {

namespace fs = std::filesystem;
using namespace Lumora::Engine;
using Lumora::Game::BlockController;
using Lumora::Game::BlockData;
using Lumora::Game::GameLevel;
using Lumora::Game::GameLevelData;
using Lumora::Game::WallData;

// A block of level geometry that stays put.
inline BlockData Box(Vec2 pos, Vec2 size, int colorIdx = 0, std::string name = {}) {
    BlockData b = Testing::BoxRecord(pos, size, colorIdx);
    if (!name.empty()) b.name = name;
    b.isKinematic = true;
    return b;
}

inline WallData WallAt(Vec2 pos, Vec2 size) {
    WallData w;
    w.position = pos;
    w.size = size;
    return w;
}

inline Data::TextAsset LevelText(const std::string& name, const std::string& text) {
    return std::make_shared<const TextResource>(TextResource{name, "GameLevels/" + name, text});
}

class LevelFixture : public Testing::LevelWorldBase {
protected:
    LevelFixture() : LevelWorldBase("levelrt") {}

    void SetUp() override {
        LevelWorldBase::SetUp();
        Singletons::SingletonAsset<Data::GameLevelAssets>::instance = &catalogue;
        Input::Reset();
        Input::SetPointerOverUIQuery(nullptr);
        Input::SetScreenSize({1080, 1920});
        RegisterGame(); // every template the game registers at boot
        CameraFocus::EnsureMainCamera();
    }

    void TearDown() override {
        Input::Reset();
        Input::SetPointerOverUIQuery(nullptr);
        Singletons::SingletonAsset<Data::GameLevelAssets>::instance = nullptr;
        LevelWorldBase::TearDown();
    }

    // Builds level `number` (from 1) as the game manager does; `finalize` opens it to taps.
    GameLevel* Build(int number = 1, bool finalize = true) {
        GameLevel* level = Templates::Instantiate<GameLevel>("GameLevelClean");
        if (!level) return nullptr;
        level->Load(number);
        if (finalize) level->ConfirmGameLoadFinalized();
        return level;
    }

    GameLevel* Build(const GameLevelData& data, bool finalize = true) {
        catalogue.allLevels = {LevelText("Level 1", Game::WriteGameLevelData(data))};
        return Build(1, finalize);
    }

    void Frame(float dt = 1.f / 60.f) {
        Input::BeginFrame();
        world.Tick(dt);
    }
    void Frames(int n, float dt = 1.f / 60.f) {
        for (int i = 0; i < n; ++i) Frame(dt);
    }
    // Runs frames until `seconds` of real time have gone by.
    void RunFor(float seconds, float dt = 1.f / 60.f) {
        double until = world.unscaledTime() + seconds - 1e-6;
        while (world.unscaledTime() < until) Frame(dt);
    }
    void Tap(Vec2 screen, float dt = 1.f / 60.f) {
        Input::BeginFrame();
        Input::InjectTap(screen);
        world.Tick(dt);
    }

    Data::GameLevelAssets catalogue;
};

} // namespace Lumora::LevelRuntimeTests
