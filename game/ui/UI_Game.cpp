#include "game/ui/UI_Game.h"

#include <optional>

#include "engine/input/Input.h"
#include "engine/ui/UISystem.h"
#include "game/camera/CameraFocus.h"
#include "game/level/GameLevel.h"
#include "game/level/LevelBall.h"
#include "game/level/LevelEvents.h"
#include "game/level/LevelHost.h"
#include "game/platform/ChannelBridge.h"
#include "engine/render/ProceduralTextures.h"
#include "engine/render/Texture.h"
#include "game/platform/DeviceServices.h"
#include "game/progress/PlayerData.h"
#include "game/ui/CanvasController.h"
#include "game/ui/DataDisplayers.h"
#include "game/ui/GameFlow.h"
#include "game/ui/Localization.h"
#include "game/ui/Widgets.h"

namespace Lumora::UI {

using namespace Engine;

UI_Game* UI_Game::Panel() { return CanvasController::GetPanel<UI_Game>(); }

// Fades every graphic of a widget; used in place of clip-driven HUD animation.
// Runs in play (the tutorial hands fade on the first jump): the graphics are
// gathered into a kept list, and the setter holds a plain pointer (the tween
// stops with its target), small enough for the function's own room.
void UI_Game::Fade(GameObject* go, float to, float seconds, float delay) {
    if (!go) return;
    static std::vector<UIGraphic*> graphics;
    graphics.clear();
    go->GetComponentsInChildren<UIGraphic>(graphics, true);
    for (auto* g : graphics) {
        // A later fade wins: the left hand's delayed fade-in must not outlast a
        // fade-out that the first tap started.
        Tweens::KillTarget(*g);
        auto t = Tweens::Float(g->alpha, to, seconds, [g](float a) { g->alpha = a; }, Ease::OutQuad, true, g);
        t.SetDelay(delay);
    }
}

void UI_Game::Awake() {
    _stateListener = Game::LevelBall::StateChangedEvent.Listen([this](Game::LevelBall::State s) {
        if (auto* b = pauseButton.Get()) b->interactable = s == Game::LevelBall::State::Normal;
    });
}
void UI_Game::OnDestroy() { _stateListener.Reset(); }

std::vector<Engine::Subscription> UI_Game::ListenToLevelWorld() {
    using Game::LevelEvents;
    std::vector<Engine::Subscription> s;
    s.push_back(LevelEvents::pointsGiven.Listen([](int points) { UpdateFeedbackPoints(points); }));
    s.push_back(LevelEvents::playStarted.Listen([] {
        ShowUI();
        HideHand();
    }));
    s.push_back(LevelEvents::reviveTapAwaited.Listen([] { ShowHand(); }));
    s.push_back(LevelEvents::reviveTapTaken.Listen([] { HideHand(); }));
    s.push_back(LevelEvents::tutorialTapShown.Listen([](int side) { ShowFinger(side); }));
    s.push_back(LevelEvents::tutorialTapsHidden.Listen([] { HideFingers(); }));
    s.push_back(LevelEvents::levelEnding.Listen([] { Hide(); }));
    s.push_back(LevelEvents::ballJumped.Listen([](int side) { DisplayPressed(side); }));
    return s;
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
        int number = level ? level->levelIdx : GameFlow::currentLevelIndex + 1;
        t->text = Localization::GetStringFormatted("hud.level", {std::to_string(number)});
    }
    if (auto* o = tutorialOverlay.Get()) o->SetActive(false);
    if (auto* rt = GetComponent<RectTransform>()) Platform::AdController::SetBannerAdArea(*rt);
    _handsShown = true;
    PublishInsets();
}

