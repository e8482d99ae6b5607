/*
 * Builds the debug panel in code and ties its rows to the stored PlayerData. BuildDebugPanel
 * creates the object tree and fills the menu's handles; OnEnable then shows the stored values
 * through those handles and installs callbacks that write each edit back and queue a save.
 * OnEnable skips a handle that is not set, so a row must be assigned before it runs to be
 * connected. Showing and hiding goes through gos, whose first entry stands for the state of them
 * all.
 */
#include "game/debug/DebugMenu.h"

#include <cstdio>

#include "engine/input/Input.h"
#include "game/debug/DebugToggles.h"
#include "game/debug/DebugTools.h"
#include "game/debug/SetBlockColors.h"
#include "game/level/LevelHost.h"
#include "game/level/GameLevel.h"
#include "game/level/WinConditionChecker.h"
#include "game/progress/PlayerData.h"
#include "game/progress/SkinUnlockToggle.h"
#include "game/ui/Widgets.h"

namespace Lumora::Debug {

using namespace Engine;
using namespace UI;
using Data::GameDataBase;
using Data::PlayerData;

// ---- number field ----

void DebugNumberField::SetValue(float v) {
    // Does not call onChanged, so OnEnable can fill a field without queueing a save; only Step
    // reports a change. The text is rounded to two decimals while value keeps its full precision.
    value = v;
    if (UIText* t = text.Get()) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.2f", v);
        t->text = buf;
    }
}

void DebugNumberField::Step(int direction) {
    SetValue(value + step * direction);
    if (onChanged) onChanged(value);
}

// ---- the menu ----

void DebugMenu::OnEnable() {
    PlayerData& pd = GameDataBase::PlayerData();
    // The member pointer lets one lambda serve all the number fields. The callback holds it by
    // value, since it outlives this call, and fetches PlayerData afresh at each edit. Assigning
    // onChanged replaces the former callback, so enabling the menu again does not save twice.
    auto field = [&](Handle<DebugNumberField>& h, float PlayerData::*member) {
        DebugNumberField* f = h.Get();
        if (!f) return;
        f->onChanged = [member](float v) {
            auto& data = GameDataBase::PlayerData();
            data.*member = v;
            data.QueueSaveData();
        };
        f->SetValue(pd.*member);
    };
    field(orthoMin, &PlayerData::game_OrthographicMin);
    field(orthoMax, &PlayerData::game_OrthographicMax);
    field(orthoZoomSpeed, &PlayerData::game_OrthographicZoomSpeed);
    field(orthoZoomChangeSpeed, &PlayerData::game_OrthographicZoomChangeDirectionSpeed);
    field(followDampeningX, &PlayerData::game_DampeningX);
    field(followDampeningY, &PlayerData::game_DampeningY);
    auto toggle = [&](Handle<UIToggle>& h, bool PlayerData::*member) {
        UIToggle* t = h.Get();
        if (!t) return;
        // Listeners add up, unlike onChanged above, so the old ones are cleared first; otherwise
        // each new enable would add another save per click. The stored value is set before the
        // listener is added.
        t->onValueChanged.Clear();
        t->isOn = pd.*member;
        t->onValueChanged.Add([member](bool on) {
            auto& data = GameDataBase::PlayerData();
            data.*member = on;
            data.QueueSaveData();
        });
    };
    toggle(toggleAutoZoomToFit, &PlayerData::autoZoomToShow);
    toggle(linearJumping, &PlayerData::useStraightJumping);
    toggle(playerCenterJumping, &PlayerData::usePlayerCenterJumping);
    toggle(jumpThroughWalls, &PlayerData::useJumpThroughWalls);
    // The button's callback holds a handle instead of this, so a click after the menu is gone does
    // nothing.
    Handle<DebugMenu> self(*this);
    if (UIButton* b = toggleDebug.Get())
        b->SetOnClick([self] {
            if (auto* m = self.Get()) m->ToggleGos();
        });
    // Forces the first page on so that the toggle below ends with the pages hidden, whatever state
    // they were in before.
    if (!gos.empty())
        if (GameObject* first = gos.front().Get()) first->SetActive(true);
    ToggleGos();
}

bool DebugMenu::PageShown() const {
    // An empty list or a destroyed first page counts as hidden.
    GameObject* first = gos.empty() ? nullptr : gos.front().Get();
    return first && first->ActiveSelf();
}

void DebugMenu::ToggleGos() {
    // One state is worked out and given to all pages, so pages that were out of step come back
    // into line instead of each being flipped.
    bool show = !PageShown();
    for (auto& g : gos)
        if (GameObject* go = g.Get()) go->SetActive(show);
}

void DebugMenu::LoadNextLevel() { Game::WinConditionChecker::LoadNextLevel(); }

void DebugMenu::Update() {
    if (Input::GetKeyDown(Key::F1)) ToggleGos();
}

// ---- building ----

