#pragma once
// A small level world for the block tests: the real templates and catalogues,
// a level root with blocks made from records, a quiet game manager (its object
// stays switched off, so it never starts the menus) that knows the level, and
// physics stepped through World::Tick at 1/60 s.
#include "support/LevelWorldBase.h"

#include <filesystem>
#include <vector>

#include "engine/audio/AudioSystem.h"
#include "engine/audio/Haptics.h"
#include "engine/core/Templates.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Mesh.h"
#include "engine/render/Sprite.h"
#include "game/audio/ArpeggioPlayer.h"
#include "game/audio/AudioTemplates.h"
#include "game/effects/ObjectPool.h"
#include "game/flow/GameManager.h"
#include "game/level/BlockController.h"
#include "game/level/GameLevel.h"
#include "game/level/LevelTemplates.h"
#include "game/ui/CanvasController.h"

namespace Lumora::LevelTests {

namespace fs = std::filesystem;
using namespace Lumora::Engine;
using Lumora::Data::GameManager;
using Lumora::Game::BlockController;
using Lumora::Game::BlockData;
using Lumora::Game::GameLevel;
using Lumora::Game::ShapeType;
using Lumora::Game::WinConditionChecker;

using Testing::BoxRecord;

class LevelWorld : public Testing::LevelWorldBase {
protected:
    LevelWorld() : LevelWorldBase("level") {}

    void SetUp() override {
        LevelWorldBase::SetUp();
        Data::PrefabAssets::ForgetTemplateTraits();
        AudioSystem::UseSilentBackend();
        Sound::RegisterAudioTemplates();
        RegisterEffectTemplates();
        Game::RegisterLevelTemplates();
        Haptics::ClearRecent();
        Data::GameDataBase::PlayerData().vibrateEnabled(true);

        level = &world.CreateObject("Level").AddComponent<GameLevel>();
        // A manager that never wakes: it only answers for the current level.
        GameObject& gmGo = world.CreateObject("GameManager");
        gmGo.SetActive(false);
        manager = &gmGo.AddComponent<GameManager>();
        GameManager::instance = manager;
        manager->currentLevel = level;
        // Notes are counted on a plain cycle long enough never to wrap here.
        if (auto* arp = Data::ArpeggioPlayer::Instance()) {
            arp->useChords = false;
            arp->notes.assign(1000, "Note_C5");
        }
    }

    void TearDown() override {
        GameManager::instance.Reset();
        LevelWorldBase::TearDown();
    }

    // A block of the level made from a record through the block template.
    BlockController* AddBlock(const BlockData& record, bool listInLevel = true) {
        auto* path = &Game::LevelTemplatePaths::Block;
        BlockController* b = Templates::Instantiate<BlockController>(*path, {}, 0, &level->gameObject());
        if (!b) return nullptr;
        b->Load(record);
        if (listInLevel) level->blocks.push_back(b);
        return b;
    }

    void Frame(float dt = 1.f / 60.f) { world.Tick(dt); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    // Runs frames until `seconds` of game time have gone by.
    void RunGameTime(float seconds) {
        double until = world.time() + seconds - 1e-6;
        while (world.time() < until) Frame();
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

    GameLevel* level = nullptr;
    GameManager* manager = nullptr;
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
