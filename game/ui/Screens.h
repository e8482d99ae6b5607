#pragma once
// Every screen of the canvas, and the builder that assembles the canvas with its
// panels, popups, alert, blocker and loading views.
#include "engine/ui/UI.h"
#include "game/ui/UI_LevelEnd.h"
#include "game/ui/UI_Menu.h"
#include "game/ui/UI_Popup.h"
#include "game/ui/UI_Popups.h"

namespace Lumora::UI {

// A panel whose screen comes with its own subsystem (skins, level list): a title
// and the way back.
class UI_PanelFrame : public Engine::Component {
public:
    void Update() override;
};

void BuildCanvas(Engine::World& world);

} // namespace Lumora::UI
