/*
 * Runs the main menu, the version label and the rule for asking for a store rating. BuildMenu
 * assembles the panel once and binds its buttons to the UI_Menu methods, and each later OnEnable
 * brings badge, Create and Settings up to date with the player's state. The ways out of the menu
 * go through CanvasController; Create, Levels and Skins first have GameFlow clean up the scene and
 * close the popups. VersionText fills its own label in Start. RateUsService is apart from the
 * panel and works from static flags that outlive a single component.
 */
#include "game/ui/UI_Menu.h"

#include <algorithm>
#include <cstdlib>

#include "LumoraVersion.h"
#include "engine/core/BuildInfo.h"
#include "engine/input/Input.h"
#include "engine/io/Prefs.h"
#include "engine/render/ProceduralTextures.h"
#include "game/level/GameLevel.h"
#include "game/progress/PlayerData.h"
#include "game/progress/SkinsState.h"
#include "game/ui/GameFlow.h"
#include "game/platform/ChannelBridge.h"
#include "game/ui/ButtonBases.h"
#include "game/ui/CanvasController.h"
#include "game/ui/ChannelButtons.h"
#include "game/ui/DataDisplayers.h"
#include "game/ui/Localization.h"
#include "game/ui/Widgets.h"

namespace Lumora::UI {

using namespace Engine;
using Data::GameDataBase;

void UI_Menu::OnEnable() {
    // Whatever time scale the last screen left behind, the menu runs at normal speed.
    World::Current().SetTimeScale(1);
    // Conditions met since the last look unlock their skins; the skins button
    // wears a badge while new skins wait to be seen.
    Data::SkinsState::CheckConditionsForNewSkins();
    if (auto* badge = newSkinsBadge.Get()) badge->SetActive(Data::SkinsState::HasNewSkins());
    if (auto* create = createButton.Get()) create->SetActive(static_cast<bool>(openCreate));
    // Both buttons hang from the same anchor, Create at x -150 and Settings at 150. With Create
    // hidden, Settings moves to 0, the middle of the row.
    if (auto* settings = settingsButton.Get()) settings->anchoredPosition.x = openCreate ? 150.f : 0.f;
    if (auto* bridge = Constant::instance) bridge->changeState(1);
}

void UI_Menu::Update() {
    // The key is ignored during a canvas animation and under an alert, so Quit can't open on top
    // of either.
    if (!Input::BackPressed() || CanvasController::AnimationCount() > 0 || CanvasController::AlertShown()) return;
    auto* canvas = CanvasController::instance.Get();
    if (!canvas) return;
    // A popup that is showing deals with the back key itself; without this check the same press
    // would also open Quit.
    for (auto& p : canvas->popups)
        if (auto* go = p.Get(); go && go->ActiveInHierarchy()) return;
    canvas->CloseAllPopups();
    CanvasController::Open(Popups::Quit);
}

void UI_Menu::StartSelectedLevel() {
    auto* gm = GameFlow::FindOrCreate();
    // The pause popup's restart sets the replay flag; a start from the menu clears it, so that it
    // counts as a fresh try.
    if (gm) gm->SetReplay(false);
    if (auto* bridge = Constant::instance) bridge->changeState(2);
    // The pre-level popup (level number, best try, stars) comes first, whether or
    // not boosters are on; its start button starts the level.
    if (auto* pre = PreLevelPopup.Get()) {
        // A popup assigned to the handle is switched on directly; the canvas is asked only when
        // the handle is empty.
        pre->SetActive(true);
        return;
    }
    CanvasController::Open(Popups::PreLevelPopup);
}

void UI_Menu::OpenSettings() { CanvasController::Open(Popups::Settings); }

void UI_Menu::OpenCreate() {
    // Returns before the cleanup, so without an editor the current scene and popups stay as they
    // are.
    if (!openCreate) return;
    if (auto* gm = GameFlow::FindOrCreate()) gm->CleanupScene();
    if (auto* c = CanvasController::instance.Get()) c->CloseAllPopups();
    openCreate();
}

void UI_Menu::OpenLevels() {
    // The scene and the popups go before the panel opens, so nothing of a level or popup is left
    // over the list.
    if (auto* gm = GameFlow::FindOrCreate()) gm->CleanupScene();
    if (auto* c = CanvasController::instance.Get()) c->CloseAllPopups();
    CanvasController::Open(Panels::Levels);
}

void UI_Menu::OpenSkins() {
    if (auto* gm = GameFlow::FindOrCreate()) gm->CleanupScene();
    if (auto* c = CanvasController::instance.Get()) c->CloseAllPopups();
    CanvasController::Open(Panels::Skins);
}

void UI_Menu::TogglePositionSwitch(bool v) {
    for (auto* s : gameObject().GetComponentsInChildren<UI_PositionSwitch>()) s->Toggle(v);
}

// Version "1.2" with build 7 gives "v 1.2 b7"; without build data it gives "v 1.2".
std::string VersionText::Label(const std::string& version, const BuildData* data) {
    std::string s = "v " + version;
    if (data) s += " b" + std::to_string(data->buildNumber);
    return s;
}

const BuildData& BuildData::Shipped() {
    // A function static lives until the program ends, so the pointer VersionText keeps to it stays
    // valid. atoi gives 0 for text that doesn't start with a number.
    static const BuildData shipped{std::atoi(std::string(kBuildNumber).c_str())};
    return shipped;
}

void VersionText::Start() {
    // Build data assigned before Start is kept; the shipped number is only the default.
    if (!buildData) buildData = &BuildData::Shipped();
    Refresh();
}

void VersionText::Refresh() {
    auto* t = GetComponent<UIText>();
    if (!t) return;
    // The table words it per language ("v" and "b" are not Chinese); without a
    // table entry the plain label stands.
    std::string format = Localization::GetString("menu.version");
    // A missing entry comes back as the key itself, which is what the comparison detects. The null
    // test also keeps the last branch from reading a build number that isn't there.
    t->text = format == "menu.version" || !buildData
                  ? Label(std::string(kVersion), buildData)
                  : Localization::Format(format, {std::string(kVersion), std::to_string(buildData->buildNumber)});
}

bool RateUsData::IsSatisfactionPoint(int level) const {
    return std::find(satisfactionLevels.begin(), satisfactionLevels.end(), level) != satisfactionLevels.end();
}
// Looks at the front entry, so the list has to start with its lowest level. An empty list has no
// first point.
bool RateUsData::IsFirstStasifactionPoint(int level) const {
    return !satisfactionLevels.empty() && satisfactionLevels.front() == level;
}

bool RateUsService::ReachedSatisfactionPoint(int level) const {
    // Only the newest level counts: with unlockedLevelIdx 24, level 25 passes, while a replay of
    // level 5 fails although it is in the list.
    return level == GameDataBase::PlayerData().unlockedLevelIdx() + 1 && rateUsData.IsSatisfactionPoint(level);
}

bool RateUsService::WillShowRateUsPopup(int level) const {
    return ReachedSatisfactionPoint(level) && BuildInfo::IsIPhone();
}

void RateUsService::RequestRateUs() {
    // Serves the devices WillShowRateUsPopup leaves out, and at most once until DidSeePopup is
    // reset.
    if (!ShouldShowRateusPopup || BuildInfo::IsIPhone() || DidSeePopup) return;
    DidSeePopup = true;
    CanvasController::Open(Popups::RateUs);
}

void RateUsService::Awake() { Instance = this; }
void RateUsService::OnDestroy() {
    // A newer service may already have taken the slot, and destroying the old one must not clear
    // it.
    if (Instance == this) Instance = nullptr;
}

void BuildMenu(GameObject& panel) {
    auto& menu = panel.AddComponent<UI_Menu>();
    menu.rt = panel.GetComponent<RectTransform>();
    // A soft glow behind the title and the glowing ball above it (plain blending:
    // cheap on the software renderer).
    auto& halo = MakeImage(panel, "Halo", {0.5f, 0.74f}, {0, 0}, {1100, 760}, Color(0.15f, 0.55f, 1.0f, 0.22f));
    halo.texture = ProceduralTextures::SoftGlow();
    // The decorations take no raycasts, so they can't swallow a tap meant for a button.
    halo.raycastTarget = false;
    auto& ballGlow = MakeImage(panel, "BallGlow", {0.5f, 0.86f}, {0, 0}, {300, 300}, Color(1, 0.8f, 0.45f, 0.55f));
    ballGlow.texture = ProceduralTextures::SoftGlow();
    ballGlow.raycastTarget = false;
    MakeImage(panel, "Ball", {0.5f, 0.86f}, {0, 0}, {90, 90}, Color(1, 0.97f, 0.9f, 1), 45).raycastTarget = false;
    MakeText(panel, "Title", "LUMORA", {0.5f, 0.74f}, {0, 0}, {1000, 220}, 190, Palette::Accent);
    MakeLabel(panel, "Tagline", "menu.tagline", {0.5f, 0.665f}, {0, 0}, {1000, 90}, 56, Palette::Dim);

    auto& level = MakeText(panel, "Level", "", {0.5f, 0.47f}, {0, 0}, {800, 100}, 72, Palette::Text);
    auto& shown = level.gameObject().AddComponent<TextDataDisplayer>();
    shown.values = {TextDataDisplayer::Game_CurrentLevel};
    shown.localizerId = "menu.level";
    // The click handler holds a handle, not a reference, so a tap after the menu is destroyed
    // finds null and does nothing.
    Handle<UI_Menu> h(menu);
    MakeButton(panel, "PlayButton", "menu.play", {0.5f, 0.38f}, {0, 0}, {560, 180}, Palette::Accent, [h] {
        if (auto* m = h.Get()) m->StartSelectedLevel();
    });
    auto& levels = MakeButton(panel, "LevelsButton", "menu.levels", {0.5f, 0.28f}, {-150, 0}, {270, 120},
                              Palette::Inset, [] { UI_Menu::OpenLevels(); });
    levels.GetComponentInChildren<UIText>(true)->color = Palette::Text;
    auto& skins = MakeButton(panel, "SkinsButton", "menu.skins", {0.5f, 0.28f}, {150, 0}, {270, 120},
                             Palette::Inset, [] { UI_Menu::OpenSkins(); });
    skins.GetComponentInChildren<UIText>(true)->color = Palette::Text;
    auto& badge = MakeImage(skins.gameObject(), "NewSkinsBadge", {1, 1}, {-14, -6}, {104, 52}, Palette::Gold, 26);
    badge.raycastTarget = false;
    MakeLabel(badge.gameObject(), "New", "skins.new", {0.5f, 0.5f}, {}, {96, 46}, 32, Palette::Ink);
    // Hidden until OnEnable finds new skins.
    badge.gameObject().SetActive(false);
    menu.newSkinsBadge = &badge.gameObject();
    auto& create = MakeButton(panel, "CreateButton", "menu.create", {0.5f, 0.2f}, {-150, 0}, {270, 110},
                              Palette::Inset, [] { UI_Menu::OpenCreate(); });
    create.GetComponentInChildren<UIText>(true)->color = Palette::Text;
    menu.createButton = &create.gameObject();
    auto& settings = MakeButton(panel, "SettingsButton", "menu.settings", {0.5f, 0.2f}, {150, 0}, {270, 110},
                                Palette::Inset, [] { UI_Menu::OpenSettings(); });
    settings.GetComponentInChildren<UIText>(true)->color = Palette::Text;
    menu.settingsButton = settings.GetComponent<RectTransform>();

    // The global sound switch, top left.
    auto& sound = MakeButton(panel, "SoundSwitch", "", {0, 1}, {150, -110}, {220, 96}, Palette::Inset,
                             [] { MusicManager::setMusic(Prefs::GetInt("music", 1) == 1 ? 0 : 1); });
    // Both labels lie on the same spot of the switch, and MusicManager receives them as its on and
    // off objects.
    auto& on = MakeLabel(sound.gameObject(), "SoundOn", "menu.soundOn", {0.5f, 0.5f}, {0, 0}, {180, 90}, 40);
    auto& off = MakeLabel(sound.gameObject(), "SoundOff", "menu.soundOff", {0.5f, 0.5f}, {0, 0}, {180, 90}, 40,
                          Palette::Dim);
    auto& mm = panel.AddComponent<MusicManager>();
    mm.music_on = &on.gameObject();
    mm.music_off = &off.gameObject();

    auto& version = MakeText(panel, "Version", "", {0.5f, 0}, {0, 60}, {600, 60}, 36, Palette::Quiet);
    // The text was made empty; VersionText writes it in Start.
    version.gameObject().AddComponent<VersionText>();
}

} // namespace Lumora::UI
