#pragma once
// Tells the player when progress cannot be saved. The player data raises
// OnSaveFailed once for each run of failed saves (it keeps the record queued
// and tries again at every save point); this listener, on the canvas, shows
// the canvas's alert "saveFailed" naming the file and the folder that could
// not be written (FileManager::LastProblem). Progress code knows no screens.
#include "engine/core/World.h"

namespace Lumora::UI {

class SaveProblemAlert : public Engine::Component {
public:
    void Awake() override;
    void OnDestroy() override;
    // Shows the alert for the current problem; nothing when there is none.
    static void Show();

private:
    int _listener = 0;
};

} // namespace Lumora::UI
