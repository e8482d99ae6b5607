#pragma once
// The program's command line in three steps, each its own call so main reads as
// the order of start-up: ParseCommandLine reads the options, ApplyCommandLine
// checks them together, reads the scripts and level they name and sets the
// process-wide switches they stand for, and RunGame (game/flow/GameRun.h) opens
// the app and plays.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/app/App.h"
#include "game/flow/LevelRun.h"
#include "game/flow/RunOptions.h"
#include "game/flow/ScriptRun.h"
#include "game/flow/TapScript.h"
#include "game/shared/SharedTypes.h"

namespace Lumora {

namespace Game {
struct LevelCheck;
}

// The options as given, before any is checked against another. An option not
// given is unset (an empty name is refused, not taken for none); numbers stay
// text until ApplyCommandLine reads them.
struct CommandLine {
    Engine::AppConfig app;
    std::string size = "1080x1920";
    std::optional<std::string> dataDir, levelFile, tapsFile, scriptFile;
    std::string levelCode;      // --level-code: play a shared level
    std::string exportCodeFile; // --export-code: print a level file's code
    std::string openCode;       // --open: import a shared level into My levels
    RunNumberTexts numbers;
    int level = 0; // from 1; 0 when no --level (set by ApplyCommandLine)
    bool debug = false, quiet = false, analytics = false, untilMenu = false;
    std::string revive = "decline";
    std::string boostersSwitch; // "on", "off" or empty
    std::vector<std::string> boosterNames;
};

// What a run needs once the command line has been checked and its files read.
struct RunPlan {
    Engine::AppConfig app;
    bool levelRun = false;
    int levelIndex = 0; // from 0
    std::optional<std::string> levelText;
    std::shared_ptr<const Game::LevelCheck> levelCheck;
    std::string levelName;
    TapScript taps;
    std::unique_ptr<ScriptRun> script;
    std::string scriptFile;
    std::vector<BoosterType> boosters;
    LevelRun::ReviveAnswer revive = LevelRun::ReviveAnswer::Decline;
    bool analytics = false;
    bool untilMenu = false;
    // Set when the run is only to print this on standard output (--export-code).
    std::optional<std::string> output;
};

/// Reads argv into `line`. Returns the exit status when the program should end
/// at once (--help, --version, an option CLI11 refuses, each already printed),
/// nullopt to go on. Touches no process state. Call once, first.
std::optional<int> ParseCommandLine(int argc, char** argv, CommandLine& line);

/// Checks the options against each other and their bounds, reads the tap
/// script, interface script and level file they name (validating the level),
/// and applies the process-wide switches: the data folder (removing leftover
/// temporaries there), the log level, the debug override and the boosters
/// switch. False with a one-line reason for exit status 2. Level warnings go to
/// standard error as "Warning: ...". Reads files; call once, after
/// ParseCommandLine and before RunGame.
bool ApplyCommandLine(CommandLine& line, RunPlan& plan, std::string& why);

/// Makes `plan.levelText` the run's level: validated (errors refuse it with the
/// reason in `why`, warnings go to standard error) and kept for the load. `name`
/// names the text in messages. For callers that bring a level text of their own
/// (a file, a code, a level of My levels).
bool UseLevelText(const std::string& name, RunPlan& plan, std::string& why);

} // namespace Lumora
