/*
 * Runs the game's flow from start-up through menu, level, revive and result. Creating the manager
 * loads the catalogue and opens the menu; StartLevel then replaces the current level, and
 * OpenRevive and OpenGameEnded lead to the revive offer or the result. A test play uses the same
 * path with _testLevel set, which keeps it out of the selection and the analytics and makes its
 * end go to a callback instead of the result popup. CleanupScene is the shared way out of a level,
 * and its behaviour depends on _testLevel and _startingLevel, so the order in which these are set
 * matters.
 */
#include "game/flow/GameManager.h"

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Templates.h"
#include "engine/core/World.h"
#include "game/shared/ProcessState.h"
#include "game/analytics/SendDeltaEvent.h"
#include "game/audio/SoundManager.h"
#include "game/camera/BackgroundArt.h"
#include "game/camera/VirtualCameraController.h"
#include "game/effects/ObjectPool.h"
#include "game/level/BlockController.h"
#include "game/level/BlockParts.h"
#include "game/level/Chapters.h"
#include "game/level/GameLevel.h"
#include "game/level/GameLevelAssets.h"
#include "game/level/PrefabAssets.h"
#include "game/level/WinConditionChecker.h"
#include "game/platform/ChannelBridge.h"
#include "game/player/PlayerController.h"
#include "game/progress/ABTestConfig.h"
#include "game/progress/BoosterABTestConfig.h"
#include "game/progress/BoosterService.h"
#include "game/shared/ReviveConfig.h"
#include "game/ui/CanvasController.h"
#include "game/ui/Screens.h"
#include "game/ui/UI_BoosterPopups.h"
#include "game/ui/UI_Game.h"
#include "game/ui/UI_Popups.h"

