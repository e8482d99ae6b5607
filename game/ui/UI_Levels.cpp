#include "game/ui/UI_Levels.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/render/ProceduralTextures.h"
#include "game/platform/DeviceServices.h"
#include "game/progress/BoosterABTestConfig.h"
#include "game/progress/PlayerData.h"
#include "game/ui/ButtonBases.h"
#include "game/ui/CanvasController.h"
#include "game/ui/GameFlow.h"
#include "game/ui/Localization.h"
#include "game/ui/UI_Game.h"
#include "game/ui/UI_PreLevelPopup.h"
#include "game/ui/Widgets.h"

namespace Lumora::UI {

using namespace Engine;
using Data::GameDataBase;

namespace {
// Looks of a tile: the next level to play glows, won ones are quiet, locked dark.
const Color kOpenColor = Palette::Inset;
const Color kNextColor = Palette::Accent;
const Color kNumberOnOpen = Palette::Text;
const Color kNumberOnNext = Palette::Ink;
const Color kNumberLocked = Palette::Quiet;
} // namespace

// ---- one element

void UI_LevelElement::Setup(int levelIdx, std::function<void()> onClicked) {
    _levelIdx = levelIdx;
    auto& pd = GameDataBase::PlayerData();
    UIButton* b = button.Get();
    if (b) b->SetOnClick(std::move(onClicked));
    if (auto* t = text.Get()) t->text = std::to_string(levelIdx + 1);
    int unlockedIdx = pd.unlockedLevelIdx();
    bool unlocked = unlockedIdx >= levelIdx;
    auto score = pd.GetLevelHighscore(levelIdx);
    if (b) {
        b->interactable = unlocked;
        b->gameObject().SetActive(unlocked);
        // The level to play next stands out from the ones already won.
        bool next = unlocked && !score;
        if (auto* img = b->GetComponent<UIImage>()) img->color = next ? kNextColor : kOpenColor;
        if (auto* t = text.Get()) t->color = next ? kNumberOnNext : kNumberOnOpen;
    }
    if (auto* lock = lockObject.Get()) lock->SetActive(!(b && b->interactable));
    if (auto* lb = lockButton.Get())
        lb->SetOnClick([levelIdx] {
            if (auto* list = CanvasController::GetPanel<UI_Levels>()) list->ShowLockedNote(levelIdx);
        });
    if (!unlocked)
        if (auto* t = text.Get()) t->color = kNumberLocked;
    int starCount = unlocked && score ? score->stars : 0;
    for (size_t k = 0; k < stars.size(); ++k)
        if (auto* img = stars[k].Get()) {
            bool filled = static_cast<int>(k) < starCount;
            img->texture = filled ? starFilled : starEmpty;
            bool onNext = unlocked && !score;
            img->color = filled ? Palette::Gold : onNext ? Palette::Ink.WithAlpha(0.45f) : unlocked ? Palette::Dim : Palette::Quiet;
        }
}

// ---- the list

void UI_Levels::GoBack() { CanvasController::Open(Panels::Menu); }

void UI_Levels::SelectedLevel(int levelIdx) { GameDataBase::PlayerData().selectedLevelIdx(levelIdx); }

void UI_Levels::ClickedLevel(int levelIdx) {
    Log::Info(">>>>点击了第" + std::to_string(levelIdx) + "关");
    auto* gm = GameFlow::FindOrCreate();
    if (gm) gm->SetReplay(false);
    if (!Data::BoosterABTestConfig::AreBoostersActive) {
        SelectedLevel(levelIdx);
        if (gm) gm->StartSelectedLevel();
        return;
    }
    SelectedLevel(levelIdx);
    CanvasController::Open(Popups::PreLevelPopup);
}

Vec2 UI_Levels::ElementSize() const {
    auto* t = levelElementTemplate.Get();
    auto* rt = t ? t->GetComponent<RectTransform>() : nullptr;
    return rt ? rt->sizeDelta : Vec2{420, 240};
}

float UI_Levels::ContentWidth() const {
    // The content spans its parent (the scroll view's fixed-width viewport).
    auto* c = content.Get();
    auto* view = c ? c->gameObject().Parent() : nullptr;
    auto* rt = view ? view->GetComponent<RectTransform>() : nullptr;
    return rt ? rt->sizeDelta.x + c->sizeDelta.x : 1080.f;
}

void UI_Levels::CreateElements() {
    if (_init) return;
    _init = true;
    auto* c = content.Get();
    auto* tmpl = levelElementTemplate.Get();
    if (!c || !tmpl || !elementBuilder) {
        Log::Error("The level list has no content or element template");
        return;
    }
    int n = Data::PlayerData::LevelCount();
    Vec2 size = ElementSize();
    int rows = n / 2;
    c->sizeDelta.y = borderTopBot.x + borderTopBot.y + size.y * static_cast<float>(rows + 1) +
                     spacing.y * static_cast<float>(rows);
    tmpl->gameObject().SetActive(true);
    _elements.clear();
    GameObject* parent = tmpl->gameObject().Parent();
    for (int k = 0; k < kElementCount; ++k) _elements.emplace_back(&elementBuilder(*parent));
    tmpl->gameObject().SetActive(false);
    TryPlaceElements(false);
}

void UI_Levels::TryPlaceElements(bool force) {
    auto* c = content.Get();
    if (!c || _elements.empty()) return;
    Vec2 size = ElementSize();
    float top = borderTopBot.x, pitch = size.y + spacing.y;
    if (force) {
        int u = GameDataBase::PlayerData().unlockedLevelIdx();
        float half = static_cast<float>(u / 2);
        c->anchoredPosition.y = u < 2 ? pitch * half : pitch * half - top + spacing.y;
        _lastStartIdx = -1;
    }
    int start = 2 * std::max(0, static_cast<int>(std::floor((c->anchoredPosition.y - top) / pitch)));
    if (!force && start == _lastStartIdx) return;
    _lastStartIdx = start;
    int n = Data::PlayerData::LevelCount();
    float width = ContentWidth();
    for (int k = 0; k < static_cast<int>(_elements.size()); ++k) {
        auto* e = _elements[k].Get();
        if (!e) continue;
        int d = start + k;
        if (d >= n) {
            e->gameObject().SetActive(false);
            continue;
        }
        e->gameObject().SetActive(true);
        e->Setup(d, [d] {
            SelectedLevel(d);
            CanvasController::Open(Popups::PreLevelPopup);
            if (auto* pre = CanvasController::GetPopup<UI_PreLevelPopup>()) pre->loadCurtLevel(d);
        });
        auto* rt = e->GetComponent<RectTransform>();
        float side = d % 2 == 0 ? -spacing.x : spacing.x;
        rt->anchoredPosition = {width / 2 + size.x * (static_cast<float>(d % 2) - 0.5f) + side,
                                -top - size.y / 2 - static_cast<float>(d / 2) * pitch};
        e->gameObject().name = "LevelButton_" + std::to_string(d + 1);
        // The button inside carries the name too, so scripts can press it by level.
        if (auto* b = e->button.Get()) b->gameObject().name = e->gameObject().name;
    }
}

void UI_Levels::ShowLockedNote(int levelIdx) {
    UIText* note = lockedNote.Get();
    if (!note) return;
    // Levels open one by one: winning the one before opens it.
    note->text = Localization::GetStringFormatted("levels.locked",
                                                  {std::to_string(levelIdx), std::to_string(levelIdx + 1)});
    note->gameObject().SetActive(true);
    _noteShownAt = Time::unscaledTime();
}

void UI_Levels::Start() { CreateElements(); }

void UI_Levels::OnEnable() {
    CreateElements();
    if (auto* note = lockedNote.Get()) note->gameObject().SetActive(false);
    forceUpdate = true;
    if (auto* rt = GetComponent<RectTransform>()) Platform::AdController::SetBannerAdArea(*rt);
}

void UI_Levels::Update() {
    TryPlaceElements(forceUpdate);
    forceUpdate = false;
    if (UIText* note = lockedNote.Get(); note && note->gameObject().ActiveSelf() &&
                                          Time::unscaledTime() - _noteShownAt > kLockedNoteSeconds)
        note->gameObject().SetActive(false);
    // A popup over the list takes the back key itself.
    if (Input::BackPressed() && !CanvasController::HasOpenPopups()) GoBack();
}

// ---- building

namespace {

UI_LevelElement& BuildElement(GameObject& parent) {
    auto& root = MakeRect(parent, "LevelButton", {0, 1}, {0, 0}, {420, 240});
    auto& e = root.AddComponent<UI_LevelElement>();
    e.starFilled = UI_Game::StarPicture(true);
    e.starEmpty = UI_Game::StarPicture(false);
    auto& button = MakeImage(root, "Button", {0.5f, 0.5f}, {}, {}, kOpenColor, 48);
    button.gameObject().GetComponent<RectTransform>()->Stretch();
    e.button = &button.gameObject().AddComponent<UIButton>();
    button.gameObject().AddComponent<ButtonClick>();
    // A locked tile: a dark face with a padlock; a tap on it says what opens it.
    auto& lock = MakeImage(root, "Lock", {0.5f, 0.5f}, {}, {}, Color(0.06f, 0.07f, 0.14f, 1), 48);
    lock.gameObject().GetComponent<RectTransform>()->Stretch();
    e.lockButton = &lock.gameObject().AddComponent<UIButton>();
    auto& shackle = MakeImage(lock.gameObject(), "Shackle", {1, 1}, {-70, -58}, {54, 54}, Palette::Quiet);
    shackle.texture = ProceduralTextures::Ring(64, 0.22f);
    shackle.raycastTarget = false;
    MakeImage(lock.gameObject(), "Body", {1, 1}, {-70, -88}, {64, 44}, Palette::Quiet, 10).raycastTarget = false;
    e.lockObject = &lock.gameObject();
    e.text = &MakeText(root, "Number", "", {0.5f, 0.5f}, {0, 22}, {300, 130}, 104, kNumberOnOpen);
    for (int k = 0; k < 3; ++k) {
        auto& star = MakeImage(root, "Star" + std::to_string(k), {0.5f, 0}, {(k - 1) * 74.f, 50}, {62, 62},
                               Palette::Dim);
        star.raycastTarget = false;
        star.texture = e.starEmpty;
        e.stars.emplace_back(&star);
    }
    return e;
}

} // namespace

void BuildLevels(GameObject& panel) {
    auto& levels = panel.AddComponent<UI_Levels>();
    MakeLabel(panel, "Title", "menu.levels", {0.5f, 1}, {0, -150}, {700, 150}, 100, Palette::Accent);
    auto& back = MakeButton(panel, "BackButton", "common.back", {0, 1}, {150, -150}, {220, 110}, Palette::Inset,
                            [] { UI_Levels::GoBack(); });
    back.GetComponentInChildren<UIText>(true)->color = Palette::Text;
    auto& note = MakeText(panel, "LockedNote", "", {0.5f, 1}, {0, -262}, {1000, 70}, 46, Palette::Gold);
    note.gameObject().SetActive(false);
    levels.lockedNote = &note;
    // The viewport: a fixed 1080 wide, from below the title to the bottom.
    auto& view = MakeRect(panel, "LevelList", {0.5f, 0}, {0, 0}, {1080, 0});
    auto* vrt = view.GetComponent<RectTransform>();
    vrt->anchorMin = {0.5f, 0};
    vrt->anchorMax = {0.5f, 1};
    vrt->sizeDelta = {1080, -300};
    vrt->anchoredPosition = {0, -150};
    auto& scroll = view.AddComponent<UIScrollView>();
    // A transparent catcher so a drag between tiles scrolls too.
    auto& catcher = view.AddComponent<UIImage>();
    catcher.color = Color(0, 0, 0, 0);
    auto& content = MakeRect(view, "Content", {0.5f, 1}, {0, 0}, {0, 0});
    auto* crt = content.GetComponent<RectTransform>();
    crt->anchorMin = {0, 1};
    crt->anchorMax = {1, 1};
    crt->pivot = {0.5f, 1};
    crt->sizeDelta = {0, 1000};
    scroll.content = crt;
    levels.content = crt;
    levels.elementBuilder = [](GameObject& parent) -> UI_LevelElement& { return BuildElement(parent); };
    auto& tmpl = BuildElement(content);
    tmpl.gameObject().name = "LevelElementTemplate";
    tmpl.gameObject().SetActive(false);
    levels.levelElementTemplate = &tmpl;
}

} // namespace Lumora::UI
