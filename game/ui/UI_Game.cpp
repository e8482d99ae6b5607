#include "game/ui/UI_Game.h"

#include "engine/input/Input.h"
#include "game/level/GameLevel.h"
#include "game/level/LevelBall.h"
#include "game/level/LevelEvents.h"
#include "game/level/LevelHost.h"
#include "game/platform/ChannelBridge.h"
#include "game/progress/PlayerData.h"
#include "game/ui/CanvasController.h"
#include "game/ui/GameFlow.h"

namespace Lumora::UI {

using namespace Engine;

UI_Game* UI_Game::Panel() { return CanvasController::GetPanel<UI_Game>(); }

// Fades every graphic of a widget; used in place of clip-driven HUD animation.
void UI_Game::Fade(GameObject* go, float to, float seconds, float delay) {
    if (!go) return;
    for (auto* g : go->GetComponentsInChildren<UIGraphic>(true)) {
        Handle<UIGraphic> h(g);
        float from = g->alpha;
        auto t = Tweens::Float(from, to, seconds, [h](float a) {
            if (auto* gr = h.Get()) gr->alpha = a;
        }, Ease::OutQuad, true, g);
        t.SetDelay(delay);
    }
}

void UI_Game::Awake() {
    stateListener_ = Game::LevelBall::StateChangedEvent.Add([this](Game::LevelBall::State s) {
        if (auto* b = pauseButton.Get()) b->interactable = s == Game::LevelBall::State::Normal;
    });
}
void UI_Game::OnDestroy() { Game::LevelBall::StateChangedEvent.Remove(stateListener_); }

void UI_Game::ListenToLevelWorld() {
    static bool listening = false;
    if (listening) return;
    listening = true;
    using Game::LevelEvents;
    LevelEvents::pointsGiven.Add([](int points) { UpdateFeedbackPoints(points); });
    LevelEvents::playStarted.Add([] {
        ShowUI();
        HideHand();
    });
    LevelEvents::reviveTapAwaited.Add([] { ShowHand(); });
    LevelEvents::reviveTapTaken.Add([] { HideHand(); });
    LevelEvents::tutorialTapShown.Add([](int side) { ShowFinger(side); });
    LevelEvents::tutorialTapsHidden.Add([] { HideFingers(); });
    LevelEvents::levelEnding.Add([] { Hide(); });
    LevelEvents::ballJumped.Add([](int side) { DisplayPressed(side); });
}

void UI_Game::OnEnable() {
    for (auto* h : {&leftHand, &rightHand, &middleLine, &middleLineBottom, &levelName, &levelNameBackdrop})
        if (auto* go = h->Get()) {
            go->SetActive(true);
            for (auto* g : go->GetComponentsInChildren<UIGraphic>(true)) g->alpha = 0;
            Fade(go, 1, 0.35f, h == &leftHand ? 0.15f : 0.f);
        }
    if (auto* t = levelNumberText.Get()) {
        auto* level = Game::CurrentLevel();
        t->text = "Level " + std::to_string(level ? level->levelIdx : GameFlow::currentLevelIndex + 1);
    }
    if (auto* o = tutorialOverlay.Get()) o->SetActive(false);
}

void UI_Game::OnDisable() {
    if (auto* focus = gameObject().world().FindSystem<UIFocus>()) focus->SetSuspended(false);
    if (GameFlow::IsApplicationQuitting) return;
    for (auto& a : anims)
        if (auto* go = a.Get()) go->SetActive(false);
}

void UI_Game::Update() {
    // During play the d-pad and shoulders jump; the menu focus walks popups only.
    gameObject().world().System<UIFocus>().SetSuspended(!CanvasController::HasOpenPopups());
    if (Input::BackPressed() && !CanvasController::HasOpenPopups()) Pause();
}

void UI_Game::ShowUI() {
    auto* p = Panel();
    if (!p) return;
    for (auto& a : p->anims)
        if (auto* go = a.Get()) {
            go->SetActive(true);
            go->SetLocalScale({0.6f, 0.6f});
            Tweens::ScaleTo(*go, {1, 1}, 0.3f, Ease::OutBack, true);
        }
    p->Fade(p->levelName.Get(), 0, 0.5f, 0.6f);
    p->Fade(p->levelNameBackdrop.Get(), 0, 0.5f, 0.6f);
}

void UI_Game::HideHand() {
    auto* p = Panel();
    if (!p) return;
    p->Fade(p->leftHand.Get(), 0, 0.25f);
    p->Fade(p->rightHand.Get(), 0, 0.25f);
    p->Fade(p->middleLine.Get(), 0, 0.4f);
    p->Fade(p->middleLineBottom.Get(), 0, 0.4f);
}

void UI_Game::ShowHand() {
    auto* p = Panel();
    if (!p) return;
    p->Fade(p->rightHand.Get(), 1, 0.3f, 0.1f);
    p->Fade(p->leftHand.Get(), 1, 0.3f, 0.25f);
}

void UI_Game::Hide() {
    auto* p = Panel();
    if (!p) return;
    for (auto& a : p->anims)
        if (auto* go = a.Get()) Tweens::ScaleTo(*go, {0, 0}, 0.25f, Ease::InBack, true);
    p->Fade(p->leftHand.Get(), 0, 0.2f);
    p->Fade(p->rightHand.Get(), 0, 0.2f);
}

void UI_Game::ShowFinger(int side) {
    auto* p = Panel();
    if (!p || !Data::GameDataBase::PlayerData().showControlsTutorial()) return;
    if (auto* o = p->tutorialOverlay.Get()) o->SetActive(true);
    p->Fade(side > 0 ? p->rightHand.Get() : p->leftHand.Get(), 1, 0.3f);
}

void UI_Game::HideFingers() {
    auto* p = Panel();
    if (!p) return;
    if (auto* o = p->tutorialOverlay.Get()) o->SetActive(false);
    p->Fade(p->leftHand.Get(), 0, 0.2f);
    p->Fade(p->rightHand.Get(), 0, 0.2f);
}

void UI_Game::DisplayPressed(int side) {
    auto* p = Panel();
    if (!p) return;
    if (auto* hand = (side > 0 ? p->rightHand : p->leftHand).Get()) {
        hand->SetLocalScale({0.85f, 0.85f});
        Tweens::ScaleTo(*hand, {1, 1}, 0.15f, Ease::OutQuad, true);
    }
}

void UI_Game::Pause() {
    auto* flow = GameFlow::Find();
    auto* level = flow ? flow->CurrentLevel() : nullptr;
    auto* player = level ? level->player.Get() : nullptr;
    if (!player || player->state != Game::LevelBall::State::Normal) return;
    if (auto* bridge = Constant::instance) bridge->changeState(4);
    flow->TogglePause(true);
    CanvasController::Open(Popups::Pause);
}

} // namespace Lumora::UI
