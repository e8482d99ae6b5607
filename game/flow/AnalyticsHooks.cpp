/*
 * Supplies the analytics events with the state of the running game. Install makes CurrentContext
 * the source of the payloads' context, subscribes OnClick to the interface's click event and
 * starts the local log. From then on a click passes through OnClick, which finds the enclosing
 * screen with ScreenOf and sends one event. The context is gathered afresh on each call; where the
 * world, manager, level, ball or booster service is absent, the fields read from it are simply not
 * filled.
 */
#include "game/flow/AnalyticsHooks.h"

#include "engine/core/World.h"
#include "engine/io/Prefs.h"
#include "engine/ui/Selectable.h"
#include "game/analytics/LocalLog.h"
#include "game/flow/GameManager.h"
#include "game/level/GameLevel.h"
#include "game/player/PlayerController.h"
#include "game/progress/BoosterService.h"
#include "game/progress/PlayerData.h"
#include "game/ui/CanvasController.h"

namespace Lumora::AnalyticsHooks {

using namespace Engine;
using Analytics::SendDeltaEvent;

namespace {

// Id of the current click subscription; 0 means there is none yet, which is how Install tells a
// first call from a repeat.
int clickListener = 0;

// The screen a control belongs to: the canvas's panel or popup above it, else
// its topmost parent. A click walks a few parents and a dozen screens.
std::string ScreenOf(const GameObject& go) {
    auto* canvas = UI::CanvasController::instance.Get();
    // The walk begins at the control itself and moves upward, so when one screen sits inside
    // another, the inner one is reported.
    if (canvas)
        for (const GameObject* at = &go; at; at = at->Parent())
            for (const auto* list : {&canvas->panels, &canvas->popups})
                for (auto& screen : *list)
                    if (screen.Get() == at) return at->name;
    const GameObject* top = &go;
    while (top->Parent()) top = top->Parent();
    return top->name;
}

void OnClick(UISelectable& s) {
    // Only toggles are told apart; a selectable of another kind is reported as a button.
    const char* type = dynamic_cast<UIToggle*>(&s) ? "toggle" : "button";
    SendDeltaEvent::uiInteraction("click", type, ScreenOf(s.gameObject()), s.gameObject().name, -1);
}

} // namespace

Analytics::MissionContext CurrentContext() {
    Analytics::MissionContext c;
    c.currentLevelIndex = Data::GameManager::currentLevelIndex;
    auto& pd = Data::GameDataBase::PlayerData();
    c.showControlsTutorial = pd.showControlsTutorial();
    c.unlockedLevelIdx = pd.unlockedLevelIdx();
    c.totalStars = pd.TotalStarsAllLevels();
    c.starsCollectedInLevel = pd.starsCollectedInLevel;
    c.jumpCount = pd.jumpCount();
    c.skinName = Prefs::GetString("current_skin_id", "");
    if (World* w = World::CurrentOrNull()) c.engineTime = w->realtimeSinceStartup();
    auto* gm = Data::GameManager::instance.Get();
    c.isReplay = gm && gm->isReplay;
    if (Game::GameLevel* level = gm ? gm->currentLevel.Get() : nullptr) {
        c.litBlockCount = level->LitBlockCount();
        c.blockCount = static_cast<int>(level->blocks.size());
        if (auto* p = level->PlayerAs<Game::PlayerController>()) {
            c.hasUsedRevive = p->hasUsedRevive;
            c.activeBoosters = p->GetCurrentActiveBoosters();
        }
    }
    // The picks for this attempt, before the level hands them to the ball.
    if (auto* boosters = BoosterService::instance.Get()) c.chosenBoosters = boosters->currentActiveBoosters;
    return c;
}

void Install(bool localLogFromCommandLine) {
    SendDeltaEvent::contextSource = &CurrentContext;
    // The earlier subscription goes first, otherwise a second Install would report each click
    // twice.
    if (clickListener) UISelectable::anyClick.Remove(clickListener);
    clickListener = UISelectable::anyClick.Add(&OnClick);
    Analytics::LocalLog::Start(localLogFromCommandLine);
}

} // namespace Lumora::AnalyticsHooks
