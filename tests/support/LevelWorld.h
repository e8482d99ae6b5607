#pragma once
// The level tests' world: a fresh data folder, the shipped resources with
// nothing loaded yet, every template the game registers at boot, a main camera,
// a level catalogue the test fills, silent audio and a capture of the log.
// Levels come two ways: built as the game builds them (`Build`, from the
// catalogue or a record), or a bare level root with blocks made from records
// (`AddBlock`), whose quiet game manager (its object stays switched off, so it
// never starts the menus) knows that level. Frames are driven by hand through
// World::Tick, with optional taps.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/AudioSystem.h"
#include "engine/audio/Haptics.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Templates.h"
#include "engine/core/Tween.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/Sprite.h"
#include "game/audio/ArpeggioPlayer.h"
#include "game/audio/AudioTemplates.h"
#include "game/camera/CameraFocus.h"
#include "game/effects/ObjectPool.h"
#include "game/flow/Boot.h"
#include "game/flow/GameManager.h"
#include "game/level/BlockController.h"
#include "game/level/GameLevel.h"
#include "game/level/Chapters.h"
#include "game/level/GameLevelAssets.h"
#include "game/level/LevelData.h"
#include "game/level/LevelTemplates.h"
#include "game/level/PrefabAssets.h"
#include "game/level/SpriteAssets.h"
#include "game/level/WinConditionChecker.h"
#include "game/player/PlayerController.h"
#include "game/player/PlayerTemplates.h"
#include "game/progress/PlayerData.h"
#include "game/shared/GameSettings.h"
#include "game/ui/CanvasController.h"
#include "game/ui/Localization.h"
#include "support/TempGameData.h"

