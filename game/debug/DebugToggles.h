#pragma once
// The testers' switches of the debug panel. Each is a component on its button:
// it wires its own click handler when created, keeps the caption under the
// button (the first text among its children) showing the current value, and
// flips one flag of the game. Preference-backed flags read as on exactly when
// the stored integer is 1 and are written as 1 or 0; the others last for the
// run.
#include <functional>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/UI.h"
#include "game/shared/ReviveConfig.h"
#include "game/shared/ProcessState.h"

namespace Lumora::Debug {

// Hides its object when created in a build that is not a development build
// (the debug panel's root carries it).
class HideDebugOnProd : public Engine::Component {
public:
    void Awake() override;
};

// Base of the switches: the click flips, then the caption is refreshed (also
// whenever the button is shown).
class DebugToggleButton : public Engine::Component {
public:
    void Awake() override;
    void OnEnable() override { Refresh(); }
    void Click();
    virtual std::string Caption() const = 0;

protected:
    virtual void Flip() = 0;
    void Refresh();
    static std::string OnOff(bool on) { return on ? "True" : "False"; }
    // A preference integer read as a switch.
    static bool PrefOn(const char* key);
    static void PrefSet(const char* key, bool on);

private:
    Engine::Handle<Engine::UIText> _text;
};

class DebugToggleBoosters : public DebugToggleButton {
public:
    std::string Caption() const override;
protected:
    void Flip() override;
};

// Also switches the scene's FPSCounter text to match.
class DebugToggleFPSDisplay : public DebugToggleButton {
public:
    static constexpr const char* kKey = "debug_display_fps";
    std::string Caption() const override;
protected:
    void Flip() override;
};

class DebugToggleFreeRV : public DebugToggleButton {
public:
    static constexpr const char* kKey = "debug_free_rv";
    std::string Caption() const override;
protected:
    void Flip() override;
};

class DebugToggleLevelIdDisplay : public DebugToggleButton {
public:
    static constexpr const char* kKey = "debug_display_uid";
    std::string Caption() const override;
protected:
    void Flip() override;
};

// ClosestBlock becomes LastBlock, anything else ClosestBlock.
class DebugToggleReviveMode : public DebugToggleButton {
public:
    static const char* ModeName(Game::ReviveConfig::ReviveType type);
    std::string Caption() const override;
protected:
    void Flip() override;
};

class DebugToggleNativeCampaign : public DebugToggleButton {
public:
    std::string Caption() const override;
protected:
    void Flip() override;
};

class DebugToggleSkinLock : public DebugToggleButton {
public:
    std::string Caption() const override;
protected:
    void Flip() override;
};

// Overrides the level folder's mode for the run and refreshes the catalogue.
class DebugToggleLevelsMode : public DebugToggleButton {
public:
    enum class LevelsMode { Levels_Default = 0, Levels_New = 1 };
    static inline LevelsMode overrideLevelsMode = LevelsMode::Levels_Default;
    static inline bool shouldOverrideLevelsMode = false;
    // Refreshes the level catalogue (the game manager's, set at boot).
    static inline std::function<void()> refreshLevels;
    static const char* ModeName(LevelsMode mode);
    std::string Caption() const override;
protected:
    void Flip() override;

private:
    // Back to these start values on ProcessState::ResetAll (tests, a restart).
    static inline const bool _kept = ::Lumora::ProcessState::Keep("DebugToggleLevelsMode", overrideLevelsMode, shouldOverrideLevelsMode, refreshLevels);
};

} // namespace Lumora::Debug
