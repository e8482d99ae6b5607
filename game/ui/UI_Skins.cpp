/*
 * Runs and builds the skins screen, where a tap wears a skin, goes on to play or shows how a
 * locked one is earned. The cells are made from the catalogue when none are found under
 * viewParent; a cell's position among them stands for the skin's catalogue index, which SelectSkin
 * relies on. Awake connects the cells' clicks, and OnEnable brings their looks, the unlocked count
 * and the new-skins mark up to date. A locked skin's tap opens SkinInfoView, whose video can
 * unlock it.
 */
#include "game/ui/UI_Skins.h"

#include <string>

#include "engine/input/Input.h"
#include "engine/render/ProceduralTextures.h"
#include "game/analytics/SendDeltaEvent.h"
#include "game/platform/ChannelBridge.h"
#include "game/progress/ConditionsManager.h"
#include "game/progress/SkinsState.h"
#include "game/ui/CanvasController.h"
#include "game/ui/GameFlow.h"
#include "game/ui/RewardNotice.h"
#include "game/ui/Widgets.h"

namespace Lumora::UI {

using namespace Engine;
using Data::SkinConfig;
using Data::SkinsData;
using Data::SkinsState;

// ---- info popup ----

void SkinInfoView::Show(const SkinConfig& skin) {
    // Only the pointer is kept, so the config has to outlive the view. Unlock also uses it to tell
    // which skin is on show.
    Data = &skin;
    gameObject().SetActive(true);
    if (UIImage* i = icon.Get()) i->texture = SkinPicture(skin.iconHighlighted);
    if (UIText* d = description.Get()) d->SetKey(skin.description);
    if (UIText* c = condition.Get()) c->SetKey(skin.condition ? skin.condition->description : "skins.locked");
    if (ProgressUIDisplay* p = uiProgress.Get()) {
        // A skin without a condition shows 0 of 1: an empty bar, with a target that is not zero.
        auto [progress, target] = skin.condition ? Data::ConditionsManager::GetConditionProgress(*skin.condition)
                                                 : std::pair{0, 1};
        p->Set(static_cast<float>(progress), static_cast<float>(target));
    }
}

void SkinInfoView::Unlock() {
    auto* bridge = Constant::instance;
    if (!bridge || !Data) return;
    Handle<SkinInfoView> self(*this);
    // The skin is fixed at the time of the request, so that the answer can be compared with
    // whatever the popup shows by then.
    const SkinConfig* skin = Data;
    bridge->openVideo([self, skin] {
        SkinInfoView* view = self.Get();
        // A late answer for a popup that shows another skin, or none, unlocks nothing.
        if (!view || view->Data != skin || !view->gameObject().ActiveInHierarchy()) return;
        // The unlock is recorded first and then announced. The cells are not touched here: the
        // skins panel is opened after the close, and SkinsManager::OnEnable is what refreshes
        // them.
        skin->Unlocked(true);
        RewardNotice::Granted(RewardNotice::Skin(skin->description));
        view->ClosePopup([] { CanvasController::Open(Panels::Skins); });
    });
}

// ---- the screen ----

SkinsData& SkinsManager::Catalogue() { return skinsData ? *skinsData : SkinsData::Instance(); }

// Gives the cells, gathering them if the cache is empty. Handles of destroyed cells are dropped
// first, so a cache whose cells are all gone is filled again. Active cells already under
// viewParent are preferred; only when there are none does LoadToGrid make them. The result refers
// to the member itself, so a later call may change it.
const std::vector<Handle<SkinView>>& SkinsManager::skinViews() {
    std::erase_if(_skinViews2, [](const Handle<SkinView>& v) { return !v; });
    if (_skinViews2.empty()) {
        auto collect = [this] {
            if (GameObject* parent = viewParent.Get())
                for (SkinView* v : parent->GetComponentsInChildren<SkinView>(true))
                    if (v->gameObject().ActiveSelf()) _skinViews2.emplace_back(v);
        };
        collect();
        if (_skinViews2.empty()) {
            LoadToGrid();
            collect();
        }
    }
    return _skinViews2;
}

void SkinsManager::LoadToGrid() {
    GameObject* parent = viewParent.Get();
    if (!parent) return;
    const auto& list = Catalogue().list;
    for (size_t i = 0; i < list.size(); ++i) {
        // With a promotedSkinIndex of 2, the third skin gets the promoted cell, provided that
        // builder is set; otherwise it falls back to the plain one.
        const CellBuilder& build = static_cast<int>(i) == promotedSkinIndex && promotedSkinPrefab ? promotedSkinPrefab
                                                                                                  : skinPrefab;
        if (!build) return;
        SkinView& view = build(*parent);
        // The cell is given the address of the catalogue entry, so the list must not be
        // reallocated while cells point into it.
        view.SetData(&list[i]);
        view.gameObject().name = list[i].id;
    }
}

void SkinsManager::Awake() {
    Handle<SkinsManager> self(*this);
    // Asking for the cells here also creates them if the grid is still empty. The handlers hold a
    // handle, so a click after the manager is gone does nothing.
    for (const auto& v : skinViews())
        if (SkinView* view = v.Get())
            view->Click.Add([self](SkinView& clicked) {
                if (auto* m = self.Get()) m->OnSkinClicked(clicked);
            });
}

void SkinsManager::OnEnable() {
    for (const auto& v : skinViews())
        if (SkinView* view = v.Get()) view->Refresh();
    SelectSkin(Catalogue().CurrentSkinIndex());
    if (ProgressUIDisplay* p = progressDisplay.Get())
        p->Set(static_cast<float>(Catalogue().UnlockedCount()), static_cast<float>(Catalogue().Count()));
    // The mark has to be read before it is cleared below. The copy lets this report and later
    // click reports still say 1 while the screen stays open.
    _seenNewSkinsNotification = SkinsState::HasNewSkins();
    Analytics::SendDeltaEvent::uiInteraction("impression", "screen", "skins_selection", "skins_selection_screen",
                                             _seenNewSkinsNotification ? 1 : 0);
    SkinsState::HasNewSkins(false);
}

// Selects at most one cell and deselects the others; an index that matches none, such as -1,
// leaves them all deselected.
void SkinsManager::SelectSkin(int index) {
    const auto& views = skinViews();
    for (size_t i = 0; i < views.size(); ++i)
        if (SkinView* v = views[i].Get()) v->ToggleSelected(static_cast<int>(i) == index);
}

void SkinsManager::ShowConditionView(const SkinConfig& skin) {
    if (SkinInfoView* info = skinInfoView.Get()) info->Show(skin);
}

// A tap has three outcomes: a locked skin opens the info popup, the skin already selected goes on
// to the pre-game popup, and another unlocked one becomes the current skin. A view that is not in
// the list or has no skin is ignored.
void SkinsManager::OnSkinClicked(SkinView& view) {
    const auto& views = skinViews();
    int index = -1;
    for (size_t i = 0; i < views.size(); ++i)
        if (views[i].Get() == &view) index = static_cast<int>(i);
    const SkinConfig* skin = view.Data;
    if (index < 0 || !skin) return;
    bool unlocked = skin->Unlocked();
    // Sent before the tap is acted on. For the third cell, still locked, the name is
    // skin_button_2_locked.
    Analytics::SendDeltaEvent::uiInteraction(
        "click", "button", "skins_selection",
        "skin_button_" + std::to_string(index) + "_" + (unlocked ? "unlocked" : "locked"),
        _seenNewSkinsNotification ? 1 : 0);
    if (!unlocked) {
        ShowConditionView(*skin);
    } else if (view.Selected) {
        if (auto* gm = GameFlow::FindOrCreate()) {
            gm->SetReplay(false);
            gm->OpenPreGamePopup();
        }
    } else {
        SkinsData::CurrentSkinId(skin->id);
        SelectSkin(index);
    }
}

// One back press undoes one layer: it closes the info popup if that is active, and otherwise opens
// the menu. During an animation the press is ignored.
void SkinsManager::Update() {
    if (!Input::BackPressed() || CanvasController::AnimationCount() > 0) return;
    SkinInfoView* info = skinInfoView.Get();
    if (info && info->gameObject().ActiveSelf()) info->ClosePopup();
    else CanvasController::Open(Panels::Menu);
}

// ---- building ----

namespace {

constexpr Vec2 kCellSize{290, 300};

// A padlock: a ring for the shackle over a rounded body.
GameObject& MakeLock(GameObject& parent, Vec2 anchor, Vec2 pos, float size) {
    auto& lock = MakeRect(parent, "Lock", anchor, pos, {size, size});
    // The parts scale with size. At 58, as in MakeCell, the ring is about 36 across and 9 above
    // the middle, the body about 46 by 32 and 10 below it, so the two overlap and read as one
    // shape.
    auto& shackle = MakeImage(lock, "Shackle", {0.5f, 0.5f}, {0, size * 0.16f}, {size * 0.62f, size * 0.62f},
                              Palette::Text);
    shackle.texture = ProceduralTextures::Ring(64, 0.22f);
    shackle.raycastTarget = false;
    MakeImage(lock, "Body", {0.5f, 0.5f}, {0, -size * 0.18f}, {size * 0.8f, size * 0.56f}, Palette::Text, size * 0.1f)
        .raycastTarget = false;
    return lock;
}

SkinView& MakeCell(GameObject& parent, bool promoted) {
    auto& cell = MakeRect(parent, "Skin", {0.5f, 0.5f}, {}, kCellSize);
    auto& view = cell.AddComponent<SkinView>();
    auto& bg = MakeImage(cell, "Bg", {0.5f, 0.5f}, {}, kCellSize, promoted ? Palette::Gold : Palette::Accent, 36);
    bg.gameObject().GetComponent<RectTransform>()->Stretch();
    view.bg = &bg;
    auto& icon = MakeImage(cell, "Icon", {0.5f, 1}, {0, -120}, {210, 210}, Color::White());
    icon.raycastTarget = false;
    view.icon = &icon;
    auto& caption = MakeLabel(cell, "Name", "", {0.5f, 0}, {0, 40}, {270, 56}, 42, Palette::Text);
    view.caption = &caption;
    auto& tap = MakeImage(cell, "TapToPlay", {0.5f, 0}, {0, 40}, {262, 60}, Palette::Gold, 30);
    tap.raycastTarget = false;
    MakeLabel(tap.gameObject(), "Caption", "skins.tapToPlay", {0.5f, 0.5f}, {}, {240, 50}, 34, Palette::Ink);
    view.tapToPlay = &tap.gameObject();
    view.lockIcon = &MakeLock(cell, {1, 1}, {-42, -42}, 58);
    auto& button = cell.AddComponent<UIButton>();
    // The images on top have raycastTarget off, so taps land on the background, which is also the
    // graphic the button acts on.
    button.targetGraphic = &bg;
    Handle<SkinView> h(view);
    button.SetOnClick([h] {
        if (auto* v = h.Get()) v->OnClick();
    });
    return view;
}

ProgressUIDisplay& MakeProgress(GameObject& parent, const std::string& name, Vec2 anchor, Vec2 pos, float width,
                                float textSize) {
    // The root is 60 higher than the text size: for 48 it is 108, of which the text box takes
    // 57.6, leaving 50.4 for the track of 26.
    auto& root = MakeRect(parent, name, anchor, pos, {width, textSize + 60});
    auto& display = root.AddComponent<ProgressUIDisplay>();
    display.uiText = &MakeText(root, "Text", "", {0.5f, 1}, {0, -textSize * 0.6f}, {width, textSize * 1.2f}, textSize);
    auto& track = MakeImage(root, "Track", {0.5f, 0}, {0, 16}, {width, 26}, Palette::Inset, 13);
    track.raycastTarget = false;
    auto& fill = MakeImage(track.gameObject(), "Fill", {0.5f, 0.5f}, {}, {width, 26}, Palette::Gold, 13);
    fill.gameObject().GetComponent<RectTransform>()->Stretch();
    fill.type = UIImage::Type::Filled;
    fill.raycastTarget = false;
    display.fillImage = &fill;
    return display;
}

void BuildInfo(GameObject& panel, SkinsManager& manager) {
    auto& popup = MakeScreen(panel, "SkinInfo");
    auto& info = popup.AddComponent<SkinInfoView>();
    auto& card = MakePopupCard(popup, {860, 1200});
    auto& icon = MakeImage(card, "Icon", {0.5f, 1}, {0, -210}, {300, 300}, Color::White());
    icon.raycastTarget = false;
    info.icon = &icon;
    info.description = &MakeLabel(card, "Name", "", {0.5f, 1}, {0, -430}, {780, 110}, 84, Palette::Accent);
    MakeLabel(card, "HowTo", "skins.howTo", {0.5f, 1}, {0, -515}, {780, 60}, 42, Palette::Dim);
    info.condition = &MakeLabel(card, "Condition", "", {0.5f, 1}, {0, -590}, {780, 80}, 56);
    info.uiProgress = &MakeProgress(card, "Progress", {0.5f, 1}, {0, -715}, 560, 48);
    Handle<SkinInfoView> h(info);
    MakeButton(card, "UnlockButton", "skins.unlockVideo", {0.5f, 0}, {0, 300}, {580, 150}, Palette::Gold, [h] {
        if (auto* v = h.Get()) v->Unlock();
    });
    auto& close = MakeButton(card, "CloseButton", "common.back", {0.5f, 0}, {0, 130}, {400, 120}, Palette::Inset, [h] {
        if (auto* v = h.Get()) v->ClosePopup();
    });
    close.GetComponentInChildren<UIText>(true)->color = Palette::Text;
    manager.skinInfoView = &info;
}

} // namespace

void BuildSkins(GameObject& panel) {
    auto& manager = panel.AddComponent<SkinsManager>();
    // The two builders differ only in the background: accent for the plain cell, gold for the
    // promoted one.
    manager.skinPrefab = [](GameObject& parent) -> SkinView& { return MakeCell(parent, false); };
    manager.promotedSkinPrefab = [](GameObject& parent) -> SkinView& { return MakeCell(parent, true); };
    MakeLabel(panel, "Title", "menu.skins", {0.5f, 1}, {0, -170}, {900, 150}, 110, Palette::Accent);
    manager.progressDisplay = &MakeProgress(panel, "Unlocked", {0.5f, 1}, {0, -320}, 520, 56);
    // Room for three columns and four rows with gaps of 20: 3 * 290 + 40 = 910 wide and 4 * 300 +
    // 60 = 1260 high.
    auto& grid = MakeRect(panel, "Grid", {0.5f, 1}, {0, -1040}, {3 * kCellSize.x + 40, 4 * kCellSize.y + 60});
    auto& layout = grid.AddComponent<UIGridLayout>();
    layout.cellSize = kCellSize;
    layout.spacing = {20, 20};
    layout.columns = 3;
    manager.viewParent = &grid;
    auto& back = MakeButton(panel, "BackButton", "common.back", {0.5f, 0}, {0, 130}, {440, 140}, Palette::Inset,
                            [] { CanvasController::Open(Panels::Menu); });
    back.GetComponentInChildren<UIText>(true)->color = Palette::Text;
    BuildInfo(panel, manager);
}

SkinUnlockedButton& BuildSkinUnlockedButton(GameObject& parent, Vec2 anchor, Vec2 pos, std::function<void()> onClick) {
    auto& badge = MakeButton(parent, "NewSkinsButton", "", anchor, pos, {620, 150}, Palette::Inset, std::move(onClick));
    auto& button = badge.gameObject().AddComponent<SkinUnlockedButton>();
    auto& icon = MakeImage(badge.gameObject(), "Icon", {0, 0.5f}, {80, 0}, {130, 130}, Color::White());
    icon.raycastTarget = false;
    button.icon = &icon;
    MakeLabel(badge.gameObject(), "Title", "gameEnded.newSkin", {0, 1}, {370, -48}, {440, 60}, 44, Palette::Gold,
              TextAlign::Left);
    button.caption = &MakeLabel(badge.gameObject(), "Name", "", {0, 0}, {370, 48}, {440, 60}, 48, Palette::Text,
                                TextAlign::Left);
    // The badge starts hidden, with an empty caption key and no picture set here, so it must be
    // filled in and activated before it can be seen.
    badge.gameObject().SetActive(false);
    return button;
}

} // namespace Lumora::UI
