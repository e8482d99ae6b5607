/*
 * Shows every level as a two-column scrolling list, grouped under chapter headings, with a fixed
 * pool of tiles. Layout works out a place for each level; TryPlaceElements then finds the first
 * row in view from the scroll offset and binds the pool to the levels from there on, so scrolling
 * rebinds tiles instead of creating them. Update drives this, and OnEnable asks for a forced pass
 * that scrolls to the highest unlocked level. BuildLevels assembles the panel and supplies the
 * template and builders, which CreateElements needs before it first runs.
 */
#include "game/ui/UI_Levels.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/render/ProceduralTextures.h"
#include "game/camera/BackgroundArt.h"
#include "game/level/Chapters.h"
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
    // The same tile is bound to many levels as the list scrolls, so each visual is written for
    // both outcomes; one set only in the locked or won case would linger from the previous level.
    _levelIdx = levelIdx;
    auto& pd = GameDataBase::PlayerData();
    UIButton* b = button.Get();
    if (b) b->SetOnClick(std::move(onClicked));
    if (auto* t = text.Get()) t->text = std::to_string(levelIdx + 1);
    int unlockedIdx = pd.unlockedLevelIdx();
    // With unlockedIdx 4, levels 0 to 4 are open and 5 is locked. Level 4 takes the accent look as
    // long as it has no highscore.
    bool unlocked = unlockedIdx >= levelIdx;
    auto score = pd.GetLevelHighscore(levelIdx);
    if (b) {
        b->interactable = unlocked;
        // A locked tile's button is hidden as well as disabled, leaving the padlock face and its
        // own button to take the tap.
        b->gameObject().SetActive(unlocked);
        // The level to play next stands out from the ones already won.
        bool next = unlocked && !score;
        if (auto* img = b->GetComponent<UIImage>()) img->color = next ? kNextColor : kOpenColor;
        if (auto* t = text.Get()) t->color = next ? kNumberOnNext : kNumberOnOpen;
    }
    // Also covers a tile without a button: it shows the lock.
    if (auto* lock = lockObject.Get()) lock->SetActive(!(b && b->interactable));
    if (auto* lb = lockButton.Get())
        lb->SetOnClick([levelIdx] {
            if (auto* list = CanvasController::GetPanel<UI_Levels>()) list->ShowLockedNote(levelIdx);
        });
    // Must come after the colouring above, which gives a locked number the open colour.
    if (!unlocked)
        if (auto* t = text.Get()) t->color = kNumberLocked;
    // A locked level shows no stars, even if a highscore is stored for it.
    int starCount = unlocked && score ? score->stars : 0;
    for (size_t k = 0; k < stars.size(); ++k)
        if (auto* img = stars[k].Get()) {
            bool filled = static_cast<int>(k) < starCount;
            img->texture = filled ? starFilled : starEmpty;
            bool onNext = unlocked && !score;
            img->color = filled ? Palette::Gold : onNext ? Palette::Ink.WithAlpha(0.45f) : unlocked ? Palette::Dim : Palette::Quiet;
        }
}

// ---- a chapter's heading

void UI_ChapterHeading::Setup(int chapterIdx) {
    _chapterIdx = chapterIdx;
    const Data::Chapters* chapters = Data::Chapters::Instance();
    // Without chapter data or with an index out of range, the heading keeps its earlier texts and
    // colour.
    if (!chapters || chapterIdx < 0 || chapterIdx >= static_cast<int>(chapters->chapters.size())) return;
    const Data::Chapter& c = chapters->chapters[static_cast<size_t>(chapterIdx)];
    auto* loc = Localization::Instance();
    if (auto* t = number.Get()) t->text = Localization::GetStringFormatted("levels.chapter", {std::to_string(chapterIdx + 1)});
    if (auto* t = name.Get()) t->text = c.Name(loc ? loc->language : "en");
    if (auto* b = band.Get()) {
        // The chapter's sky, lifted so it reads against the list's own sky.
        Color sky = c.sky ? c.sky->top : Palette::Inset;
        b->color = Color::Lerp(sky, Palette::Accent, 0.18f).WithAlpha(0.9f);
    }
}

// ---- the list

void UI_Levels::GoBack() { CanvasController::Open(Panels::Menu); }

void UI_Levels::SelectedLevel(int levelIdx) { GameDataBase::PlayerData().selectedLevelIdx(levelIdx); }

// Clears the replay flag and stores the selection first, because StartSelectedLevel is given no
// index. With boosters active the level doesn't start here; the pre-level popup opens instead.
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

// Layout and placement both take the tile size from the template, so resizing the template moves
// the whole grid. The fallback equals the size BuildElement uses.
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
    // The content's anchors span its parent, so its sizeDelta.x is an offset from the parent's
    // width, not a width: 1080 + 0 gives 1080.
    return rt ? rt->sizeDelta.x + c->sizeDelta.x : 1080.f;
}

