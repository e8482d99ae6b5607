/*
 * Detects when the menu can first be used and ends the run there. StopAtFirstMenuFrame installs a
 * stop check that asks MenuTakesInput, and at the first yes draws the frame, prints one JSON line
 * and stops the app.
 */
#include "game/flow/MenuReady.h"

#include <SDL.h>

#include <cstdio>

#include <nlohmann/json.hpp>

#include "engine/app/App.h"
#include "engine/render/Text.h"
#include "game/ui/CanvasController.h"
#include "game/ui/UI_Menu.h"

namespace Lumora {

using namespace Engine;

bool MenuTakesInput() {
    using UI::CanvasController;
    if (!CanvasController::instance.Get()) return false;
    auto* menu = CanvasController::GetPanel<UI::UI_Menu>();
    return menu && menu->IsActiveAndEnabled() && CanvasController::AnimationCount() == 0 &&
           CanvasController::LoadingCount() == 0 && !CanvasController::HasOpenPopups();
}

void StopAtFirstMenuFrame(App& app) {
    app.SetShouldStop([&app] {
        if (!MenuTakesInput()) return false;
        app.RenderFrame();
        if (!app.Config().headless) SDL_RenderPresent(app.Renderer());
        nlohmann::json fonts = nlohmann::json::array();
        for (const auto& face : Fonts::OpenFaces()) fonts.push_back({face.file, face.pixelSize, face.outline});
        nlohmann::json line{{"menuFrame", app.world().frameCount()}, {"fonts", fonts}};
        std::printf("%s\n", line.dump().c_str());
        // Flushed at once, so a program reading the output gets the line without waiting for the
        // process to exit.
        std::fflush(stdout);
        return true;
    });
}

} // namespace Lumora
