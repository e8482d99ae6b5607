#pragma once
// Tells the player about their progress file when something went wrong with it.
// - Saving fails: the player data raises OnSaveFailed once for each run of
//   failed saves (it keeps the record queued and tries again at every save
//   point); this listener, on the canvas, shows the canvas's alert
//   "saveFailed" naming the file and the folder that could not be written
//   (FileManager::LastProblem).
// - Loading fell back: when the file could not be read at start and was set
//   aside, or its backup was used (FileManager::TakeRestore), the alert
//   "saveRestored", "saveMissingRestored" or "saveReset" names what was
//   restored, once, when the menu first stands still (not over a level).
// Progress code knows no screens.
#include "engine/core/World.h"

namespace Lumora::UI {

class SaveProblemAlert : public Engine::Component {
public:
    void Awake() override;
    void OnDestroy() override;
    // Waits for an idle menu while a restore is still to be told: one flag
    // test a frame otherwise.
    void Update() override;
    // Shows the alert for the current problem; nothing when there is none.
    static void Show();
    // Shows the notice of the restore a load made; false when there was none
    // or no alert to show it in (the restore then stays to be told).
    static bool ShowRestore();

private:
    int _listener = 0;
};

} // namespace Lumora::UI
