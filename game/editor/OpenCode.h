#pragma once
// `lumora --open CODE`: a level shared as a code (or a whole link) joins My
// levels and the run starts straight into it.
#include <string>

#include "game/flow/CommandLine.h"

namespace Lumora::Game {

/// Decodes and validates the code, stores the level as a new entry of My
/// levels (in the data folder ApplyCommandLine set) and makes it the run's
/// level. False with a plain reason, storing nothing, when the code is cut,
/// altered, oversized or carries a level that cannot be played. Reads and
/// writes the data folder; call after ApplyCommandLine.
bool OpenSharedLevel(const std::string& code, RunPlan& plan, std::string& why);

} // namespace Lumora::Game