// Start and OnEnable both call this; whichever comes first builds the pool and the other returns
// at once.
void UI_Levels::CreateElements() {
    if (_init) return;
    // Set before the checks, so a missing template or builder is logged once and not tried again
    // on later openings.
    _init = true;
    auto* c = content.Get();
    auto* tmpl = levelElementTemplate.Get();
    if (!c || !tmpl || !elementBuilder) {
        Log::Error("The level list has no content or element template");
        return;
    }
    tmpl->gameObject().SetActive(true);
    _elements.clear();
    // The template lends its parent and its size; the tiles themselves come from the builder.
    GameObject* parent = tmpl->gameObject().Parent();
    for (int k = 0; k < kElementCount; ++k) _elements.emplace_back(&elementBuilder(*parent));
    tmpl->gameObject().SetActive(false);
    TryPlaceElements(false);
}

// Computes positions only and touches no tile. Tops are distances down from the content's top edge
// and never decrease from one level to the next, which the binary search in TryPlaceElements
// depends on.
void UI_Levels::Layout() {
    auto* c = content.Get();
    if (!c) return;
    const int n = Data::PlayerData::LevelCount();
    const Data::Chapters* chapters = Data::Chapters::Instance();
    const Vec2 size = ElementSize();
    const float top = borderTopBot.x, pitch = size.y + spacing.y, width = ContentWidth();
    _places.assign(static_cast<size_t>(std::max(n, 0)), {});
    // -1 marks a chapter that has no level in the list, and so no heading.
    _headingTops.assign(chapters ? chapters->chapters.size() : 0, -1.f);
    _laidOutCount = n;
    // Each chapter starts a row under its heading; levels in no chapter run on.
    float y = top;
    // k counts levels within the current group, so a new chapter begins in the left column even if
    // the last one ended on an odd count.
    int group = -1, k = 0;
    bool anyChapter = false;
    for (int d = 0; d < n; ++d) {
        int ch = chapters ? chapters->ChapterOf(d) : -1;
        if (d == 0 || ch != group) {
            // Moves past the rows of the group just ended, rounding up: 5 levels take (5 + 1) / 2
            // = 3 rows. For the first level k is 0 and nothing is added.
            y += static_cast<float>((k + 1) / 2) * pitch;
            group = ch;
            k = 0;
            if (ch >= 0) {
                anyChapter = true;
                _headingTops[static_cast<size_t>(ch)] = y;
                y += headingHeight + spacing.y;
            }
        }
        Place& p = _places[static_cast<size_t>(d)];
        p.chapter = ch;
        p.firstRow = ch >= 0 && k < 2;
        p.top = y + static_cast<float>(k / 2) * pitch;
        float side = k % 2 == 0 ? -spacing.x : spacing.x;
        // The tile's centre. With a width of 1080 and tiles 420 wide, the left one sits at 540 -
        // 210 - spacing.x and the right one at 540 + 210 + spacing.x.
        p.x = width / 2 + size.x * (static_cast<float>(k % 2) - 0.5f) + side;
        ++k;
    }
    if (!anyChapter) {
        // One run of rows: room for n/2 + 1 of them.
        int rows = n / 2;
        c->sizeDelta.y = top + borderTopBot.y + size.y * static_cast<float>(rows + 1) + spacing.y * static_cast<float>(rows);
    } else {
        y += static_cast<float>((k + 1) / 2) * pitch;
        // y already includes the gap after the last row, which is taken off before the bottom
        // border is added.
        c->sizeDelta.y = y - spacing.y + borderTopBot.y;
    }
}

// Reads what the last Layout stored; an index outside it gives 0.
float UI_Levels::RowTop(int levelIdx) const {
    if (levelIdx < 0 || levelIdx >= static_cast<int>(_places.size())) return 0;
    return _places[static_cast<size_t>(levelIdx)].top;
}

// Grows the pool of headings up to the slot asked for and keeps them for reuse. Null means there
// is no content or builder.
UI_ChapterHeading* UI_Levels::HeadingFor(size_t slot) {
    while (_headings.size() <= slot) {
        auto* c = content.Get();
        if (!c || !headingBuilder) return nullptr;
        _headings.emplace_back(&headingBuilder(c->gameObject()));
    }
    return _headings[slot].Get();
}