void UI_Game::PublishInsets() {
    ScreenInsets insets;
    Vec2 screen = Input::ScreenSize();
    // As laid out last (the interface lays out after the updates, and the
    // camera eases): placing each element afresh every frame was a tenth of a
    // small level's frame. An element not laid out (inactive) is placed.
    const UISystem* ui = gameObject().world().FindSystem<UISystem>();
    auto rectOf = [ui](const GameObject& go) -> std::optional<Rect> {
        auto* rt = go.GetComponent<RectTransform>();
        if (!rt) return std::nullopt;
        if (ui)
            if (auto r = ui->LaidOutRectOf(go)) return r;
        return rt->ScreenRect();
    };
    // The top band down to the lowest edge of the bar, the banner and the pause button.
    float low = screen.y;
    for (auto* h : {&topBand, &levelNameBackdrop})
        if (auto* go = h->Get())
            if (auto r = rectOf(*go)) low = std::min(low, r->min.y);
    if (auto* b = pauseButton.Get())
        if (auto r = rectOf(b->gameObject())) low = std::min(low, r->min.y);
    insets.top = std::max(0.f, screen.y - low);
    // The tap hints, while they show, keep the bottom up to their top edge.
    if (_handsShown)
        for (auto* h : {&leftHand, &rightHand})
            if (auto* go = h->Get())
                if (auto r = rectOf(*go)) insets.bottom = std::max(insets.bottom, r->max.y);
    CameraFocus::hudInsets = insets;
}

void UI_Game::OnDisable() {
    CameraFocus::hudInsets = {};
    if (auto* focus = gameObject().world().FindSystem<UIFocus>()) focus->SetSuspended(false);
    if (GameFlow::IsApplicationQuitting) return;
    for (auto& a : anims)
        if (auto* go = a.Get()) go->SetActive(false);
}

void UI_Game::Update() {
    // During play the d-pad and shoulders jump; the menu focus walks popups only.
    gameObject().world().System<UIFocus>().SetSuspended(!CanvasController::HasOpenPopups());
    if (Input::BackPressed() && !CanvasController::HasOpenPopups()) Pause();
    // The screen may change size (a window, a rotation): the bands follow.
    PublishInsets();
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
    // The banner sits where the top bar comes in: it gives way at once.
    p->Fade(p->levelName.Get(), 0, 0.2f);
    p->Fade(p->levelNameBackdrop.Get(), 0, 0.2f);
}

void UI_Game::HideHand() {
    auto* p = Panel();
    if (!p) return;
    p->Fade(p->leftHand.Get(), 0, 0.25f);
    p->Fade(p->rightHand.Get(), 0, 0.25f);
    p->Fade(p->middleLine.Get(), 0, 0.4f);
    p->Fade(p->middleLineBottom.Get(), 0, 0.4f);
    p->_handsShown = false;
}

void UI_Game::ShowHand() {
    auto* p = Panel();
    if (!p) return;
    p->Fade(p->rightHand.Get(), 1, 0.3f, 0.1f);
    p->Fade(p->leftHand.Get(), 1, 0.3f, 0.25f);
    p->_handsShown = true;
}

void UI_Game::Hide() {
    auto* p = Panel();
    if (!p) return;
    for (auto& a : p->anims)
        if (auto* go = a.Get()) Tweens::ScaleTo(*go, {0, 0}, 0.25f, Ease::InBack, true);
    p->Fade(p->leftHand.Get(), 0, 0.2f);
    p->Fade(p->rightHand.Get(), 0, 0.2f);
    p->_handsShown = false;
}

// A side of 0 counts as left. HideFingers has no such check of the player data, so it clears the
// overlay even if the setting has changed since.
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
        // The hand jumps to the small size at once and eases back, so quick repeated taps each
        // give a visible kick. Scale is used rather than alpha, so this does not disturb a running
        // fade.
        hand->SetLocalScale({0.85f, 0.85f});
        Tweens::ScaleTo(*hand, {1, 1}, 0.15f, Ease::OutQuad, true);
    }
}

void UI_Game::Pause() {
    auto* flow = GameFlow::Find();
    auto* level = flow ? flow->CurrentLevel() : nullptr;
    auto* player = level ? level->player.Get() : nullptr;
    // Without a flow, a level or a player the pointer is null and nothing is paused; neither can a
    // ball in another state be paused.
    if (!player || player->state != Game::LevelBall::State::Normal) return;
    if (auto* bridge = Constant::instance) bridge->changeState(4);
    flow->TogglePause(true);
    CanvasController::Open(Popups::Pause);
}

} // namespace Lumora::UI

