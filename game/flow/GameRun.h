#pragma once
// The run itself: the app opened, the game registered and started, the frames
// played until the run ends.
#include "game/flow/CommandLine.h"

namespace Lumora {

/// Checks the resource folder, opens the app (a window, or headless), registers
/// the game and starts the menu or the planned level run, then runs frames until
/// the app quits. Returns the program's exit status: 2 when something could not
/// start or an interface script failed (the reason on standard error), else the
/// app's. A level run prints its result as one JSON line on standard output. In
/// a browser the frames run after this returns 0; the plan's runs live on with
/// them. Call once per process, after ApplyCommandLine.
int RunGame(RunPlan plan);

} // namespace Lumora
