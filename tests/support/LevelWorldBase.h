#pragma once
// What the level fixtures share: a fresh data folder, the shipped resources
// with nothing loaded yet, settings and catalogues read afresh, no win check
// left over from an earlier test, the world the test runs in and a capture of
// its log. A fixture adds its own steps after SetUp and before TearDown.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/World.h"
#include "game/level/LevelData.h"
#include "game/level/PrefabAssets.h"
#include "game/level/SpriteAssets.h"
#include "game/level/WinConditionChecker.h"
#include "game/progress/PlayerData.h"
#include "game/shared/GameSettings.h"
#include "game/ui/Localization.h"
#include "support/TempGameData.h"

namespace Lumora::Testing {

// A box block record; everything else as a new block's.
inline Game::BlockData BoxRecord(Engine::Vec2 pos, Engine::Vec2 size = {1, 1}, int colorIdx = 0) {
    Game::BlockData b;
    b.position = pos;
    b.boxSize = size;
    b.colorIdx = colorIdx;
    return b;
}

class LevelWorldBase : public ::testing::Test {
protected:
    // `dataName` names the temporary data folder, to tell the suites apart.
    explicit LevelWorldBase(const char* dataName) : _dataName(dataName) {}

    void SetUp() override {
        _dataDir.emplace(_dataName.c_str());
        Engine::Resources::SetRoot(LUMORA_SOURCE_RESOURCES);
        Engine::Resources::UnloadAll();
        Data::GameDataBase::Reset();
        Singletons::SingletonAsset<Data::GameSettings>::ResetInstance();
        Singletons::SingletonAsset<Data::PrefabAssets>::ResetInstance();
        Singletons::SingletonAsset<Data::SpriteAssets>::ResetInstance();
        // Hints read the text table: the one an earlier test loaded went with UnloadAll.
        Singletons::SingletonAsset<UI::Localization>::ResetInstance();
        Game::WinConditionChecker::Reset();
    }

    void TearDown() override {
        Game::WinConditionChecker::Reset();
        Data::GameDataBase::Reset();
        _dataDir.reset();
    }

    Engine::World world;
    Engine::LogCapture log;

private:
    std::string _dataName;
    std::optional<TempGameData> _dataDir;
};

} // namespace Lumora::Testing
