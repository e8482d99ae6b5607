#pragma once
// The testers' debug panel, built into every game scene but shown only in a
// development build (--debug, or a build without NDEBUG): its root hides
// itself otherwise (HideDebugOnProd). A small "DBG" button in the bottom left
// corner, or F1, shows and hides its page: the rule switches and camera
// values kept in the player data, the switches of DebugToggles.h, the frame
// rate and time scale, and the tools (extra boosters, every level unlocked,
// skipping a level, the block colour and shape tools).
#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/UI.h"

namespace Lumora::Debug {

// A number with - and + buttons (the panel has no text entry): each press
// moves the value by `step`, shows it and reports it through onChanged.
class DebugNumberField : public Engine::Component {
public:
    float value = 0;
    float step = 1;
    Engine::Handle<Engine::UIText> text;
    std::function<void(float)> onChanged;

    void SetValue(float v); // shows v, reports nothing
    void Step(int direction);
};

class DebugMenu : public Engine::Component {
public:
    Engine::Handle<DebugNumberField> orthoMin, orthoMax, orthoZoomSpeed, orthoZoomChangeSpeed, followDampeningX,
        followDampeningY;
    Engine::Handle<Engine::UIToggle> toggleAutoZoomToFit, linearJumping, playerCenterJumping, jumpThroughWalls;
    Engine::Handle<Engine::UIButton> toggleDebug;
    std::vector<Engine::Handle<Engine::GameObject>> gos; // the panel's pages

    // Every page takes the opposite of the first page's visibility.
    void ToggleGos();
    static void LoadNextLevel();
    bool PageShown() const;

    void OnEnable() override;
    void Update() override;
};

void BuildDebugPanel(Engine::World& world);

} // namespace Lumora::Debug
