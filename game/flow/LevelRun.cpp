/*
 * Drives one level attempt from a tap script inside the app's frame loop and freezes a result when
 * the attempt is decided. Start prepares the catalogue, subscribes to the revive and player-state
 * events, starts the level, then hooks tap injection and the stop check into the app. From then on
 * the event handlers record deaths and the loss snapshot, while Finished polls the outcome and
 * takes the win snapshot. Result returns a snapshot once there is one, and otherwise reads the
 * live level. Validate can run beforehand, and its check can be handed over so that the text is
 * parsed once.
 */
#include "game/flow/LevelRun.h"

#include <nlohmann/json.hpp>

#include "engine/app/App.h"
#include "engine/core/Log.h"
#include "engine/core/Tween.h"
#include "engine/input/Input.h"
#include "game/flow/GameManager.h"
#include "game/level/BlockController.h"
#include "game/level/GameLevel.h"
#include "game/level/GameLevelAssets.h"
#include "game/level/LevelData.h"
#include "game/level/LevelValidator.h"
#include "game/level/WinConditionChecker.h"
#include "game/player/PlayerController.h"
#include "game/progress/BoosterService.h"
#include "game/ui/CanvasController.h"
#include "game/ui/Screens.h"
#include "game/ui/UI_Popup.h"

