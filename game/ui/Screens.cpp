#include "game/ui/Screens.h"

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/io/Prefs.h"
#include "engine/render/ProceduralTextures.h"
#include "game/analytics/SendDeltaEvent.h"
#include "game/audio/SoundManager.h"
#include "game/level/GameLevel.h"
#include "game/level/GameLevelAssets.h"
#include "game/platform/ChannelBridge.h"
#include "game/progress/PlayerData.h"
#include "game/ui/GameFlow.h"
#include "game/ui/UI_Game.h"
#include "game/ui/Widgets.h"

namespace Lumora::UI {

using namespace Engine;
using Data::GameDataBase;

// ---- menu

void UI_Menu::OnEnable() {
    if (auto* t = levelText.Get()) t->text = "Level " + std::to_string(GameDataBase::PlayerData().selectedLevelIdx() + 1);
}

void UI_Menu::Update() {
    if (Input::BackPressed() && CanvasController::AnimationCount() == 0 && !CanvasController::HasOpenPopups())
        CanvasController::Open(Popups::Quit);
}

void UI_Menu::Play() {
    if (auto* bridge = Constant::instance) bridge->changeState(2);
    if (auto* gm = GameFlow::FindOrCreate()) {
        gm->SetReplay(false);
        gm->OpenPreGamePopup();
    }
}

// ---- level end

int UI_GameEnded::menuDisplayCount() { return Prefs::GetInt("GameEndedDisplayCount", 0); }
void UI_GameEnded::menuDisplayCount(int v) {
    Prefs::SetInt("GameEndedDisplayCount", v);
    Prefs::Save();
}

void UI_GameEnded::OnShown() {
    menuDisplayCount(menuDisplayCount() + 1);
    World::Current().SetTimeScale(0);
    auto& pd = GameDataBase::PlayerData();
    bool won = pd.wonLastGame;
    for (auto& e : wonElements)
        if (auto* go = e.Get()) go->SetActive(won);
    for (auto& e : lostElements)
        if (auto* go = e.Get()) go->SetActive(!won);
    auto* level = Game::CurrentLevel();
    if (auto* t = winText.Get())
        t->text = won ? "第 " + std::to_string(level ? level->levelIdx : 0) + " 关胜利" : "游戏结束";
    levelIdx = pd.selectedLevelIdx();
    int stars = pd.starsCollectedInLevel;
    for (size_t i = 0; i < starImages.size(); ++i)
        if (auto* go = starImages[i].Get())
            if (auto* img = go->GetComponent<UIImage>())
                img->color = (won && static_cast<int>(i) < stars) ? Palette::Gold : Color(0.25f, 0.27f, 0.4f, 1);
    if (auto* d = detailText.Get()) {
        int lit = level ? level->LitBlockCount() : 0;
        int count = level ? static_cast<int>(level->blocks.size()) : 0;
        d->text = won ? std::to_string(pd.ingamePoints()) + " points"
                      : std::to_string(lit) + " / " + std::to_string(count) + " blocks lit";
    }
    if (won) {
        Sound::SoundManager::PlaySound("WinnerJingle");
        if (isFirstTimeOpen) {
            Analytics::SendDeltaEvent::MissionCompleted();
            auto* levels = Data::GameLevelAssets::Instance();
            if (levels && levelIdx + 1 >= levels->LevelCount()) Analytics::SendDeltaEvent::EndOfContent();
            pd.SetHighscore(levelIdx, pd.ingamePoints(), pd.starsCollectedInLevel);
            pd.selectedLevelIdx(levelIdx + 1);
            pd.QueueSaveData();
        }
    } else {
        pd.ingamePoints(0);
        pd.jumpCount(2147483647);
    }
    isFirstTimeOpen = false;
}

void UI_GameEnded::GoNext() {
    ClosePopup([] {
        World::Current().SetTimeScale(1);
        if (auto* gm = GameFlow::FindOrCreate()) {
            gm->SetReplay(false);
            gm->StartSelectedLevel();
        }
    });
}

void UI_GameEnded::Retry() {
    bool won = GameDataBase::PlayerData().wonLastGame;
    ClosePopup([won] {
        World::Current().SetTimeScale(1);
        auto& pd = GameDataBase::PlayerData();
        if (won) pd.selectedLevelIdx(std::max(0, pd.selectedLevelIdx() - 1));
        if (auto* gm = GameFlow::FindOrCreate()) {
            gm->SetReplay(true);
            gm->OpenPreGamePopup();
        }
    });
}

void UI_GameEnded::GoBack() {
    ClosePopup([] {
        World::Current().SetTimeScale(1);
        if (auto* gm = GameFlow::FindOrCreate()) gm->CleanupScene();
        CanvasController::Open(Panels::Menu);
    });
}

// ---- pause

void UI_Pause::Resume() {
    ClosePopup([] {
        if (auto* gm = GameFlow::FindOrCreate()) gm->TogglePause(false);
    });
}

void UI_Pause::ToMenu() {
    Analytics::SendDeltaEvent::MissionAbandoned();
    ClosePopup([] {
        if (auto* gm = GameFlow::FindOrCreate()) {
            gm->TogglePause(false);
            gm->CleanupScene();
        }
        CanvasController::Open(Panels::Menu);
    });
}

// ---- building

namespace {

GameObject& Screen(GameObject& parent, const std::string& name) {
    auto& go = MakeFill(parent, name);
    go.SetActive(false);
    return go;
}

// A dimmed backdrop and a rounded card in the middle; returns the card.
GameObject& PopupCard(GameObject& popup, Vec2 size) {
    auto& dim = MakeImage(popup, "Backdrop", {0.5f, 0.5f}, {}, {}, Palette::Backdrop);
    dim.gameObject().GetComponent<RectTransform>()->Stretch();
    auto& card = MakeImage(popup, "Card", {0.5f, 0.5f}, {0, 0}, size, Palette::Panel, 48).gameObject();
    if (auto* p = popup.GetComponent<UI_Popup>()) p->animTarget = &card;
    return card;
}

void BuildMenu(GameObject& panel) {
    auto& menu = panel.AddComponent<UI_Menu>();
    // A soft halo behind the title and a glowing ball above it.
    auto& halo = MakeImage(panel, "Halo", {0.5f, 0.72f}, {0, 0}, {1300, 900}, Color(0.15f, 0.55f, 1.0f, 0.35f));
    halo.texture = ProceduralTextures::SoftGlow();
    halo.blend = BlendMode::Additive;
    halo.raycastTarget = false;
    auto& ballGlow = MakeImage(panel, "BallGlow", {0.5f, 0.84f}, {0, 0}, {360, 360}, Color(1, 0.8f, 0.45f, 0.9f));
    ballGlow.texture = ProceduralTextures::SoftGlow();
    ballGlow.blend = BlendMode::Additive;
    ballGlow.raycastTarget = false;
    MakeImage(panel, "Ball", {0.5f, 0.84f}, {0, 0}, {90, 90}, Color(1, 0.97f, 0.9f, 1), 45).raycastTarget = false;
    MakeText(panel, "Title", "LUMORA", {0.5f, 0.72f}, {0, 0}, {1000, 220}, 190, Palette::Accent);
    MakeText(panel, "Tagline", "light every block", {0.5f, 0.64f}, {0, 0}, {1000, 90}, 56, Palette::Dim);
    menu.levelText = &MakeText(panel, "Level", "Level 1", {0.5f, 0.42f}, {0, 0}, {800, 100}, 70, Palette::Text);
    MakeButton(panel, "PlayButton", "PLAY", {0.5f, 0.32f}, {0, 0}, {520, 170}, Palette::Accent, [] { UI_Menu::Play(); });
}

void BuildHud(GameObject& panel) {
    auto& hud = panel.AddComponent<UI_Game>();
    auto& line = MakeImage(panel, "MiddleLine", {0.5f, 0.5f}, {0, 0}, {6, 1920}, Color(1, 1, 1, 0.10f));
    line.raycastTarget = false;
    line.gameObject().GetComponent<RectTransform>()->anchorMin = {0.5f, 0.08f};
    line.gameObject().GetComponent<RectTransform>()->anchorMax = {0.5f, 0.86f};
    line.gameObject().GetComponent<RectTransform>()->sizeDelta = {6, 0};
    hud.middleLine = &line.gameObject();
    auto& lineB = MakeImage(panel, "MiddleLineBottom", {0.5f, 0.04f}, {0, 0}, {60, 60}, Color(1, 1, 1, 0.16f), 30);
    lineB.raycastTarget = false;
    hud.middleLineBottom = &lineB.gameObject();
    for (int side = 0; side < 2; ++side) {
        auto& hand = MakeImage(panel, side ? "RightHand" : "LeftHand", {side ? 0.75f : 0.25f, 0.2f}, {0, 0},
                               {180, 180}, Color(1, 1, 1, 0.14f), 90);
        hand.raycastTarget = false;
        auto& label = MakeText(hand.gameObject(), "Tap", side ? "TAP ▶" : "◀ TAP", {0.5f, 0.5f}, {0, 0}, {300, 80}, 46,
                               Palette::Text);
        (void)label;
        (side ? hud.rightHand : hud.leftHand) = &hand.gameObject();
    }
    auto& banner = MakeImage(panel, "LevelNameBackdrop", {0.5f, 0.6f}, {0, 0}, {700, 150}, Color(0, 0, 0, 0.35f), 75);
    banner.raycastTarget = false;
    hud.levelNameBackdrop = &banner.gameObject();
    auto& name = MakeText(panel, "LevelName", "Level", {0.5f, 0.6f}, {0, 0}, {700, 150}, 80, Palette::Text);
    hud.levelName = &name.gameObject();
    hud.levelNumberText = &name;
    auto& pause = MakeButton(panel, "PauseButton", "II", {0.92f, 0.955f}, {0, 0}, {120, 120}, Color(1, 1, 1, 0.85f),
                             [] {
                                 if (auto* p = CanvasController::GetPanel<UI_Game>()) p->Pause();
                             });
    hud.pauseButton = &pause;
    auto& tut = MakeImage(panel, "TutorialOverlay", {0.5f, 0.5f}, {}, {}, Color(0, 0, 0, 0.25f));
    tut.raycastTarget = false;
    tut.gameObject().GetComponent<RectTransform>()->Stretch();
    tut.gameObject().SetActive(false);
    hud.tutorialOverlay = &tut.gameObject();
}

void BuildGameEnded(GameObject& popup) {
    auto& ge = popup.AddComponent<UI_GameEnded>();
    auto& card = PopupCard(popup, {880, 900});
    ge.winText = &MakeText(card, "WinText", "", {0.5f, 0.82f}, {0, 0}, {800, 140}, 90, Palette::Text);
    for (int i = 0; i < 3; ++i) {
        auto& star = MakeImage(card, "Star" + std::to_string(i), {0.5f, 0.62f}, {(i - 1) * 170.f, i == 1 ? 24.f : 0.f},
                               {150, 150}, Palette::Gold);
        star.texture = ProceduralTextures::Star();
        ge.starImages.push_back(&star.gameObject());
        ge.wonElements.push_back(&star.gameObject());
    }
    ge.detailText = &MakeText(card, "Detail", "", {0.5f, 0.44f}, {0, 0}, {800, 90}, 58, Palette::Dim);
    Handle<UI_GameEnded> h(ge);
    auto& next = MakeButton(card, "NextButton", "NEXT", {0.5f, 0.26f}, {0, 0}, {520, 150}, Palette::Accent, [h] {
        if (auto* p = h.Get()) p->GoNext();
    });
    ge.wonElements.push_back(&next.gameObject());
    MakeButton(card, "RetryButton", "RETRY", {0.5f, 0.26f}, {0, -0.f}, {520, 150}, Palette::Warm, [h] {
        if (auto* p = h.Get()) p->Retry();
    });
    ge.lostElements.push_back(card.Find("RetryButton"));
    MakeButton(card, "MenuButton", "MENU", {0.5f, 0.09f}, {0, 0}, {380, 120}, Palette::Dim, [h] {
        if (auto* p = h.Get()) p->GoBack();
    });
}

void BuildPause(GameObject& popup) {
    auto& pause = popup.AddComponent<UI_Pause>();
    auto& card = PopupCard(popup, {800, 700});
    MakeText(card, "Title", "PAUSED", {0.5f, 0.78f}, {0, 0}, {700, 140}, 100, Palette::Text);
    Handle<UI_Pause> h(pause);
    MakeButton(card, "ResumeButton", "RESUME", {0.5f, 0.46f}, {0, 0}, {500, 150}, Palette::Accent, [h] {
        if (auto* p = h.Get()) p->Resume();
    });
    MakeButton(card, "MenuButton", "MENU", {0.5f, 0.2f}, {0, 0}, {400, 130}, Palette::Dim, [h] {
        if (auto* p = h.Get()) p->ToMenu();
    });
}

void BuildPlain(GameObject& popup, const std::string& caption) {
    auto& p = popup.AddComponent<UI_PlainPopup>();
    auto& card = PopupCard(popup, {800, 600});
    MakeText(card, "Title", caption, {0.5f, 0.7f}, {0, 0}, {700, 140}, 80, Palette::Text);
    Handle<UI_PlainPopup> h(p);
    MakeButton(card, "CloseButton", "OK", {0.5f, 0.25f}, {0, 0}, {400, 140}, Palette::Accent, [h] {
        if (auto* q = h.Get()) q->ClosePopup();
    });
}

void BuildQuit(GameObject& popup) {
    auto& q = popup.AddComponent<UI_PlainPopup>();
    auto& card = PopupCard(popup, {800, 620});
    MakeText(card, "Title", "Leave Lumora?", {0.5f, 0.74f}, {0, 0}, {700, 140}, 80, Palette::Text);
    Handle<UI_PlainPopup> h(q);
    MakeButton(card, "QuitButton", "QUIT", {0.5f, 0.42f}, {0, 0}, {440, 140}, Palette::Warm, [] {
        if (Constant::quitApplication) Constant::quitApplication();
    });
    MakeButton(card, "StayButton", "STAY", {0.5f, 0.16f}, {0, 0}, {360, 120}, Palette::Dim, [h] {
        if (auto* p = h.Get()) p->ClosePopup();
    });
}

} // namespace

void BuildCanvas(World& world) {
    UI_Game::ListenToLevelWorld();
    world.BeginConstruction();
    auto& root = world.CreateObject("Canvas");
    root.AddComponent<UICanvas>();
    auto& canvas = root.AddComponent<CanvasController>();
    auto& panels = MakeFill(root, "Panels");
    auto& popups = MakeFill(root, "Popups");
    for (int i = 0; i < 4; ++i) {
        auto& p = Screen(panels, CanvasController::PanelName(static_cast<Panels>(i)));
        canvas.panels.push_back(&p);
    }
    BuildMenu(*canvas.panels[0]);
    BuildHud(*canvas.panels[1]);
    MakeText(*canvas.panels[2], "Title", "Skins", {0.5f, 0.7f}, {0, 0}, {800, 140}, 90);
    MakeText(*canvas.panels[3], "Title", "Levels", {0.5f, 0.7f}, {0, 0}, {800, 140}, 90);
    for (int i = 2; i < 4; ++i)
        MakeButton(*canvas.panels[i], "BackButton", "BACK", {0.5f, 0.3f}, {0, 0}, {400, 140}, Palette::Accent,
                   [] { CanvasController::Open(Panels::Menu); });
    for (int i = 0; i < 10; ++i) {
        auto p = static_cast<Popups>(i);
        auto& go = Screen(popups, CanvasController::PopupName(p));
        canvas.popups.push_back(&go);
        if (p == Popups::GameEnded)
            BuildGameEnded(go);
        else if (p == Popups::Pause)
            BuildPause(go);
        else if (p == Popups::Quit)
            BuildQuit(go);
        else
            BuildPlain(go, CanvasController::PopupName(p));
    }
    auto& blocker = MakeImage(root, "InteractionBlocker", {0.5f, 0.5f}, {}, {}, Color(0, 0, 0, 0));
    blocker.gameObject().GetComponent<RectTransform>()->Stretch();
    blocker.gameObject().SetActive(false);
    canvas.interactionBlocker = &blocker.gameObject();
    auto& loading = MakeText(root, "Loading", "…", {0.5f, 0.1f}, {0, 0}, {300, 100}, 60, Palette::Dim);
    loading.gameObject().SetActive(false);
    canvas.loading = &loading.gameObject();
    auto& loadingView = MakeImage(root, "LoadingView", {0.5f, 0.5f}, {}, {}, Color(0.02f, 0.02f, 0.06f, 1));
    loadingView.gameObject().GetComponent<RectTransform>()->Stretch();
    MakeText(loadingView.gameObject(), "Title", "LUMORA", {0.5f, 0.5f}, {0, 0}, {900, 200}, 150, Palette::Accent);
    loadingView.gameObject().SetActive(false);
    canvas.loadingView = &loadingView.gameObject();
    auto& alert = MakeFill(root, "Alert");
    alert.SetActive(false);
    canvas.alert = &alert;
    world.EndConstruction();
}

} // namespace Lumora::UI