namespace {

const Color kDebugPage{0.05f, 0.06f, 0.12f, 0.96f};
const Color kDebugButton{0.20f, 0.23f, 0.40f, 1};

UIButton& DebugButton(GameObject& parent, const std::string& name, const std::string& caption, Vec2 pos,
                      std::function<void()> onClick = [] {}) {
    auto& b = MakeButton(parent, name, "", {0.5f, 1}, pos, {470, 86}, kDebugButton, std::move(onClick));
    MakeText(b.gameObject(), "Caption", caption, {0.5f, 0.5f}, {}, {440, 76}, 38, Palette::Text);
    return b;
}

template <class Toggle>
void SwitchButton(GameObject& parent, const std::string& name, Vec2 pos) {
    // The button itself starts with an empty caption and a click that does nothing; the Toggle
    // component is what sets one switch apart from another.
    DebugButton(parent, name, "", pos).gameObject().template AddComponent<Toggle>();
}

// Runs a block tool on the level in play, adding the tool to the level's root.
std::function<void()> OnLevel(void (SetBlockColors::*tool)()) {
    // The level is looked up at the click, not when the panel is built, so the button works on
    // whichever level is current then and does nothing without one.
    return [tool] {
        Game::GameLevel* level = Game::CurrentLevel();
        if (!level) return;
        // A tool left by an earlier click is used again, so repeated clicks do not pile up
        // components on the level.
        auto* t = level->GetComponent<SetBlockColors>();
        if (!t) t = &level->gameObject().AddComponent<SetBlockColors>();
        (t->*tool)();
    };
}

Handle<UIToggle> RuleSwitch(GameObject& parent, const std::string& name, const std::string& caption, Vec2 pos) {
    UIToggle& t = MakeSwitchRow(parent, name, "", {0.5f, 1}, pos, 470);
    // The caption goes into the first text found under the toggle's parent row, so no second text
    // is laid over it.
    if (GameObject* row = t.gameObject().Parent())
        if (UIText* c = row->GetComponentInChildren<UIText>(true)) {
            c->text = caption;
            c->fontSize = 36;
        }
    return t;
}

Handle<DebugNumberField> NumberField(GameObject& parent, const std::string& name, const std::string& caption,
                                     Vec2 pos, float step) {
    auto& row = MakeRect(parent, name, {0.5f, 1}, pos, {470, 96});
    auto& field = row.AddComponent<DebugNumberField>();
    field.step = step;
    MakeText(row, "Caption", caption, {0, 0.5f}, {90, 0}, {170, 80}, 32, Palette::Dim, TextAlign::Left);
    field.text = &MakeText(row, "Value", "", {0, 0.5f}, {235, 0}, {100, 80}, 38);
    // The two button callbacks outlive this function and may outlive the field, so they share a
    // handle and check it at each press. With a step of 0.05, minus takes 0.90 to 0.85 through
    // Step, which also reports the change.
    Handle<DebugNumberField> h(field);
    auto& minus = MakeButton(row, "Minus", "", {1, 0.5f}, {-140, 0}, {76, 76}, kDebugButton, [h] {
        if (auto* f = h.Get()) f->Step(-1);
    });
    MakeText(minus.gameObject(), "Sign", "-", {0.5f, 0.5f}, {}, {80, 80}, 48);
    auto& plus = MakeButton(row, "Plus", "", {1, 0.5f}, {-45, 0}, {76, 76}, kDebugButton, [h] {
        if (auto* f = h.Get()) f->Step(1);
    });
    MakeText(plus.gameObject(), "Sign", "+", {0.5f, 0.5f}, {}, {80, 80}, 48);
    return field;
}

} // namespace

