/*
 * Assembles the whole canvas in code: panels, popups, the alert and the overlays, with most
 * screens made empty first and then filled by their own Build function. CanvasController receives
 * the objects as they are made, and its panel and popup lists are indexed by enum value, so the
 * order of the pushes must follow the enums. The order of creation is also the drawing order: a
 * later child of the canvas covers the earlier ones.
 */
#include "game/ui/Screens.h"

#include "engine/input/Input.h"
#include "engine/io/Prefs.h"
#include "game/platform/DeviceServices.h"
#include "game/ui/ChannelButtons.h"
#include "game/ui/RewardNotice.h"
#include "game/ui/SaveProblemAlert.h"
#include "game/ui/UI_BoosterPopups.h"
#include "game/ui/UI_Game.h"
#include "game/ui/UI_Levels.h"
#include "game/ui/UI_PreLevelPopup.h"
#include "game/ui/UI_Skins.h"
#include "game/ui/Widgets.h"

namespace Lumora::UI {

using namespace Engine;

namespace {

// The tap-to-fill reward panel, held by PopMgr; no flow of the game opens it.
void BuildClickReward(World& world) {
    auto& root = world.CreateObject("PopMgr");
    root.AddComponent<UICanvas>().sortingOrder = 10;
    auto& mgr = root.AddComponent<PopMgr>();
    auto& panel = MakeFill(root, "ClickRewardPanel");
    MakeImage(panel, "Backdrop", {0.5f, 0.5f}, {}, {}, Palette::Backdrop).gameObject().GetComponent<RectTransform>()->Stretch();
    auto& card = MakeImage(panel, "Card", {0.5f, 0.5f}, {0, 0}, {860, 700}, Palette::Panel, 48).gameObject();
    MakeLabel(card, "Title", "click.title", {0.5f, 1}, {0, -120}, {780, 120}, 64);
    auto& track = MakeImage(card, "SliderTrack", {0.5f, 0.5f}, {0, 20}, {640, 60}, Palette::Inset, 30);
    auto& slider = MakeImage(track.gameObject(), "Slider", {0.5f, 0.5f}, {0, 0}, {640, 60}, Palette::Gold, 30);
    slider.gameObject().GetComponent<RectTransform>()->Stretch();
    // A filled image can show a part of itself, so the bar stays stretched over its track at any
    // progress.
    slider.type = UIImage::Type::Filled;
    auto& click = panel.AddComponent<ClickRewardPanel>();
    click.sliderValue = &slider;
    click.playAnim = &card;
    // The button's own action is empty; the panel gets the button itself through clickBtn.
    click.clickBtn = &MakeButton(card, "ClickButton", "click.tap", {0.5f, 0}, {0, 140}, {500, 150}, Palette::Accent, [] {});
    mgr.clickPanel = &click;
    panel.SetActive(false);
}

} // namespace

void BuildCanvas(World& world) {
    // Paired with EndConstruction on the last line; a return between the two would leave the
    // construction open.
    world.BeginConstruction();
    auto& root = world.CreateObject("Canvas");
    root.AddComponent<UICanvas>();
    auto& canvas = root.AddComponent<CanvasController>();
    // The HUD hears the level world for as long as this canvas lives.
    canvas.levelWorldListeners = UI_Game::ListenToLevelWorld();
    root.AddComponent<RateUsService>();
    root.AddComponent<SaveProblemAlert>();
    auto& panels = MakeFill(root, "Panels");
    auto& popups = MakeFill(root, "Popups");
    // The bound and the fixed indexes below belong together: 0 is the menu, which also carries the
    // shop button, 1 the HUD, 2 the skins and 3 the levels.
    for (int i = 0; i < 4; ++i)
        canvas.panels.push_back(&MakeScreen(panels, CanvasController::PanelName(static_cast<Panels>(i))));
    BuildMenu(*canvas.panels[0]);
    BuildShopHolder(*canvas.panels[0]);
    BuildHud(*canvas.panels[1]);
    BuildSkins(*canvas.panels[2]);
    BuildLevels(*canvas.panels[3]);
    // Covers the enum values 0 to 9 and pushes each screen in turn, so popups[i] is the screen of
    // value i. A new popup needs a higher bound and a case of its own; without the case its screen
    // would stay empty.
    for (int i = 0; i < 10; ++i) {
        auto p = static_cast<Popups>(i);
        auto& go = MakeScreen(popups, CanvasController::PopupName(p));
        canvas.popups.push_back(&go);
        switch (p) {
        case Popups::Settings: BuildSettings(go); break;
        case Popups::ReviveOffer: BuildGameOver(go); break;
        case Popups::GameEnded: BuildGameEnded(go); break;
        case Popups::Quit: BuildQuit(go); break;
        case Popups::RateUs: BuildRateUs(go); break;
        case Popups::Pause: BuildPause(go); break;
        case Popups::Level10Info: BuildLevel10Info(go); break;
        case Popups::PreLevelPopup: BuildPreLevelPopup(go); break;
        case Popups::BoosterUnlocked: BuildBoosterUnlocked(go); break;
        case Popups::BoosterShop: BuildBoosterShop(go); break;
        }
    }
    auto& alert = MakeScreen(root, "Alert");
    BuildGenericAlert(alert);
    canvas.alert = &alert;
    BuildRewardNotice(root);
    // Invisible but stretched over the canvas. Unlike the reward notice it keeps its
    // raycastTarget, so while active it can catch the taps meant for the screens beneath.
    auto& blocker = MakeImage(root, "InteractionBlocker", {0.5f, 0.5f}, {}, {}, Color(0, 0, 0, 0));
    blocker.gameObject().GetComponent<RectTransform>()->Stretch();
    blocker.gameObject().SetActive(false);
    canvas.interactionBlocker = &blocker.gameObject();
    auto& loading = MakeLabel(root, "Loading", "common.loading", {0.5f, 0.1f}, {0, 0}, {500, 100}, 56, Palette::Dim);
    loading.gameObject().SetActive(false);
    canvas.loading = &loading.gameObject();
    // Opaque and created last on this canvas, so it hides everything built before it while it is
    // active.
    auto& loadingView = MakeImage(root, "LoadingView", {0.5f, 0.5f}, {}, {}, Color(0.02f, 0.02f, 0.06f, 1));
    loadingView.gameObject().GetComponent<RectTransform>()->Stretch();
    MakeText(loadingView.gameObject(), "Title", "LUMORA", {0.5f, 0.5f}, {0, 0}, {900, 200}, 150, Palette::Accent);
    loadingView.gameObject().SetActive(false);
    canvas.loadingView = &loadingView.gameObject();
    BuildClickReward(world);
    world.EndConstruction();
}

} // namespace Lumora::UI