namespace Lumora::Data {

using namespace Engine;
using UI::CanvasController;

namespace {
// The level world and the interface reach the manager through the interfaces
// they own; these look-ups are how they find it. Kept once set, so a reset of
// the process (ProcessState::ResetAll) puts back any a test replaced.
const bool kLookupsSet = [] {
    // `find` and `existing` give null while there is no manager; only `create` may make one.
    Game::LevelHost::find = []() -> Game::LevelHost* { return GameManager::instance.Get(); };
    UI::GameFlow::existing = []() -> UI::GameFlow* { return GameManager::instance.Get(); };
    UI::GameFlow::create = []() -> UI::GameFlow* { return GameManager::Instance(); };
    return ProcessState::Keep("GameManager hooks", Game::LevelHost::find, UI::GameFlow::existing,
                              UI::GameFlow::create);
}();
} // namespace

template <class T>
void GameManagerBase<T>::SaveAll() {
    GameDataBase::PlayerData().SaveData();
    GameData::SaveGameData();
}

// Writes queued saves at moments when a pause for the disk does not show: no interface animation
// running, and neither the game screen nor the result popup visible.
template <class T>
void GameManagerBase<T>::IdleSaveCheck(UI::UI_GameEnded* gameEndPopup) {
    if (CanvasController::AnimationCount() > 0) return;
    if (auto* hud = CanvasController::GetPanel<UI::UI_Game>(); hud && hud->gameObject().ActiveInHierarchy()) return;
    if (gameEndPopup && gameEndPopup->gameObject().ActiveInHierarchy()) return;
    double now = World::Current().unscaledTime();
    bool failing = !FileManager::LastProblem().file.empty();
    // After a failed write further attempts wait kIdleRetrySeconds, since a full or locked disk
    // would otherwise be tried again every frame. Unscaled time is used so that the wait also runs
    // out while the game is paused.
    if (failing && now < _nextIdleRetry) return;
    GameDataBase::PlayerData().SaveQueued();
    GameData::SaveQueued();
    if (!FileManager::LastProblem().file.empty()) _nextIdleRetry = now + kIdleRetrySeconds;
}

// The template's member bodies are in this source file, so other files can link only against the
// instantiation made here. A second manager type would need a line of its own.
template class GameManagerBase<GameManager>;

// When the base refuses the object, start-up is skipped, so the menu is not opened and levels are
// not loaded on its behalf.
bool GameManager::OnCreate() {
    if (!GameManagerBase<GameManager>::OnCreate()) return false;
    Initialize();
    return true;
}

void GameManager::Initialize() {
    if (BuildInfo::IsAndroid()) World::Current().targetFrameRate = 60;
    ObjectPool::Instance();
    if (auto* canvas = CanvasController::Instance())
        if (auto* lv = canvas->loadingView.Get()) lv->SetActive(true);
    OnGameReady();
}

void GameManager::OnGameReady() {
    if (auto* canvas = CanvasController::Instance())
        if (auto* lv = canvas->loadingView.Get()) lv->SetActive(false);
    // OnGameReady is reached from Initialize and again with each A/B test answer. Later calls only
    // hide the loading view; without this guard an answer arriving during play would open the menu
    // over the level.
    if (didLoadGame) return;
    didLoadGame = true;
    // Reset before the refresh: its save may fail and open the alert, whose
    // opening animation counts itself and must find its count still there.
    CanvasController::AnimationCount(0);
    RefreshAllLevels();
    // A level already standing in the scene is played directly, without the music, sky and menu
    // that follow.
    if (CheckForTestLevel()) return;
    Sound::SoundManager::PlayMusic("BGMusic");
    // The menu stands under the sky of the level "play" starts.
    if (auto* chapters = Data::Chapters::Instance())
        BackgroundArt::ShowSky(chapters->SkyOf(GameDataBase::PlayerData().selectedLevelIdx()));
    CanvasController::Open(UI::Panels::Menu);
}

// Rebuilds the catalogue and fits the player's progress to it. The order is fixed: the folder is
// settled first, the levels are loaded from it, progress is matched to their new uids, and only
// then is the unlocked level worked out from the matched progress.
void GameManager::RefreshAllLevels() {
    if (auto* assets = GameLevelAssets::Instance()) {
        std::string folder = Game::LevelOptimizationConfig2::LevelsFolder;
        // An answer may name a folder this build does not ship: an empty catalogue
        // would leave nothing to play.
        if (folder != Game::LevelOptimizationConfig2::LevelsFolderDefault && Resources::LoadAllTexts(folder).empty()) {
            Log::Warning("No levels in " + folder + ", using " + Game::LevelOptimizationConfig2::LevelsFolderDefault);
            folder = Game::LevelOptimizationConfig2::LevelsFolderDefault;
        }
        GameLevelAssets::LevelsFolder = folder;
        assets->UpdateAllLevels();
        // Progress follows its levels by uid through any reorder.
        GameDataBase::PlayerData().MatchLevelOrder(assets->Uids(), GameLevelAssets::OrderOfUnstampedSaves());
    }
    GameDataBase::PlayerData().RefreshUnlockedLevel();
}

// Adopts the first enabled GameLevel of the scene as the current level. It is not loaded from the
// catalogue; only its player is loaded and its start completed.
bool GameManager::CheckForTestLevel() {
    auto* level = World::Current().EnabledComponents<Game::GameLevel>().First();
    if (!level) return false;
    currentLevel = level;
    level->LoadPlayer();
    level->FinalizeStartLevel();
    return true;
}

// Chooses what "play" leads to: the level itself while boosters are off, the announcement of a
// newly unlocked booster if one is due for this level, and otherwise the pre-level popup. A
// missing booster service also ends at the pre-level popup.
void GameManager::OpenPreGamePopup() {
    auto* boosters = BoosterService::Instance();
    if (!BoosterABTestConfig::AreBoostersActive) {
        StartSelectedLevel();
        return;
    }
    int selected = GameDataBase::PlayerData().selectedLevelIdx();
    if (boosters && boosters->ShouldShowBoosterUnlockedPopup(selected)) {
        CanvasController::Open(UI::Popups::BoosterUnlocked);
        if (auto* popup = CanvasController::GetPopup<UI::UI_BoosterUnlocked>())
            popup->InitBoosterUnlockedPopup(boosters->GetCurrentUnlockedBooster(selected));
        return;
    }
    CanvasController::Open(UI::Popups::PreLevelPopup);
}

void GameManager::OnRecieveABTestConfiguration(const HyperCasual::ABTestData* testData, const std::string& result) {
    // A null testData means there is nothing to route, yet start-up must still go on.
    if (testData) Game::RouteABTestAnswer(*testData, result);
    OnGameReady();
}

void GameManager::StartSelectedLevel() { StartLevel(GameDataBase::PlayerData().selectedLevelIdx(), false); }

void GameManager::StartLevel(int levelIdx, bool /*isRestartingThroughBoosterSelection*/) {
    currentLevelIndex = levelIdx;
    hasPlayedLastBlockEffect = false;
    // Tells CleanupScene that this is a start and not a departure. Without the flag, starting a
    // test level would find _testLevel set and end the test play before it began.
    _startingLevel = true;
    CleanupScene();
    _startingLevel = false;
    auto* prefabs = PrefabAssets::Instance();
    Game::GameLevel* level =
        prefabs ? Templates::Instantiate<Game::GameLevel>(prefabs->gameLevelClean) : nullptr;
    if (!level) {
        Log::Error("No clean level template");
        return;
    }
    currentLevel = level;
    // Load counts levels from 1 while levelIdx counts from 0: index 4 loads level 5. For a test
    // play the text in _testLevel is passed along with the number.
    if (_testLevel) level->Load(levelIdx + 1, _testLevel);
    else level->Load(levelIdx + 1);
    // Checked before the selection is stored and the start is reported, so a level that fails to
    // load leaves no trace in progress or analytics.
    if (level->loadFailed) {
        if (_testLevel) EndTestPlay(false);
        else RefuseUnplayableLevel(levelIdx);
        return;
    }
    CanvasController::Open(UI::Panels::Game);
    // A catalogue level is played under its chapter's sky, a test level under the usual one.
    if (auto* chapters = Data::Chapters::Instance())
        BackgroundArt::ShowSky(_testLevel ? std::nullopt : chapters->SkyOf(levelIdx));
    if (!_testLevel) GameDataBase::PlayerData().selectedLevelIdx(levelIdx);
    if (auto* pool = ObjectPool::Instance()) pool->ReturnAllCelebrationFX();
    if (!_testLevel) Analytics::SendDeltaEvent::MissionStarted();
    level->ConfirmGameLoadFinalized();
}

void GameManager::RefuseUnplayableLevel(int levelIdx) {
    // Nothing of it is recorded: no start, no selection, no result. The load
    // has logged why; the player sees that the level cannot be played.
    CleanupScene();
    World::Current().SetTimeScale(1);
    CanvasController::Open(UI::Panels::Menu);
    auto* canvas = CanvasController::instance.Get();
    auto* alert = canvas && canvas->alert ? canvas->alert->GetComponent<UI::UI_GenericAlert>() : nullptr;
    if (!alert) return;
    UI::UI_GenericAlert::Params params;
    // The alert shows the number as players count it, so index 4 reads "5".
    params.body = {std::to_string(levelIdx + 1)};
    alert->Open("levelUnplayable", nullptr, nullptr, true, params);
}

void GameManager::RevivePlayer() {
    if (auto* level = currentLevel.Get()) level->RevivePlayer();
    // A revive is reported as another mission start, except in a test play.
    if (!_testLevel) Analytics::SendDeltaEvent::MissionStarted();
    Game::WinConditionChecker::Revive();
}

// Offers the video only to a player who is dead and has not used a revive. If `closeThen` is given
// it receives the revive as a function and has to call it, typically once its popup has closed; if
// it is empty the revive happens at once.
void GameManager::AcceptRevive(std::function<void(std::function<void()> revive)> closeThen) {
    auto* level = currentLevel.Get();
    auto* player = level ? level->PlayerAs<Game::PlayerController>() : nullptr;
    if (!player || !player->PlayerDead() || player->hasUsedRevive) return;
    auto* bridge = Constant::instance;
    if (!bridge) {
        Log::Warning("No channel bridge: the revive video cannot be shown");
        return;
    }
    // A handle and not a pointer, because the level may be destroyed while the video plays.
    Handle<Game::GameLevel> forLevel(level);
    bridge->openVideo([this, forLevel, closeThen] {
        // The video may come back after the level was left or already revived.
        Game::GameLevel* l = forLevel.Get();
        Game::PlayerController* p = l ? l->PlayerAs<Game::PlayerController>() : nullptr;
        if (!l || l != currentLevel.Get() || !p || !p->PlayerDead() || p->hasUsedRevive) return;
        Handle<GameManager> self(this);
        // Checks the level once more, since `closeThen` may call this some time later, when the
        // player could already be in another level.
        auto revive = [self, forLevel] {
            GameManager* gm = self.Get();
            if (gm && forLevel && gm->currentLevel.Get() == forLevel.Get()) gm->RevivePlayer();
        };
        if (closeThen) closeThen(revive);
        else revive();
    });
}

void GameManager::DeclineRevive() {
    World::Current().SetTimeScale(1);
    UI::UI_Game::Hide();
    OpenGameEnded(false);
}

void GameManager::StartTestPlay(std::shared_ptr<const TextResource> text, std::function<void(bool won)> onEnd) {
    if (!text) return;
    // Must be set before StartLevel, which reads it to decide between the given text and the
    // catalogue.
    _testLevel = std::move(text);
    _onTestEnd = std::move(onEnd);
    TogglePause(false);
    StartLevel(currentLevelIndex, false);
}

void GameManager::EndTestPlay(bool won) {
    // The callback is taken out of the member first, so that it may start a new test play without
    // having its new callback wiped here. A moved-from std::function has no specified content,
    // hence the explicit null.
    auto onEnd = std::move(_onTestEnd);
    _onTestEnd = nullptr;
    // Cleared before CleanupScene, which would otherwise see a test play still running and call
    // EndTestPlay again without end.
    _testLevel.reset();
    CleanupScene();
    TogglePause(false);
    // Needed besides TogglePause, which returns early when the game was not paused and would leave
    // a changed time scale in place.
    World::Current().SetTimeScale(1);
    if (auto* canvas = CanvasController::instance.Get()) canvas->CloseAllPopups();
    if (onEnd) onEnd(won);
}

void GameManager::CleanupScene() {
    // Leaving a test play (the pause's home button) ends it: the editor comes back.
    if (_testLevel && !_startingLevel) {
        EndTestPlay(false);
        return;
    }
    GameDataBase::PlayerData().wonLastGame = false;
    Game::WinConditionChecker::Reset();
    if (auto* level = currentLevel.Get()) {
        level->CleanTutorials();
        Destroy(&level->gameObject());
    }
    currentLevel.Reset();
    if (auto* rig = VirtualCameraController::Instance()) rig->isInit = false;
}

// Not a plain query: it answers true once per started level and remembers that it did, until
// StartLevel clears the flag. Blocks already destroyed are passed over, and a block with parts
// counts only when all its parts are lit, so three of four lit parts still give false.
bool GameManager::IsLastBlock() {
    if (hasPlayedLastBlockEffect) return false;
    auto* level = currentLevel.Get();
    if (!level) return false;
    for (auto& b : level->blocks) {
        auto* block = b.Get();
        if (!block) continue;
        if (!block->IsLit()) return false;
        if (auto* parts = block->explodeController.Get())
            for (auto& h : parts->parts)
                if (auto* part = h.Get(); part && !part->IsLit()) return false;
    }
    hasPlayedLastBlockEffect = true;
    return true;
}

void GameManager::OpenRevive() {
    bool canRevive = false;
    if (auto* level = currentLevel.Get())
        if (auto* player = level->player.Get())
            canRevive = player->CanRevive(GameDataBase::PlayerData().revivePosition, Game::ReviveConfig::reviveType);
    if (auto* bridge = Constant::instance) bridge->changeState(3);
    // Stored before OnOpenRevive fires, so listeners can already read whether a revive is on
    // offer.
    reviveOffered = canRevive;
    OnOpenRevive.Invoke();
    if (canRevive)
        CanvasController::Open(UI::Popups::ReviveOffer);
    else
        OpenGameEnded(false);
}

void GameManager::OpenGameEnded(bool didWin) {
    if (_testLevel) {
        EndTestPlay(didWin);
        return;
    }
    // The popup's fields are filled before it is opened, so that it has this level's outcome when
    // it appears.
    if (auto* popup = CanvasController::GetPopup<UI::UI_GameEnded>()) {
        popup->isFirstTimeOpen = true;
        popup->didWin = didWin;
    }
    CanvasController::Open(UI::Popups::GameEnded);
}

bool GameManager::InputCaptured() const { return _paused || UI::CanvasController::HasOpenPopups(); }

void GameManager::TogglePause(bool b) {
    // Repeating the current state leaves the time scale alone, so callers that need normal speed
    // in every case also call SetTimeScale(1).
    if (b == _paused) return;
    _paused = b;
    World::Current().SetTimeScale(b ? 0.f : 1.f);
}

void GameManager::AfterFrame() {
    auto* popup = CanvasController::GetPopup<UI::UI_GameEnded>();
    if (!currentLevel || (popup && popup->gameObject().ActiveSelf())) IdleSaveCheck(popup);
}

void GameManager::OnApplicationQuit() {
    IsApplicationQuitting = true;
    // On a desktop the window closes without a pause or focus loss first; keep
    // what is queued rather than lose it.
    GameDataBase::PlayerData().SaveQueued();
}

} // namespace Lumora::Data
