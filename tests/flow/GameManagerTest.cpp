/*
 * Tests the game manager in a real world: start-up, pausing, starting and clearing levels, the
 * last block question, and when progress is saved. Each test gets a fresh world and data folder,
 * boots the game scene, calls the manager directly and moves time on by ticking. Save tests look
 * for the files on disk, first to see that nothing was written early and then that it was. Some
 * state is static and outlives the world, so tests that change it put it back themselves.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "engine/core/World.h"
#include "engine/io/Files.h"
#include "engine/io/Prefs.h"
#include "game/audio/SoundManager.h"
#include "game/flow/Boot.h"
#include "game/flow/GameManager.h"
#include "game/level/BlockController.h"
#include "game/level/GameLevel.h"
#include "game/level/GameLevelAssets.h"
#include "game/ui/CanvasController.h"
#include "game/ui/Screens.h"
#include "support/TempGameData.h"

using namespace Lumora;
using namespace Lumora::Engine;
using Data::GameDataBase;
using Data::GameManager;
using UI::CanvasController;

namespace {

class GameManagerTest : public ::testing::Test {
protected:
    Lumora::Testing::TempGameData data{"gm"}; // first: made before the world, gone after it
    void SetUp() override {
        RegisterGame();
    }
    // Ends the world while the rest of the fixture is still whole, so anything it does on the way
    // out still finds the data folder.
    void TearDown() override {
        world.reset();
    }
    // Not part of SetUp, because the last test has to place a level in the world before the scene
    // loads. A failed assertion here leaves only Boot, not the test that called it.
    void Boot() {
        world->LoadSceneNow(kGameScene);
        gm = GameManager::Instance();
        ASSERT_NE(gm, nullptr);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world->Tick(1.0 / 60);
    }
    Game::GameLevel* Level() { return gm->currentLevel.Get(); }
    std::unique_ptr<World> world = std::make_unique<World>();
    GameManager* gm = nullptr;
};

TEST_F(GameManagerTest, StartUpOpensTheMenuAndPlaysTheMusic) {
    Boot();
    auto* menu = CanvasController::Instance()->panels[static_cast<int>(UI::Panels::Menu)].Get();
    EXPECT_TRUE(menu->ActiveSelf());
    auto* sm = Sound::SoundManager::Instance();
    ASSERT_NE(sm, nullptr);
    ASSERT_TRUE(sm->musicSource);
    EXPECT_TRUE(sm->musicSource->IsPlaying());
    EXPECT_TRUE(gm->didLoadGame);
    EXPECT_GT(Data::GameLevelAssets::Instance()->LevelCount(), 0);
}

TEST_F(GameManagerTest, OnGameReadyASecondTimeOnlyHidesTheLoadingView) {
    Boot();
    auto* canvas = CanvasController::Instance();
    // Boot has already used up the first call, which opens the menu. Showing the game panel by
    // hand makes a second opening visible.
    CanvasController::Open(UI::Panels::Game);
    canvas->loadingView->SetActive(true);
    gm->OnGameReady();
    EXPECT_FALSE(canvas->loadingView->ActiveSelf());
    EXPECT_TRUE(canvas->panels[static_cast<int>(UI::Panels::Game)]->ActiveSelf()); // the menu did not reopen
}

TEST_F(GameManagerTest, PauseIsIdempotent) {
    Boot();
    gm->TogglePause(true);
    // Two pauses are followed by a single release. A manager that counted pauses, or saved the
    // current time scale on each, would stay at 0 here.
    gm->TogglePause(true);
    EXPECT_EQ(world->timeScale(), 0.f);
    gm->TogglePause(false);
    EXPECT_EQ(world->timeScale(), 1.f);
}

TEST_F(GameManagerTest, StartLevelBuildsOneLevelAndCleanupRemovesIt) {
    Boot();
    gm->StartLevel(0, false);
    Frames(1);
    ASSERT_NE(Level(), nullptr);
    // The level's own number counts from 1, while StartLevel and currentLevelIndex count from 0.
    EXPECT_EQ(Level()->levelIdx, 1);
    EXPECT_EQ(GameManager::currentLevelIndex, 0);
    EXPECT_TRUE(CanvasController::Instance()->panels[static_cast<int>(UI::Panels::Game)]->ActiveSelf());
    // The handle turns false once its object is gone. It is tested right after the second
    // StartLevel with no frame between, so the old level has to go within that call.
    Handle<Game::GameLevel> first(Level());
    gm->StartLevel(1, false);
    EXPECT_FALSE(first);
    EXPECT_EQ(world->FindObjectsOfType<Game::GameLevel>().size(), 1u);
    gm->CleanupScene();
    EXPECT_EQ(Level(), nullptr);
    // currentLevel is empty as soon as CleanupScene returns, but the search for level objects is
    // made only after a frame has passed.
    Frames(1);
    EXPECT_TRUE(world->FindObjectsOfType<Game::GameLevel>().empty());
}

TEST_F(GameManagerTest, IsLastBlockAnswersOncePerLevel) {
    Boot();
    gm->StartLevel(0, false);
    Frames(1);
    EXPECT_FALSE(gm->IsLastBlock());
    // Lights every block, so that none is left and the answer can turn to true.
    for (auto& b : Level()->blocks) b->Collide(false);
    // Lighting may already have asked (for its fireworks); start the question afresh.
    gm->hasPlayedLastBlockEffect = false;
    EXPECT_TRUE(gm->IsLastBlock());
    EXPECT_FALSE(gm->IsLastBlock());
    // Starting a level, even the same one, clears the flag, so the question can be answered again.
    gm->StartLevel(0, false);
    EXPECT_FALSE(gm->hasPlayedLastBlockEffect);
}

TEST_F(GameManagerTest, LosingFocusWritesBothFilesAtOnce) {
    Boot();
    gm->StartLevel(0, false);
    GameDataBase::PlayerData().ingamePoints(42);
    // Shows that changing the points writes nothing by itself, so the files below come from the
    // loss of focus.
    EXPECT_FALSE(Files::Exists("userData.dat"));
    world->SendApplicationFocus(false);
    EXPECT_TRUE(Files::Exists("userData.dat"));
    EXPECT_TRUE(Files::Exists("gameData.dat"));
}

TEST_F(GameManagerTest, AQueuedChangeIsWrittenInTheMenuOnceNoAnimationRuns) {
    Boot();
    gm->StartLevel(0, false);
    GameDataBase::PlayerData().soundEnabled(false); // queues a save
    Frames(3);
    EXPECT_FALSE(Files::Exists("userData.dat")) << "no save while the level is played";
    gm->CleanupScene();
    CanvasController::Open(UI::Panels::Menu);
    // Set by hand in place of a real animation. No frame may run between opening the menu and this
    // line, or the queued save would be written too early.
    CanvasController::AnimationCount(1);
    Frames(3);
    EXPECT_FALSE(Files::Exists("userData.dat")) << "no save while an animation runs";
    CanvasController::AnimationCount(0);
    // With the level gone and the count at 0, one frame is enough to write the file and clear the
    // queue.
    Frames(1);
    EXPECT_TRUE(Files::Exists("userData.dat"));
    EXPECT_FALSE(GameDataBase::PlayerData().saveQueued);
}

TEST_F(GameManagerTest, QuittingWritesAQueuedSave) {
    Boot();
    gm->StartLevel(0, false);
    GameDataBase::PlayerData().musicEnabled(false);
    world->SendApplicationQuit();
    EXPECT_TRUE(GameManager::IsApplicationQuitting);
    EXPECT_TRUE(Files::Exists("userData.dat"));
    // Static, so it would otherwise still read true in the tests that follow in this process.
    GameManager::IsApplicationQuitting = false;
}

TEST_F(GameManagerTest, ALevelAlreadyInTheSceneIsPlayedWithoutMenuOrMusic) {
    world->BeginConstruction();
    // Built before any scene is loaded, so the manager finds the level already there when it
    // starts.
    Templates::Instantiate("GameLevelClean");
    world->EndConstruction();
    World::RegisterScene("WithLevel", [] {
        BuildGameScene();
    });
    // The level template stays; the scene's own objects are built around it.
    for (auto* root : world->RootObjects()) world->MarkDontDestroyOnLoad(*root);
    world->LoadSceneNow("WithLevel");
    gm = GameManager::Instance();
    ASSERT_NE(gm, nullptr);
    EXPECT_TRUE(gm->currentLevel);
    auto* menu = CanvasController::Instance()->panels[static_cast<int>(UI::Panels::Menu)].Get();
    EXPECT_FALSE(menu->ActiveSelf());
    auto* sm = Sound::SoundManager::Instance();
    // Passes as well when there is no sound manager or music source, since all that matters is
    // that no music plays.
    EXPECT_FALSE(sm && sm->musicSource && sm->musicSource->IsPlaying());
    // Scene registrations outlast the world, so the name is left with a builder that does nothing.
    World::RegisterScene("WithLevel", [] {});
}

} // namespace
