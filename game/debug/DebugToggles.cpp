/*
 * Binds each debug button to one game flag and keeps its caption in step. Awake finds the label
 * and registers the click; a click runs Flip, then Refresh, which reads the flag again through
 * Caption, so the text shows the current state and not a remembered one. The flags live outside
 * the button objects, in preferences or static values, and a button holds only a handle to its
 * label. Some switches also pass the new value on to objects already in the scene.
 */
#include "game/debug/DebugToggles.h"

#include "engine/core/BuildInfo.h"
#include "engine/core/World.h"
#include "engine/io/Prefs.h"
#include "game/debug/DebugTools.h"
#include "game/progress/ABTestConfig.h"
#include "game/progress/BoosterABTestConfig.h"
#include "game/progress/SkinUnlockToggle.h"
#include "game/ui/DataDisplayers.h"

namespace Lumora::Debug {

using namespace Engine;

void HideDebugOnProd::Awake() {
    if (!BuildInfo::IsDebugBuild()) gameObject().SetActive(false);
}

// ---- the base ----

void DebugToggleButton::Awake() {
    _text = gameObject().GetComponentInChildren<UIText>(true);
    // The handler captures a handle instead of this and resolves it on each click, so a click that
    // finds no component does nothing.
    Handle<DebugToggleButton> self(*this);
    if (auto* b = GetComponent<UIButton>())
        b->onClick.Add([self] {
            if (auto* t = self.Get()) t->Click();
        });
}

void DebugToggleButton::Click() {
    // Flip has to come first: Caption reads the flag, so refreshing earlier would leave the old
    // value on the button.
    Flip();
    Refresh();
}

void DebugToggleButton::Refresh() {
    if (UIText* t = _text.Get()) t->text = Caption();
}

// A key that was never written reads as 0, which is off. A stored 2 is off as well, and the next
// flip writes 1.
bool DebugToggleButton::PrefOn(const char* key) { return Prefs::GetInt(key, 0) == 1; }
void DebugToggleButton::PrefSet(const char* key, bool on) { Prefs::SetInt(key, on ? 1 : 0); }

// ---- the switches ----

std::string DebugToggleBoosters::Caption() const { return "Boosters: " + OnOff(Data::BoosterABTestConfig::AreBoostersActive); }
void DebugToggleBoosters::Flip() { Data::BoosterABTestConfig::Toggle(); }

std::string DebugToggleFPSDisplay::Caption() const { return "Show FPS: " + OnOff(PrefOn(kKey)); }
void DebugToggleFPSDisplay::Flip() {
    bool on = !PrefOn(kKey);
    PrefSet(kKey, on);
    // A counter reads the preference only in its Start, so those already running have to be
    // switched here.
    for (auto* counter : World::Current().FindObjectsOfType<HyperCasual::Components::DebugComponents::FPSCounter>())
        if (UIText* t = counter->Display.Get()) t->SetEnabled(on);
}

std::string DebugToggleFreeRV::Caption() const { return "Free RV: " + OnOff(PrefOn(kKey)); }
void DebugToggleFreeRV::Flip() { PrefSet(kKey, !PrefOn(kKey)); }

std::string DebugToggleLevelIdDisplay::Caption() const { return "Display Uid: " + OnOff(PrefOn(kKey)); }
void DebugToggleLevelIdDisplay::Flip() {
    PrefSet(kKey, !PrefOn(kKey));
    // A HUD already on screen shows or hides its identifier at once.
    for (auto* display : World::Current().FindObjectsOfType<UI::LevelIdDisplay>()) display->OnEnable();
}

const char* DebugToggleReviveMode::ModeName(Game::ReviveConfig::ReviveType type) {
    return type == Game::ReviveConfig::ReviveType::ClosestBlock ? "ClosestBlock" : "LastBlock";
}
std::string DebugToggleReviveMode::Caption() const {
    return std::string("Revive: ") + ModeName(Game::ReviveConfig::reviveType);
}
void DebugToggleReviveMode::Flip() {
    using T = Game::ReviveConfig::ReviveType;
    Game::ReviveConfig::reviveType = Game::ReviveConfig::reviveType == T::ClosestBlock ? T::LastBlock : T::ClosestBlock;
}


std::string DebugToggleNativeCampaign::Caption() const { return "Native campaign: " + OnOff(Game::NativeCampaignConfig::isOn); }
void DebugToggleNativeCampaign::Flip() { Game::NativeCampaignConfig::isOn = !Game::NativeCampaignConfig::isOn; }

std::string DebugToggleSkinLock::Caption() const { return "Skin Unlock: " + OnOff(Data::SkinUnlockToggle::IsOn); }
void DebugToggleSkinLock::Flip() { Data::SkinUnlockToggle::IsOn = !Data::SkinUnlockToggle::IsOn; }

const char* DebugToggleLevelsMode::ModeName(LevelsMode mode) {
    return mode == LevelsMode::Levels_New ? "Levels_New" : "Levels_Default";
}
std::string DebugToggleLevelsMode::Caption() const { return std::string("Levels: ") + ModeName(overrideLevelsMode); }
void DebugToggleLevelsMode::Flip() {
    overrideLevelsMode = overrideLevelsMode == LevelsMode::Levels_Default ? LevelsMode::Levels_New : LevelsMode::Levels_Default;
    // Nothing here clears this again, so flipping back to Levels_Default still counts as an
    // override.
    shouldOverrideLevelsMode = true;
    // Runs after both values are set, so a refresh that reads them sees the new choice. The test
    // is needed because calling an empty std::function throws.
    if (refreshLevels) refreshLevels();
}

} // namespace Lumora::Debug
