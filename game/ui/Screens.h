#pragma once
// Every screen of the canvas, and the builder that assembles the canvas with its
// panels, popups, alert, blocker and loading views.
#include "engine/ui/UI.h"
#include "game/ui/UI_LevelEnd.h"
#include "game/ui/UI_Menu.h"
#include "game/ui/UI_Popup.h"
#include "game/ui/UI_Popups.h"

namespace Lumora::UI {

void BuildCanvas(Engine::World& world);

} // namespace Lumora::UI
