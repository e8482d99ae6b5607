// The property panel: a row per number or flag of the selection (or of the
// level when nothing is selected), from PropertyRows. Minus and plus step a
// number; a flag's button switches it. A row's name is its member's name in the
// player's language ("editor.member.<name>" in the localization table, part by
// part: "boxSize.x" reads "Box size x"); a member the table does not name yet
// shows as the level file spells it.
#include <algorithm>

#include "game/editor/EditorScreenComponent.h"
#include "game/ui/Localization.h"
#include "game/ui/Widgets.h"

namespace Lumora::Game {

using namespace Engine;
namespace Palette = UI::Palette;

namespace {
constexpr float kRowHeight = 76;

// Translates a path part by part and joins the results with spaces: "boxSize.x" looks up
// "editor.member.boxSize", then "editor.member.x". Without a table, or with an empty text for a
// part, that part keeps its own spelling.
std::string MemberLabel(const std::string& path) {
    const UI::Localization* table = UI::Localization::Instance();
    std::string out;
    size_t start = 0;
    while (start <= path.size()) {
        size_t dot = path.find('.', start);
        std::string part = path.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        std::string shown = part;
        if (table) {
            const std::string key = "editor.member." + part;
            for (const auto& entry : table->textData)
                if (entry.name == key && !entry.text.empty()) shown = entry.text;
        }
        out += (out.empty() ? "" : " ") + shown;
        if (dot == std::string::npos) break;
        start = dot + 1;
    }
    return out;
}

// Flags are worded here in the player's language, so FormatRow's fixed "on" and "off" do not reach
// the panel.
std::string ValueText(const PropertyRow& row) {
    if (row.type == PropertyRow::Type::Flag)
        return UI::Localization::GetString(row.value != 0 ? "editor.on" : "editor.off");
    return FormatRow(row);
}
} // namespace

// Rebuilds the widgets only when the selection or the list of paths has changed, and otherwise
// just refreshes the texts. Switching a flag such as useMove can show or hide the rows after it,
// which changes the paths and so leads to a rebuild.
void EditorScreen::BuildPropertyRows() {
    GameObject* content = _propsContent.Get();
    if (!content) return;
    std::vector<PropertyRow> rows = PropertyRows(_doc.Level(), _selection);
    // An empty selection stands for the level itself, so _propsForSet is needed to tell "built for
    // the level" from "not built yet". The sizes are compared before std::equal, which would
    // otherwise read past the end of a shorter widget list.
    bool same = _propsForSet && _propsFor == _selection && rows.size() == _propWidgets.size() &&
                std::equal(rows.begin(), rows.end(), _propWidgets.begin(),
                           [](const PropertyRow& r, const PropertyWidgets& w) { return r.path == w.path; });
    if (same) {
        RefreshPropertyValues();
        return;
    }
    // Walks a copy of the child list, so destroying children cannot disturb the loop.
    for (GameObject* child : std::vector<GameObject*>(content->Children())) Destroy(child);
    _propWidgets.clear();
    _propsFor = _selection;
    _propsForSet = true;

    auto& heading = UI::MakeLabel(*content, "PropHeading",
                                  _selection ? KindKey(_selection->kind) : "editor.props.level", {0.5f, 0.5f}, {},
                                  {600, kRowHeight}, 40, Palette::Accent, TextAlign::Left);
    // Indexes count from 0 and the heading from 1: the block at index 0 is shown as number 1.
    if (_selection) heading.text = UI::Localization::GetStringFormatted(KindKey(_selection->kind), {std::to_string(_selection->index + 1)});

    for (const PropertyRow& row : rows) {
        auto& line = UI::MakeRect(*content, "Prop." + row.path + ".Row", {0.5f, 0.5f}, {}, {600, kRowHeight});
        auto& label = UI::MakeText(line, "Name", MemberLabel(row.path), {0, 0.5f}, {}, {}, 34, Palette::Text, TextAlign::Left);
        // Stretches the name over the left half of the line, less 8 units, leaving the right half
        // to the value and its buttons.
        auto& lrt = *label.gameObject().GetComponent<RectTransform>();
        lrt.anchorMin = {0, 0};
        lrt.anchorMax = {0.5f, 1};
        lrt.sizeDelta = {-8, 0};
        lrt.anchoredPosition = {0, 0};
        // The button handlers outlive this loop and its rows, so they capture their own copy of
        // the path.
        std::string path = row.path;
        UIText* valueText = nullptr;
        if (row.type == PropertyRow::Type::Flag) {
            UIButton& b = UI::MakeButton(line, "Prop." + path, "", {0.75f, 0.5f}, {}, {240, kRowHeight - 10},
                                         Palette::Quiet, [this, path] { StepProperty(path, 0); });
            valueText = &UI::MakeText(b.gameObject(), "Value", ValueText(row), {0.5f, 0.5f}, {}, {200, kRowHeight - 10}, 32);
        } else {
            UI::MakeButton(line, "Prop." + path + ".Minus", "", {0.59f, 0.5f}, {}, {110, kRowHeight - 10},
                           Palette::Quiet, [this, path] { StepProperty(path, -1); });
            // The sign is a separate text lying over the button; with raycastTarget off, presses
            // pass through it to the button.
            UI::MakeText(line, "MinusSign", "-", {0.59f, 0.5f}, {}, {110, kRowHeight - 10}, 44).raycastTarget = false;
            valueText = &UI::MakeText(line, "Value", ValueText(row), {0.75f, 0.5f}, {}, {160, kRowHeight - 10}, 34);
            UI::MakeButton(line, "Prop." + path + ".Plus", "", {0.91f, 0.5f}, {}, {110, kRowHeight - 10},
                           Palette::Quiet, [this, path] { StepProperty(path, 1); });
            UI::MakeText(line, "PlusSign", "+", {0.91f, 0.5f}, {}, {110, kRowHeight - 10}, 44).raycastTarget = false;
        }
        // Widgets are added in row order, the pairing that RefreshPropertyValues relies on when it
        // matches them by index.
        _propWidgets.push_back({path, valueText});
    }
}

void EditorScreen::RefreshPropertyValues() {
    std::vector<PropertyRow> rows = PropertyRows(_doc.Level(), _selection);
    // Matches by position without comparing paths, which holds as long as the rows are those the
    // widgets were built from.
    for (size_t i = 0; i < rows.size() && i < _propWidgets.size(); ++i)
        if (UIText* t = _propWidgets[i].value.Get()) t->text = ValueText(rows[i]);
}

// Works from the record's current value, not from the text shown. A number moves by its step, so 2
// with a step of 0.5 and direction -1 becomes 1.5; a flag flips whatever the direction. Bounds are
// left to SetProperty.
void EditorScreen::StepProperty(const std::string& path, int direction) {
    std::vector<PropertyRow> rows = PropertyRows(_doc.Level(), _selection);
    auto row = std::find_if(rows.begin(), rows.end(), [&](const PropertyRow& r) { return r.path == path; });
    // A button whose row no longer exists for the current selection does nothing.
    if (row == rows.end()) return;
    double value = row->type == PropertyRow::Type::Flag ? (row->value != 0 ? 0 : 1) : row->value + direction * row->step;
    // Fixes the target before the edit starts, so the change goes to the element the row was found
    // on.
    std::optional<ElementRef> e = _selection;
    Edit([&](GameLevelData& level) { SetProperty(level, e, path, value); });
}

} // namespace Lumora::Game