// Binds the pool to the levels in view. A forced pass also lays out again and moves the scroll
// position; an unforced one keeps the scroll and lays out only when the level count has changed.
void UI_Levels::TryPlaceElements(bool force) {
    auto* c = content.Get();
    if (!c || _elements.empty()) return;
    if (force || _laidOutCount != Data::PlayerData::LevelCount()) Layout();
    Vec2 size = ElementSize();
    const float top = borderTopBot.x, pitch = size.y + spacing.y;
    const int n = static_cast<int>(_places.size());
    if (force) {
        // The row of the highest unlocked level at the top of the view, its
        // chapter's heading above it when it is in the chapter's first row.
        int u = std::clamp(GameDataBase::PlayerData().unlockedLevelIdx(), 0, std::max(n - 1, 0));
        float offset = 0;
        if (n > 0) {
            const Place& p = _places[static_cast<size_t>(u)];
            offset = p.top - top;
            if (u >= 2) offset -= top - spacing.y;
            // Makes room for the heading. For level 0 in a chapter, p.top is top + headingHeight +
            // spacing.y, so the offset comes back to 0 and the list opens at its very top.
            if (p.firstRow) offset -= headingHeight + spacing.y;
        }
        c->anchoredPosition.y = std::max(0.f, offset);
        _lastStartIdx = -1;
    }
    // The first level whose row reaches into the view.
    float y = c->anchoredPosition.y;
    // Skips each row that has passed the view's upper edge together with the gap below it. Both
    // tiles of a row share one top, so the result is the row's left tile.
    auto first = std::partition_point(_places.begin(), _places.end(), [&](const Place& p) { return p.top + pitch <= y; });
    int start = static_cast<int>(first - _places.begin());
    // Scrolled past the end: falls back to the last even index, so 6 levels give 4. An empty list
    // gives 0, and the loop below hides all the tiles.
    if (start >= n) start = std::max(0, n - 1) & ~1;
    // Everything below, the sky included, runs only when the first row changes or the pass is
    // forced. New progress alone won't refresh the tiles; set forceUpdate for that.
    if (!force && start == _lastStartIdx) return;
    _lastStartIdx = start;
    for (int k = 0; k < static_cast<int>(_elements.size()); ++k) {
        auto* e = _elements[k].Get();
        if (!e) continue;
        int d = start + k;
        // Near the end of the list the pool outnumbers the levels left, and the spare tiles are
        // hidden.
        if (d >= n) {
            e->gameObject().SetActive(false);
            continue;
        }
        e->gameObject().SetActive(true);
        // The handler captures d by value, as the tap comes long after this loop has ended. The
        // selection is stored before the popup opens, and the popup is then given the level.
        e->Setup(d, [d] {
            SelectedLevel(d);
            CanvasController::Open(Popups::PreLevelPopup);
            if (auto* pre = CanvasController::GetPopup<UI_PreLevelPopup>()) pre->loadCurtLevel(d);
        });
        auto* rt = e->GetComponent<RectTransform>();
        const Place& p = _places[static_cast<size_t>(d)];
        // Places run downwards from the top while the tile's y runs upwards from its top-left
        // anchor, hence the minus signs; half the height turns a top into a centre.
        rt->anchoredPosition = {p.x, -p.top - size.y / 2};
        e->gameObject().name = "LevelButton_" + std::to_string(d + 1);
        // The button inside carries the name too, so scripts can press it by level.
        if (auto* b = e->button.Get()) b->gameObject().name = e->gameObject().name;
    }

    // Headings of the chapters that start among the placed levels.
    size_t slot = 0;
    const int end = std::min(n, start + static_cast<int>(_elements.size()));
    for (int d = start; d < end; ++d) {
        const Place& p = _places[static_cast<size_t>(d)];
        // Only a level whose predecessor belongs to another chapter, or level 0, brings a heading.
        // A view starting midway through a chapter therefore gives slot 0 to the next chapter's
        // heading.
        if (p.chapter < 0 || (d > 0 && _places[static_cast<size_t>(d - 1)].chapter == p.chapter)) continue;
        UI_ChapterHeading* h = HeadingFor(slot++);
        if (!h) break;
        h->gameObject().SetActive(true);
        h->Setup(p.chapter);
        if (auto* rt = h->GetComponent<RectTransform>())
            rt->anchoredPosition = {ContentWidth() / 2, -_headingTops[static_cast<size_t>(p.chapter)] - headingHeight / 2};
    }
    // Headings left over from an earlier position would otherwise stay visible among the tiles.
    for (; slot < _headings.size(); ++slot)
        if (auto* h = _headings[slot].Get()) h->gameObject().SetActive(false);

    // The sky of the chapter in view.
    if (n > 0)
        if (const Data::Chapters* chapters = Data::Chapters::Instance()) BackgroundArt::ShowSky(chapters->SkyOf(start));
}