namespace Lumora::UI {

std::shared_ptr<Texture> UI_Game::StarPicture(bool filled) {
    if (filled) return ProceduralTextures::Star();
    // A hollow star: the same five points, only a rim drawn.
    return ProceduralTextures::Cached("ui-star-hollow", [] {
        // Even-odd test: a ray to the right of the point crosses the outline an odd number of
        // times when the point is inside. Corner 0 lies straight up at radius 1, corner 1 is 36
        // degrees further on at 0.45, and so on in turn, all times scale.
        auto inStar = [](float x, float y, float scale) {
            // Point-in-star by the polygon of ten corners (outer 1, inner 0.45).
            const float pi = 3.14159265f;
            bool inside = false;
            // j trails i by one and starts at 9, so the edge that closes the outline is tested
            // too.
            for (int i = 0, j = 9; i < 10; j = i++) {
                float ri = (i % 2 ? 0.45f : 1.f) * scale, rj = (j % 2 ? 0.45f : 1.f) * scale;
                float ai = pi / 2 + i * pi / 5, aj = pi / 2 + j * pi / 5;
                float xi = ri * std::cos(ai), yi = ri * std::sin(ai), xj = rj * std::cos(aj), yj = rj * std::sin(aj);
                // The first test demands that the edge's ends lie on different sides of y. That
                // keeps yj - yi from being zero in the division, since level edges stop at the
                // short circuit.
                if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) inside = !inside;
            }
            return inside;
        };
        return Texture::Generate(128, 128, [inStar](float u, float v) {
            // Maps the texture to slightly more than the star's radius of 1, so the tips are not
            // cut: u from 0 to 1 gives x from -1.05 to 1.05, and v from 0 to 1 gives y from 1.1
            // down to -1.
            float x = (u - 0.5f) * 2.1f, y = (0.5f - v) * 2.1f + 0.05f;
            // A point in the large star but outside the 0.72 copy is rim and gets full alpha;
            // inside both it gets a faint 0.18, outside both nothing.
            bool outer = inStar(x, y, 1.f), inner = inStar(x, y, 0.72f);
            return Color(1, 1, 1, outer ? (inner ? 0.18f : 1.f) : 0.f);
        }, "ui-star-hollow");
    });
}

