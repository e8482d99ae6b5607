// The look of the My levels screen: title, new and import, the list's rows, the
// bar of actions on the selected level, and its dialogs.
#include "game/editor/MyLevelsDialogs.h"
#include "game/editor/MyLevelsScreen.h"
#include "game/ui/ButtonBases.h"
#include "game/ui/Widgets.h"

namespace Lumora::Game {

using namespace Engine;
using UI::MakeButton;
using UI::MakeImage;
using UI::MakeLabel;
using UI::MakeRect;
using UI::MakeText;
namespace Palette = UI::Palette;

namespace {
constexpr float kListTop = 470, kListBottom = 420; // reference pixels from the screen's edges

// Makes one blank row and leaves it inactive, so it shows nothing until its texts are filled in
// and it is turned on.
UI_MyLevelRow& BuildRow(GameObject& content) {
    auto& root = MakeRect(content, "MyLevel", {0.5f, 1}, {0, 0}, {1000, UI_MyLevels::kRowHeight});
    auto& row = root.AddComponent<UI_MyLevelRow>();
    auto& face = MakeImage(root, "Face", {0.5f, 0.5f}, {}, {}, Palette::Inset, 40);
    face.gameObject().GetComponent<RectTransform>()->Stretch();
    row.face = &face;
    row.button = &face.gameObject().AddComponent<UIButton>();
    face.gameObject().AddComponent<UI::ButtonClick>();
    row.name = &MakeText(root, "Name", "", {0, 0.5f}, {480, 28}, {880, 76}, 60, Palette::Text, TextAlign::Left);
    row.status = &MakeText(root, "Status", "", {0, 0.5f}, {480, -42}, {880, 56}, 42, Palette::Dim, TextAlign::Left);
    root.SetActive(false);
    return row;
}

UIButton& BarButton(GameObject& panel, const char* name, const char* key, Vec2 pos, bool accent,
                    std::function<void()> onClick) {
    auto& b = MakeButton(panel, name, key, {0.5f, 0}, pos, {320, 120}, accent ? Palette::Accent : Palette::Inset,
                         std::move(onClick));
    // An accent button keeps the label colour MakeButton gave it.
    if (!accent) b.GetComponentInChildren<UIText>(true)->color = Palette::Text;
    return b;
}
} // namespace

// Builds the whole panel and stores the parts that change later in the members of the screen and
// the dialogs. The button actions look the screen up with Find when pressed instead of keeping a
// reference, so a press does nothing when there is no screen.
void BuildMyLevels(GameObject& panel) {
    auto& screen = panel.AddComponent<UI_MyLevels>();
    // It must sit on the same object as the screen, which the dialogs find with GetComponent.
    auto& dialogs = panel.AddComponent<MyLevelsDialogs>();
    screen.dialogs = &dialogs;
    MakeLabel(panel, "Title", "mylevels.title", {0.5f, 1}, {0, -150}, {540, 150}, 100, Palette::Accent);
    auto& back = MakeButton(panel, "BackButton", "common.back", {0, 1}, {150, -150}, {220, 110}, Palette::Inset,
                            [] { UI_MyLevels::GoBack(); });
    back.GetComponentInChildren<UIText>(true)->color = Palette::Text;
    MakeButton(panel, "NewButton", "mylevels.new", {0.5f, 1}, {-190, -300}, {340, 120}, Palette::Accent, [] {
        if (auto* s = UI_MyLevels::Find()) s->NewLevel();
    });
    auto& import = MakeButton(panel, "ImportButton", "mylevels.import", {0.5f, 1}, {190, -300}, {340, 120},
                              Palette::Inset, [] {
                                  if (auto* s = UI_MyLevels::Find()) s->dialogs->OpenImport();
                              });
    import.GetComponentInChildren<UIText>(true)->color = Palette::Text;
    auto& note = MakeText(panel, "Note", "", {0.5f, 1}, {0, -412}, {1000, 64}, 42, Palette::Gold);
    note.gameObject().SetActive(false);
    screen.note = &note;

    // The viewport: 1080 wide, between the note and the bar.
    auto& view = MakeRect(panel, "MyLevelList", {0.5f, 0}, {0, 0}, {1080, 0});
    auto* vrt = view.GetComponent<RectTransform>();
    vrt->anchorMin = {0.5f, 0};
    vrt->anchorMax = {0.5f, 1};
    // With the anchors stretched from bottom to top, sizeDelta.y is added to the panel's height: a
    // panel 1920 high gives 1920 - 890 = 1030.
    vrt->sizeDelta = {1080, -(kListTop + kListBottom)};
    // Shifts the view by (420 - 470) / 2 = -25, which turns two equal gaps of 445 into 470 above
    // and 420 below.
    vrt->anchoredPosition = {0, (kListBottom - kListTop) / 2};
    auto& scroll = view.AddComponent<UIScrollView>();
    view.AddComponent<UIImage>().color = Color(0, 0, 0, 0); // a drag between rows scrolls too
    screen.scroll = &scroll;
    auto& content = MakeRect(view, "Content", {0.5f, 1}, {0, 0}, {0, 0});
    auto* crt = content.GetComponent<RectTransform>();
    // Anchored to the viewport's top edge with the pivot there too, the content is as wide as the
    // viewport and grows downwards. Its height is zero until it is laid out.
    crt->anchorMin = {0, 1};
    crt->anchorMax = {1, 1};
    crt->pivot = {0.5f, 1};
    crt->sizeDelta = {0, 0};
    scroll.content = crt;
    screen.content = crt;
    // A fixed set of rows, so the number of objects does not grow with the player's list.
    for (int k = 0; k < UI_MyLevels::kRowCount; ++k) screen.rows.emplace_back(&BuildRow(content));
    auto& empty = MakeLabel(view, "Empty", "mylevels.empty", {0.5f, 0.5f}, {0, 0}, {900, 300}, 54, Palette::Dim);
    empty.wrap = true;
    screen.emptyText = &empty;

    // The bar: what to do with the selected level.
    auto sel = [&screen](UIButton& b) { screen.selectionButtons.emplace_back(&b); };
    sel(BarButton(panel, "OpenButton", "mylevels.open", {-340, 290}, true, [] {
        if (auto* s = UI_MyLevels::Find()) s->OpenSelected();
    }));
    // Kept apart from selectionButtons, so the screen can switch it by a rule of its own.
    // Selected() is read at the press, not when the bar is built.
    auto& watch = BarButton(panel, "WatchButton", "mylevels.watch", {0, 290}, false, [] {
        if (auto* s = UI_MyLevels::Find()) s->dialogs->Watch(s->Selected());
    });
    screen.watchButton = &watch;
    sel(BarButton(panel, "ShareButton", "mylevels.share", {340, 290}, false, [] {
        if (auto* s = UI_MyLevels::Find()) s->dialogs->OpenShare(s->Selected());
    }));
    sel(BarButton(panel, "RenameButton", "mylevels.rename", {-340, 140}, false, [] {
        if (auto* s = UI_MyLevels::Find()) s->dialogs->OpenRename(s->Selected());
    }));
    sel(BarButton(panel, "DuplicateButton", "mylevels.duplicate", {0, 140}, false, [] {
        if (auto* s = UI_MyLevels::Find()) s->DuplicateSelected();
    }));
    // Only opens the question; the level goes when the player confirms there.
    sel(BarButton(panel, "DeleteButton", "mylevels.delete", {340, 140}, false, [] {
        if (auto* s = UI_MyLevels::Find()) s->dialogs->OpenDelete(s->Selected());
    }));
    BuildMyLevelsDialogs(panel, dialogs);
}

} // namespace Lumora::Game