// Called by a locked tile's padlock button. The zero-based index is also the shown number of the
// level before: index 5 gives "5" to win and "6" to open.
void UI_Levels::ShowLockedNote(int levelIdx) {
    UIText* note = lockedNote.Get();
    if (!note) return;
    // Levels open one by one: winning the one before opens it.
    note->text = Localization::GetStringFormatted("levels.locked",
                                                  {std::to_string(levelIdx), std::to_string(levelIdx + 1)});
    note->gameObject().SetActive(true);
    // Update compares this with the same unscaled clock and hides the note after
    // kLockedNoteSeconds; another tap restarts the wait.
    _noteShownAt = Time::unscaledTime();
}

void UI_Levels::Start() { CreateElements(); }

void UI_Levels::OnEnable() {
    CreateElements();
    if (auto* note = lockedNote.Get()) note->gameObject().SetActive(false);
    // Each opening refreshes the tiles and returns to the highest unlocked level, dropping the
    // earlier scroll position. It takes effect in the next Update.
    forceUpdate = true;
    if (auto* rt = GetComponent<RectTransform>()) Platform::AdController::SetBannerAdArea(*rt);
}

void UI_Levels::OnDisable() {
    // Back to the sky of the level "play" starts.
    if (const Data::Chapters* chapters = Data::Chapters::Instance())
        BackgroundArt::ShowSky(chapters->SkyOf(GameDataBase::PlayerData().selectedLevelIdx()));
}

void UI_Levels::Update() {
    TryPlaceElements(forceUpdate);
    // Cleared after one pass; left set, it would pull the list back to the unlocked level each
    // frame and block scrolling.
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
    // Anchored to the parent's top-left corner, the origin from which Layout measures its places.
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
    // The padlock's parts ignore touches so that a tap on them reaches the lock button beneath.
    shackle.raycastTarget = false;
    MakeImage(lock.gameObject(), "Body", {1, 1}, {-70, -88}, {64, 44}, Palette::Quiet, 10).raycastTarget = false;
    e.lockObject = &lock.gameObject();
    // Number and stars hang on the root, not on the button, so they stay visible when Setup hides
    // the button of a locked tile.
    e.text = &MakeText(root, "Number", "", {0.5f, 0.5f}, {0, 22}, {300, 130}, 104, kNumberOnOpen);
    for (int k = 0; k < 3; ++k) {
        // The stars sit at x = -74, 0 and 74, centred along the tile's lower edge.
        auto& star = MakeImage(root, "Star" + std::to_string(k), {0.5f, 0}, {(k - 1) * 74.f, 50}, {62, 62},
                               Palette::Dim);
        star.raycastTarget = false;
        star.texture = e.starEmpty;
        e.stars.emplace_back(&star);
    }
    return e;
}

UI_ChapterHeading& BuildHeading(GameObject& parent) {
    // Layout reserves headingHeight for a heading, not this 150, so change the two together.
    auto& root = MakeRect(parent, "ChapterHeading", {0, 1}, {0, 0}, {900, 150});
    auto& h = root.AddComponent<UI_ChapterHeading>();
    auto& band = MakeImage(root, "Band", {0.5f, 0.5f}, {}, {}, Palette::Inset, 40);
    band.gameObject().GetComponent<RectTransform>()->Stretch();
    band.raycastTarget = false;
    h.band = &band;
    auto& number = MakeText(root, "ChapterNumber", "", {0.5f, 0.5f}, {0, 34}, {840, 56}, 40, Palette::Dim);
    number.raycastTarget = false;
    h.number = &number;
    auto& name = MakeText(root, "ChapterName", "", {0.5f, 0.5f}, {0, -22}, {840, 80}, 64, Palette::Text);
    name.raycastTarget = false;
    h.name = &name;
    return h;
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
    // With the anchors stretched vertically, -300 makes the view 300 shorter than the panel.
    // Lowering it by 150 puts that whole gap at the top and leaves the bottom edge flush.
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
    // With the pivot and anchors at the top, the content grows downwards and its
    // anchoredPosition.y is the distance scrolled, which TryPlaceElements reads and sets.
    crt->pivot = {0.5f, 1};
    // The height is provisional, as Layout replaces it; the zero width offset is what ContentWidth
    // adds to the viewport's width.
    crt->sizeDelta = {0, 1000};
    scroll.content = crt;
    levels.content = crt;
    levels.elementBuilder = [](GameObject& parent) -> UI_LevelElement& { return BuildElement(parent); };
    levels.headingBuilder = [](GameObject& parent) -> UI_ChapterHeading& { return BuildHeading(parent); };
    // Built inside the content because CreateElements puts the pool under the template's parent.
    // It stays inactive so that it doesn't show as an extra tile.
    auto& tmpl = BuildElement(content);
    tmpl.gameObject().name = "LevelElementTemplate";
    tmpl.gameObject().SetActive(false);
    levels.levelElementTemplate = &tmpl;
}

} // namespace Lumora::UI