namespace Lumora::LevelTests {

namespace fs = std::filesystem;
using namespace Lumora::Engine;
using Lumora::Data::GameManager;
using Lumora::Game::BlockController;
using Lumora::Game::BlockData;
using Lumora::Game::GameLevel;
using Lumora::Game::GameLevelData;
using Lumora::Game::ShapeType;
using Lumora::Game::WallData;
using Lumora::Game::WinConditionChecker;

// A box block record; everything else as a new block's.
inline BlockData BoxRecord(Vec2 pos, Vec2 size = {1, 1}, int colorIdx = 0) {
    BlockData b;
    b.position = pos;
    b.boxSize = size;
    b.colorIdx = colorIdx;
    return b;
}

// A block of level geometry that stays put.
inline BlockData Box(Vec2 pos, Vec2 size, int colorIdx = 0, std::string name = {}) {
    BlockData b = BoxRecord(pos, size, colorIdx);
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

class LevelWorld : public ::testing::Test {
protected:
    void SetUp() override {
        _dataDir.emplace("level");
        Resources::SetRoot(LUMORA_SOURCE_RESOURCES);
        Resources::UnloadAll();
        Data::GameDataBase::Reset();
        Singletons::SingletonAsset<Data::GameSettings>::ResetInstance();
        Singletons::SingletonAsset<Data::Chapters>::ResetInstance();
        Singletons::SingletonAsset<Data::PrefabAssets>::ResetInstance();
        Singletons::SingletonAsset<Data::SpriteAssets>::ResetInstance();
        // Hints read the text table: the one an earlier test loaded went with UnloadAll.
        Singletons::SingletonAsset<UI::Localization>::ResetInstance();
        Singletons::SingletonAsset<Data::GameLevelAssets>::instance = &catalogue;
        WinConditionChecker::Reset();
        Data::PrefabAssets::ForgetTemplateTraits();
        AudioSystem::UseSilentBackend();
        Input::Reset();
        Input::SetPointerOverUIQuery(nullptr);
        Input::SetScreenSize({1080, 1920});
        RegisterGame();
        CameraFocus::EnsureMainCamera();
        Haptics::ClearRecent();
        Data::GameDataBase::PlayerData().vibrateEnabled(true);
        // Notes are counted on a plain cycle long enough never to wrap here.
        if (auto* arp = Data::ArpeggioPlayer::Instance()) {
            arp->useChords = false;
            arp->notes.assign(1000, "Note_C5");
        }
    }

    void TearDown() override {
        GameManager::instance.Reset();
        Input::Reset();
        Input::SetPointerOverUIQuery(nullptr);
        Singletons::SingletonAsset<Data::GameLevelAssets>::instance = nullptr;
        WinConditionChecker::Reset();
        Data::GameDataBase::Reset();
        _dataDir.reset();
    }

    // Builds level `number` (from 1) of the catalogue as the game manager
    // does; `finalize` opens it to taps.
    GameLevel* Build(int number = 1, bool finalize = true) {
        GameLevel* built = Templates::Instantiate<GameLevel>("GameLevelClean");
        if (!built) return nullptr;
        built->Load(number);
        if (finalize) built->ConfirmGameLoadFinalized();
        return built;
    }

    GameLevel* Build(const GameLevelData& data, bool finalize = true) {
        catalogue.allLevels = {LevelText("Level 1", Game::WriteGameLevelData(data))};
        return Build(1, finalize);
    }

    // The bare level root the record blocks join, made with its quiet manager
    // on first use.
    GameLevel* RecordLevel() {
        if (_recordLevel) return _recordLevel;
        _recordLevel = &world.CreateObject("Level").AddComponent<GameLevel>();
        GameObject& gmGo = world.CreateObject("GameManager");
        gmGo.SetActive(false);
        _manager = &gmGo.AddComponent<GameManager>();
        GameManager::instance = _manager;
        _manager->currentLevel = _recordLevel;
        return _recordLevel;
    }
    GameManager* Manager() {
        RecordLevel();
        return _manager;
    }

    // A block of the record level made from a record through the block template.
    BlockController* AddBlock(const BlockData& record, bool listInLevel = true) {
        GameLevel* root = RecordLevel();
        auto* path = &Game::LevelTemplatePaths::Block;
        BlockController* b = Templates::Instantiate<BlockController>(*path, {}, 0, &root->gameObject());
        if (!b) return nullptr;
        b->Load(record);
        if (listInLevel) root->blocks.push_back(b);
        return b;
    }

    void Frame(float dt = 1.f / 60.f) {
        Input::BeginFrame();
        world.Tick(dt);
    }
    void Frames(int n, float dt = 1.f / 60.f) {
        for (int i = 0; i < n; ++i) Frame(dt);
    }
    // Runs frames until `seconds` of game time have gone by.
    void RunGameTime(float seconds) {
        double until = world.time() + seconds - 1e-6;
        while (world.time() < until) Frame();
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

    int Points() { return Data::GameDataBase::PlayerData().ingamePoints(); }
    int Notes() {
        auto* arp = Data::ArpeggioPlayer::Instance();
        return arp ? arp->ArpegCounter() : 0;
    }
    size_t Vibrations() { return Haptics::Recent().size(); }
    size_t BurstsInUse() {
        size_t n = 0;
        for (auto* fx : world.FindObjectsOfType<LightUpFX>()) n += fx->gameObject().ActiveInHierarchy() ? 1 : 0;
        return n;
    }

    World world;
    LogCapture log;
    Data::GameLevelAssets catalogue;

private:
    std::optional<Testing::TempGameData> _dataDir;
    GameLevel* _recordLevel = nullptr;
    GameManager* _manager = nullptr;
};

// Counts the lit-state events a block raises.
struct LitEvents {
    explicit LitEvents(BlockController& b) : block(&b) {
        id = b.OnLitStateChanged.Add([this] { ++count; });
    }
    ~LitEvents() {
        if (block) block->OnLitStateChanged.Remove(id);
    }
    Handle<BlockController> block;
    int id = 0;
    int count = 0;
};

} // namespace Lumora::LevelTests
