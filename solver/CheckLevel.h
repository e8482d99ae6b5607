#pragma once
// The editor's "Check" on the solver's side: a level text proven and linted in
// one go, as Game::CheckResult (game/editor/LevelCheck.h).
//
// `lumora --check-level FILE --max-seconds S --workers W` runs CheckMain: it
// prints one line {"progress":{"states":N,"seconds":S}} after each round of the
// search and, last, {"result":{...}} (CheckResult::ToJson). It runs at a lower
// priority than the game and ends with the process that started it.
#include <string>

#include "game/editor/LevelCheck.h"
#include "solver/Search.h"

namespace Lumora::Solver {

// Validates the text; a playable level is searched for its best win within the
// bounds (then, while time is left, for a win that takes every star, to tell
// unreachable stars apart), and linted. Forks, like Search.
Game::CheckResult CheckLevelText(const std::string& levelText, const std::string& name, const SearchBounds& bounds);

// The check mode of the game's program: argv[1] is "--check-level". Returns the
// exit status: 0 when a result was printed, 2 on bad arguments or an unreadable file.
int CheckMain(int argc, char** argv);

} // namespace Lumora::Solver
