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
#include "game/ui/CanvasController.h"
#include "game/ui/Screens.h"
#include "game/ui/UI_Popup.h"

namespace Lumora {

using namespace Engine;

std::string LevelRunResult::ToJson() const {
    nlohmann::ordered_json j;
    j["result"] = result;
    j["failType"] = failType.empty() ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(failType);
    j["lit"] = lit;
    j["blocks"] = blocks;
    j["partsLit"] = partsLit;
    j["parts"] = parts;
    j["jumps"] = jumps;
    j["stars"] = stars;
    j["points"] = points;
    j["seconds"] = std::round(seconds * 1000.0) / 1000.0;
    j["frames"] = frames;
    j["revives"] = revives;
    return j.dump();
}

LevelRun::LevelRun(int levelIndex, std::optional<std::string> levelText, std::string levelName, TapScript taps)
    : levelIndex_(levelIndex), levelText_(std::move(levelText)), levelName_(std::move(levelName)), taps_(std::move(taps)) {}

bool LevelRun::Start(App& app, std::string& error) {
    auto* gm = Data::GameManager::Instance();
    auto* assets = Data::GameLevelAssets::Instance();
    if (!gm || !assets) {
        error = "The game could not start";
        return false;
    }
    if (levelText_) {
        auto res = std::make_shared<TextResource>();
        res->name = levelName_;
        res->path = "GameLevels/" + levelName_;
        res->text = *levelText_;
        assets->allLevels = {res};
        Data::GameDataBase::PlayerData().RefreshUnlockedLevel();
    }
    if (levelIndex_ < 0 || levelIndex_ >= assets->LevelCount()) {
        error = "No level " + std::to_string(levelIndex_ + 1) + ": the catalogue has " +
                std::to_string(assets->LevelCount()) + " levels";
        return false;
    }
    openReviveSubscription_ = gm->OnOpenRevive.Add([this] {
        auto* manager = Data::GameManager::Instance();
        if (manager && manager->reviveOffered) {
            if (reviveAnswer_ == ReviveAnswer::Accept) AnswerReviveOffer();
        } else {
            // The level end is about to open and clear the attempt's figures.
            finalResult_ = Result();
            finalLoss_ = true;
        }
    });
    stateSubscription_ = Game::PlayerController::StateChangedEvent.Add([this](Game::PlayerController::State s) {
        if (s == Game::PlayerController::State::Fail) ++deaths_;
    });
    gm->StartLevel(levelIndex_, false);
    firstFrame_ = app.world().frameCount() + 1;
    app.SetBeforeTick([this](long long frame) {
        for (auto& tap : taps_.At(frame - firstFrame_)) InjectTap(tap.right);
    });
    app.SetShouldStop([this] { return Finished(); });
    return true;
}

void LevelRun::InjectTap(bool right) {
    Vec2 screen = Input::ScreenSize();
    Input::InjectTap({screen.x * (right ? 0.75f : 0.25f), screen.y * 0.5f});
}

bool LevelRun::Validate(const std::string& text, const std::string& name, std::string& why,
                        std::vector<std::string>* warnings) {
    auto check = Game::CheckLevelText(text, name);
    if (!check.level) {
        why = "Could not read level " + check.FirstError();
        return false;
    }
    if (!check.Playable()) {
        why = "Could not play level " + check.FirstError();
        return false;
    }
    if (warnings)
        for (const auto& f : check.findings) warnings->push_back(f.ToString());
    return true;
}

LevelRun::~LevelRun() {
    if (auto* gm = Data::GameManager::instance.Get(); gm && openReviveSubscription_)
        gm->OnOpenRevive.Remove(openReviveSubscription_);
    if (stateSubscription_) Game::PlayerController::StateChangedEvent.Remove(stateSubscription_);
}

void LevelRun::AnswerReviveOffer() {
    // As a player would: once the offer has finished opening, press revive. The
    // wait runs on real time (the level is frozen) and on its own, whoever
    // feeds the run its input.
    std::weak_ptr<int> alive = life_;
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
        ++revives_;
        // The offer closes, and the ball comes back when it has.
        UI::UI_Popup* popup = nullptr;
        if (auto* canvas = UI::CanvasController::Instance())
            for (auto& h : canvas->popups)
                if (GameObject* go = h.Get();
                    go && go->ActiveSelf() && go->name == UI::CanvasController::PopupName(UI::Popups::ReviveOffer))
                    popup = go->GetComponent<UI::UI_Popup>();
        if (popup) popup->ClosePopup(std::move(revive));
        else revive();
    });
}

bool LevelRun::Finished() const {
    auto r = Result();
    if (r.result == "won") {
        if (!wonResult_) wonResult_ = r;
        if (!runOnToLevelEnd_) return true;
        auto* popup = UI::CanvasController::GetPopup<UI::UI_GameEnded>();
        return popup && popup->gameObject().ActiveInHierarchy() && !popup->isFirstTimeOpen;
    }
    if (r.result != "failed") return r.result != "unfinished";
    // A death the run will answer with a revive is not the end yet.
    if (reviveAnswer_ == ReviveAnswer::Decline) return true;
    return finalLoss_ || deaths_ >= 2;
}

LevelRunResult LevelRun::Result() const {
    if (finalResult_) return *finalResult_;
    if (wonResult_) return *wonResult_;
    LevelRunResult r;
    auto& world = World::Current();
    r.frames = world.frameCount() - firstFrame_ + 1;
    r.seconds = world.time();
    auto& pd = Data::GameDataBase::PlayerData();
    r.stars = pd.starsCollectedInLevel;
    r.points = pd.ingamePoints();
    r.jumps = pd.jumpCount();
    r.revives = revives_;
    auto* gm = Data::GameManager::Instance();
    auto* level = gm ? gm->currentLevel.Get() : nullptr;
    if (!level) return r;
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