namespace Lumora {

using namespace Engine;

std::string LevelRunResult::ToJson() const {
    nlohmann::ordered_json j;
    j["result"] = result;
    // A run that did not fail has an empty failType, which is written as JSON null rather than as
    // an empty string.
    j["failType"] = failType.empty() ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(failType);
    j["lit"] = lit;
    j["blocks"] = blocks;
    j["partsLit"] = partsLit;
    j["parts"] = parts;
    j["jumps"] = jumps;
    j["stars"] = stars;
    j["points"] = points;
    // Rounds to whole milliseconds: 12.34567 becomes 12345.67, then 12346, then 12.346.
    j["seconds"] = std::round(seconds * 1000.0) / 1000.0;
    j["frames"] = frames;
    j["revives"] = revives;
    j["boosters"] = boosters;
    return j.dump();
}

LevelRun::LevelRun(int levelIndex, std::optional<std::string> levelText, std::string levelName, TapScript taps)
    : _levelIndex(levelIndex), _levelText(std::move(levelText)), _levelName(std::move(levelName)), _taps(std::move(taps)) {}

namespace {
// False, with why, when the check does not let the level be played.
bool Playable(const Game::LevelCheck& check, std::string& why) {
    // Without a level the text could not be read at all; the test below is for one that was read
    // but breaks a rule of play. The wording of the error tells the two apart.
    if (!check.level) {
        why = "Could not read level " + check.FirstError();
        return false;
    }
    if (!check.Playable()) {
        why = "Could not play level " + check.FirstError();
        return false;
    }
    return true;
}
} // namespace

bool LevelRun::Start(App& app, std::string& error) {
    auto* gm = Data::GameManager::Instance();
    auto* assets = Data::GameLevelAssets::Instance();
    if (!gm || !assets) {
        error = "The game could not start";
        return false;
    }
    // The supplied level becomes the whole catalogue, so only index 0 passes the range test below.
    // The text is not judged here; that is Validate's part.
    if (_levelText) {
        auto res = std::make_shared<TextResource>();
        res->name = _levelName;
        res->path = "GameLevels/" + _levelName;
        res->text = *_levelText;
        Data::GameLevelAssets::RememberCheck(res, _levelCheck);
        assets->allLevels = {res};
        Data::GameDataBase::PlayerData().RefreshUnlockedLevel();
    }
    // The index counts from 0 but messages count from 1: index 7 in a catalogue of 5 reports "No
    // level 8".
    if (_levelIndex < 0 || _levelIndex >= assets->LevelCount()) {
        error = "No level " + std::to_string(_levelIndex + 1) + ": the catalogue has " +
                std::to_string(assets->LevelCount()) + " levels";
        return false;
    }
    // A catalogue entry that cannot be played would load as an empty level,
    // which the win rule counts as won: refuse it like a bad level file.
    if (!_levelText) {
        // The check is kept for the load (GameLevelAssets::Checked): one parse.
        const auto& entry = assets->allLevels[_levelIndex];
        auto check = Data::GameLevelAssets::Checked(entry);
        if (!check) {
            error = "No level " + std::to_string(_levelIndex + 1) + " in the catalogue";
            return false;
        }
        if (std::string why; !Playable(*check, why)) {
            error = why;
            return false;
        }
    }
    // Subscribed before StartLevel so that no event of the attempt is missed. With Decline, an
    // offered revive needs no action here, because Finished already ends the run at the death.
    _openReviveSubscription = gm->OnOpenRevive.Add([this] {
        auto* manager = Data::GameManager::Instance();
        if (manager && manager->reviveOffered) {
            if (_reviveAnswer == ReviveAnswer::Accept) AnswerReviveOffer();
        } else {
            // The level end is about to open and clear the attempt's figures.
            _finalResult = Result();
            // Lets Finished stop on this loss when the run accepts revives, where a first death
            // alone does not end it.
            _finalLoss = true;
        }
    });
    _stateSubscription = Game::PlayerController::StateChangedEvent.Add([this](Game::PlayerController::State s) {
        if (s == Game::PlayerController::State::Fail) ++_deaths;
    });
    if (auto* service = BoosterService::Instance()) service->currentActiveBoosters = _boosters;
    gm->StartLevel(_levelIndex, false);
    // The level's frame 0 is the next one to tick: with a frame count of 0 here, app frame 1 asks
    // the script for the taps of frame 0.
    _firstFrame = app.world().frameCount() + 1;
    // This hook and the stop check below capture the run itself, so the run must stay alive for as
    // long as the app ticks.
    app.SetBeforeTick([this](long long frame) {
        for (auto& tap : _taps.At(frame - _firstFrame)) InjectTap(tap.right);
    });
    app.SetShouldStop([this] { return Finished(); });
    return true;
}

void LevelRun::InjectTap(bool right) {
    Vec2 screen = Input::ScreenSize();
    // Aims at the middle of the chosen half: on a screen 1000 wide, x is 750 for right and 250 for
    // left, at half the height.
    Input::InjectTap({screen.x * (right ? 0.75f : 0.25f), screen.y * 0.5f});
}

bool LevelRun::Validate(const std::string& text, const std::string& name, std::string& why,
                        std::vector<std::string>* warnings, std::shared_ptr<const Game::LevelCheck>* checked) {
    // On failure only `why` is written; `warnings` and `checked` are left as they were.
    auto check = std::make_shared<const Game::LevelCheck>(Game::CheckLevelText(text, name));
    if (!Playable(*check, why)) return false;
    if (warnings)
        for (const auto& f : check->findings) warnings->push_back(f.ToString());
    // Moved out last, since the warnings above are read from it.
    if (checked) *checked = std::move(check);
    return true;
}

// Both handlers capture the run, so they must go before it does. A subscription of 0 means Start
// never got as far as subscribing.
LevelRun::~LevelRun() {
    if (auto* gm = Data::GameManager::instance.Get(); gm && _openReviveSubscription)
        gm->OnOpenRevive.Remove(_openReviveSubscription);
    if (_stateSubscription) Game::PlayerController::StateChangedEvent.Remove(_stateSubscription);
}

void LevelRun::AnswerReviveOffer() {
    // As a player would: once the offer has finished opening, press revive. The
    // wait runs on real time (the level is frozen) and on its own, whoever
    // feeds the run its input.
    std::weak_ptr<int> alive = _life;
    // Each call looks once and, while a popup animation is still running, schedules the next look.
    // The weak pointer is tested before any member is touched, because the run may be destroyed
    // while a call is pending.
    Tweens::DelayedCall(kReviveAnswerPoll, [this, alive] {
        if (alive.expired()) return;
        if (UI::CanvasController::AnimationCount() > 0) AnswerReviveOffer();
        else PressRevive();
    }, true);
}

void LevelRun::PressRevive() {
    auto* gm = Data::GameManager::Instance();
    if (!gm) return;
    gm->AcceptRevive([this](std::function<void()> revive) {
        // Counted here and not at the request, since AcceptRevive ignores a request it cannot
        // honour and then never calls this.
        ++_revives;
        // The offer closes, and the ball comes back when it has.
        UI::UI_Popup* popup = nullptr;
        if (auto* canvas = UI::CanvasController::Instance())
            for (auto& h : canvas->popups)
                if (GameObject* go = h.Get();
                    go && go->ActiveSelf() && go->name == UI::CanvasController::PopupName(UI::Popups::ReviveOffer))
                    popup = go->GetComponent<UI::UI_Popup>();
        // The popup takes over the revive and runs it after closing; with no open offer found, it
        // runs at once so that the ball still comes back.
        if (popup) popup->ClosePopup(std::move(revive));
        else revive();
    });
}

// Asked every frame: the outcome alone, without counting blocks or building
// the result's strings; the result is built once, at the win.
LevelRun::Outcome LevelRun::CurrentOutcome() const {
    // Snapshots outrank the live level, whose state may already be cleared or replaced once the
    // level has ended.
    if (_finalResult)
        return _finalResult->result == "won"      ? Outcome::Won
               : _finalResult->result == "failed" ? Outcome::Failed
                                                  : Outcome::Unfinished;
    if (_wonResult) return Outcome::Won;
    auto* gm = Data::GameManager::Instance();
    auto* level = gm ? gm->currentLevel.Get() : nullptr;
    if (!level) return Outcome::Unfinished;
    // The win rule is asked before the ball's state, so an attempt that meets both counts as won.
    // Result keeps the same order, and the two must agree.
    if (Game::WinConditionChecker::GameOver()) return Outcome::Won;
    if (auto* player = level->PlayerAs<Game::PlayerController>();
        player && player->state == Game::PlayerController::State::Fail)
        return Outcome::Failed;
    return Outcome::Unfinished;
}

bool LevelRun::Finished() const {
    Outcome outcome = CurrentOutcome();
    if (outcome == Outcome::Won) {
        // Taken on the first frame that sees the win, and kept while the run plays on; this is why
        // the member is mutable in a const method.
        if (!_wonResult) _wonResult = Result();
        if (!_runOnToLevelEnd) return true;
        auto* popup = UI::CanvasController::GetPopup<UI::UI_GameEnded>();
        return popup && popup->gameObject().ActiveInHierarchy() && !popup->isFirstTimeOpen;
    }
    if (outcome == Outcome::Unfinished) return false;
    // A death the run will answer with a revive is not the end yet.
    if (_reviveAnswer == ReviveAnswer::Decline) return true;
    // With Accept, the first death leaves _deaths at 1 and the run waits for the revive; a second
    // death makes it 2 and ends the run, as does a loss without an offer.
    return _finalLoss || _deaths >= 2;
}

LevelRunResult LevelRun::Result() const {
    if (_finalResult) return *_finalResult;
    if (_wonResult) return *_wonResult;
    LevelRunResult r;
    auto& world = World::Current();
    // Counts both ends: from first frame 1 to frame 600 is 600 frames.
    r.frames = world.frameCount() - _firstFrame + 1;
    r.seconds = world.time();
    auto& pd = Data::GameDataBase::PlayerData();
    r.stars = pd.starsCollectedInLevel;
    r.points = pd.ingamePoints();
    r.jumps = pd.jumpCount();
    r.revives = _revives;
    auto* gm = Data::GameManager::Instance();
    auto* level = gm ? gm->currentLevel.Get() : nullptr;
    // With no level loaded the result stays "unfinished", and the block and part counts stay 0.
    if (!level) return r;
    if (auto* player = level->PlayerAs<Game::PlayerController>())
        for (BoosterType b : player->GetCurrentActiveBoosters()) r.boosters.emplace_back(BoosterTypeName(b));
    // Handles that no longer lead to an object are left out of both the total and the lit count;
    // the parts below follow the same rule.
    for (auto& b : level->blocks)
        if (auto* block = b.Get()) {
            ++r.blocks;
            r.lit += block->IsLit() ? 1 : 0;
        }
    for (auto& p : level->explodeParts)
        if (auto* part = p.Get()) {
            ++r.parts;
            r.partsLit += part->IsLit() ? 1 : 0;
        }
    if (Game::WinConditionChecker::GameOver()) {
        r.result = "won";
    } else if (auto* player = level->PlayerAs<Game::PlayerController>();
               player && player->state == Game::PlayerController::State::Fail) {
        r.result = "failed";
        r.failType = player->LastFailType();
    }
    return r;
}

} // namespace Lumora