void BuildHud(GameObject& panel) {
    auto& hud = panel.AddComponent<UI_Game>();
    auto& line = MakeImage(panel, "MiddleLine", {0.5f, 0.5f}, {0, 0}, {6, 0}, Color(1, 1, 1, 0.10f));
    line.raycastTarget = false;
    auto* lineRt = line.gameObject().GetComponent<RectTransform>();
    lineRt->anchorMin = {0.5f, 0.08f};
    lineRt->anchorMax = {0.5f, 0.86f};
    hud.middleLine = &line.gameObject();
    auto& lineB = MakeImage(panel, "MiddleLineBottom", {0.5f, 0.04f}, {0, 0}, {60, 60}, Color(1, 1, 1, 0.16f), 30);
    lineB.raycastTarget = false;
    hud.middleLineBottom = &lineB.gameObject();
    for (int side = 0; side < 2; ++side) {
        auto& hand = MakeImage(panel, side ? "RightHand" : "LeftHand", {side ? 0.75f : 0.25f, 0.2f}, {0, 0},
                               {200, 200}, Color(1, 1, 1, 0.12f), 100);
        hand.raycastTarget = false;
        auto& arrow = MakeImage(hand.gameObject(), "Arrow", {0.5f, 0.5f}, {side ? 8.f : -8.f, 26}, {84, 84},
                                Color(1, 1, 1, 0.9f));
        arrow.texture = ProceduralTextures::Chevron();
        arrow.raycastTarget = false;
        // The chevron points right; the left hand mirrors it.
        if (!side) arrow.gameObject().SetLocalScale({-1, 1});
        MakeLabel(hand.gameObject(), "Tap", "hud.tap", {0.5f, 0.5f}, {0, -48}, {190, 60}, 40, Palette::Text);
        (side ? hud.rightHand : hud.leftHand) = &hand.gameObject();
    }
    // The top bar, inside the safe area: points and level on the left, lit blocks
    // and stars in the middle, the pause button on the right. The camera keeps
    // the level out of this band (hudInsets).
    auto& safe = MakeFill(panel, "SafeArea");
    auto& fit = panel.AddComponent<Platform::IphoneXSupport>();
    fit.hudParents.push_back(safe.GetComponent<RectTransform>());
    auto& band = MakeRect(safe, "TopBand", {0.5f, 1}, {0, -115}, {1080, 230});
    hud.topBand = &band;
    // Until the first tap the level's name holds the band the bar comes into.
    auto& banner = MakeImage(safe, "LevelNameBackdrop", {0.5f, 1}, {0, -110}, {600, 150}, Color(0, 0, 0, 0.38f), 75);
    banner.raycastTarget = false;
    hud.levelNameBackdrop = &banner.gameObject();
    auto& name = MakeText(safe, "LevelName", "", {0.5f, 1}, {0, -110}, {560, 140}, 84, Palette::Text);
    hud.levelName = &name.gameObject();
    hud.levelNumberText = &name;
    auto& top = MakeRect(safe, "TopBar", {0.5f, 1}, {0, -110}, {1080, 200});
    top.SetActive(false);
    hud.anims.push_back(&top);
    // A backdrop, so blocks passing under the bar do not muddle its figures.
    auto& shade = MakeImage(top, "Backdrop", {0.5f, 0.5f}, {0, -5}, {1040, 220}, Color(0.02f, 0.03f, 0.08f, 0.55f), 48);
    shade.raycastTarget = false;
    auto& points = MakeText(top, "Points", "0", {0, 0.5f}, {190, 20}, {300, 90}, 66, Palette::Gold);
    auto& pointsShown = points.gameObject().AddComponent<TextDataDisplayer>();
    pointsShown.values = {TextDataDisplayer::Ingame_Points};
    auto& lvl = MakeText(top, "LevelNo", "", {0, 0.5f}, {190, -50}, {300, 60}, 40, Palette::Dim);
    lvl.gameObject().AddComponent<LevelNoTxt>();
    auto& track = MakeImage(top, "ProgressTrack", {0.5f, 0.5f}, {0, 34}, {420, 40}, Color(1, 1, 1, 0.12f), 20);
    track.raycastTarget = false;
    auto& fill = MakeImage(track.gameObject(), "Progress", {0.5f, 0.5f}, {0, 0}, {420, 40}, Palette::Accent, 20);
    fill.gameObject().GetComponent<RectTransform>()->Stretch();
    fill.type = UIImage::Type::Filled;
    fill.fillAmount = 0;
    fill.raycastTarget = false;
    fill.gameObject().AddComponent<ImageDataDisplayer>().data = ImageDataDisplayer::Game_BlockProgress;
    hud.progress = &track.gameObject();
    auto& lit = MakeText(top, "BlocksLit", "", {0.5f, 0.5f}, {0, -20}, {420, 56}, 40, Palette::Text);
    auto& litShown = lit.gameObject().AddComponent<TextDataDisplayer>();
    litShown.values = {TextDataDisplayer::Game_BlocksLitUp, TextDataDisplayer::Game_BlocksTotal};
    litShown.formattingText = "{0} / {1}";
    for (int i = 0; i < 3; ++i) {
        auto& star = MakeImage(top, "Star" + std::to_string(i + 1), {0.5f, 0.5f}, {(i - 1) * 70.f, -80}, {64, 64},
                               Palette::Gold);
        star.raycastTarget = false;
        auto& shown = star.gameObject().AddComponent<ImageDataDisplayer>();
        shown.starFilled = UI_Game::StarPicture(true);
        shown.starEmpty = UI_Game::StarPicture(false);
        shown.data = ImageDataDisplayer::Ingame_Star1 + i;
    }
    auto& pause = MakeButton(safe, "PauseButton", "", {1, 1}, {-100, -100}, {124, 124}, Color(1, 1, 1, 0.16f), [] {
        if (auto* p = CanvasController::GetPanel<UI_Game>()) p->Pause();
    });
    for (int i = 0; i < 2; ++i)
        MakeImage(pause.gameObject(), i ? "BarR" : "BarL", {0.5f, 0.5f}, {i ? 16.f : -16.f, 0}, {18, 54},
                  Palette::Text, 6)
            .raycastTarget = false;
    hud.pauseButton = &pause;
    auto& uid = MakeText(safe, "LevelId", "", {0.5f, 1}, {0, -250}, {700, 50}, 34, Palette::Quiet);
    auto& uidShown = safe.AddComponent<LevelIdDisplay>();
    uidShown.uiText = &uid;
    auto& tut = MakeImage(panel, "TutorialOverlay", {0.5f, 0.5f}, {}, {}, Color(0, 0, 0, 0.25f));
    tut.raycastTarget = false;
    tut.gameObject().GetComponent<RectTransform>()->Stretch();
    tut.gameObject().SetActive(false);
    hud.tutorialOverlay = &tut.gameObject();
}

} // namespace Lumora::UI