void BuildDebugPanel(World& world) {
    // Paired with EndConstruction at the very end, after the menu's handles are filled; a return
    // added in between would leave construction open.
    world.BeginConstruction();
    auto& root = world.CreateObject("DebugCanvas");
    root.AddComponent<UICanvas>().sortingOrder = 30;
    root.AddComponent<HideDebugOnProd>();
    auto& menu = root.AddComponent<DebugMenu>();

    auto& page = MakeImage(root, "DebugPage", {0.5f, 0.5f}, {}, {1020, 1600}, kDebugPage, 40).gameObject();
    // Only the page is listed, so the frame counter and the panel's button, which hang on the
    // root, stay when the page is hidden.
    menu.gos = {&page};
    MakeText(page, "Title", "Debug", {0.5f, 1}, {0, -70}, {600, 90}, 64, Palette::Accent);
    auto& scale = MakeText(page, "TimeScale", "", {0.5f, 1}, {0, -140}, {600, 60}, 40, Palette::Dim);
    scale.gameObject().AddComponent<DebugTimeScale>().text = &scale;

    // Columns 500 apart hold buttons 470 wide, which leaves a gap of 30; rows 100 apart hold
    // buttons 86 high, which leaves 14. Lower rows have more negative y.
    constexpr float kLeft = -250, kRight = 250, kTop = -230, kRow = 100;
    SwitchButton<DebugToggleBoosters>(page, "DebugBoosters", {kLeft, kTop});
    SwitchButton<DebugToggleFPSDisplay>(page, "DebugShowFps", {kLeft, kTop - kRow});
    SwitchButton<DebugToggleFreeRV>(page, "DebugFreeRv", {kLeft, kTop - 2 * kRow});
    SwitchButton<DebugToggleLevelIdDisplay>(page, "DebugUid", {kLeft, kTop - 3 * kRow});
    SwitchButton<DebugToggleReviveMode>(page, "DebugRevive", {kLeft, kTop - 4 * kRow});
    SwitchButton<DebugToggleNativeCampaign>(page, "DebugNativeCampaign", {kLeft, kTop - 5 * kRow});
    SwitchButton<DebugToggleSkinLock>(page, "DebugSkinUnlock", {kLeft, kTop - 6 * kRow});
    SwitchButton<DebugToggleLevelsMode>(page, "DebugLevels", {kLeft, kTop - 7 * kRow});

    DebugButton(page, "DebugAddBoosters", "Add 10 boosters", {kRight, kTop}).gameObject().AddComponent<DebugAddBoosters>();
    DebugButton(page, "DebugUnlockLevels", "Unlock all levels", {kRight, kTop - kRow})
        .gameObject()
        .AddComponent<DebugUnlockAllLevels>();
    DebugButton(page, "DebugNextLevel", "Load next level", {kRight, kTop - 2 * kRow}, [] { DebugMenu::LoadNextLevel(); });
    DebugButton(page, "DebugBlockColours", "Block colours", {kRight, kTop - 3 * kRow}, OnLevel(&SetBlockColors::SetColours));
    DebugButton(page, "DebugBlockSizes", "Random sizes", {kRight, kTop - 4 * kRow}, OnLevel(&SetBlockColors::SetRandomSizes));
    DebugButton(page, "DebugBlockOffsets", "Random offsets", {kRight, kTop - 5 * kRow},
                OnLevel(&SetBlockColors::SetRandomOffsets));
    DebugButton(page, "DebugBlockRotation", "Random rotation", {kRight, kTop - 6 * kRow},
                OnLevel(&SetBlockColors::SetRandomRotation));

    // Starts below the eight switch rows: -230 - 800 - 20 = -1050, with the last switch at -930.
    // The second row of rules lies at -1170.
    float rules = kTop - 8 * kRow - 20;
    menu.toggleAutoZoomToFit = RuleSwitch(page, "AutoZoom", "Auto zoom", {kLeft, rules});
    menu.linearJumping = RuleSwitch(page, "LinearJumping", "Straight jumps", {kRight, rules});
    menu.playerCenterJumping = RuleSwitch(page, "CenterJumping", "Centre jumps", {kLeft, rules - kRow - 20});
    menu.jumpThroughWalls = RuleSwitch(page, "ThroughWalls", "Through walls", {kRight, rules - kRow - 20});
    // Comes to -1050 - 200 - 50 = -1300, so the three rows of fields lie at -1300, -1400 and -1500
    // on a page 1600 high. Another row would not fit without a taller page.
    float fields = rules - 2 * kRow - 50;
    menu.orthoMin = NumberField(page, "OrthoMin", "Ortho min", {kLeft, fields}, 1);
    menu.orthoMax = NumberField(page, "OrthoMax", "Ortho max", {kRight, fields}, 1);
    menu.orthoZoomSpeed = NumberField(page, "ZoomSpeed", "Zoom speed", {kLeft, fields - kRow}, 0.5f);
    menu.orthoZoomChangeSpeed = NumberField(page, "ZoomTurn", "Zoom turn", {kRight, fields - kRow}, 1);
    menu.followDampeningX = NumberField(page, "DampX", "Damping x", {kLeft, fields - 2 * kRow}, 0.05f);
    menu.followDampeningY = NumberField(page, "DampY", "Damping y", {kRight, fields - 2 * kRow}, 0.05f);

    // Above the page and the game, beside the panel's button.
    auto& fps = MakeText(root, "FPS", "", {0, 0}, {340, 70}, {300, 110}, 36, Palette::Gold, TextAlign::Left);
    fps.gameObject().AddComponent<HyperCasual::Components::DebugComponents::FPSCounter>().Display = &fps;

    // A child of the root and not of the page: on the page it would vanish with it and could not
    // bring it back. Its click action is empty here because OnEnable sets the real one through
    // toggleDebug.
    auto& toggle = MakeButton(root, "DebugButton", "", {0, 0}, {100, 60}, {150, 76}, Palette::Warm.WithAlpha(0.8f), [] {});
    MakeText(toggle.gameObject(), "Caption", "DBG", {0.5f, 0.5f}, {}, {140, 70}, 36, Palette::Ink);
    toggle.focusable = false; // testers reach it by pointer or F1
    menu.toggleDebug = &toggle;
    world.EndConstruction();
}

} // namespace Lumora::Debug
