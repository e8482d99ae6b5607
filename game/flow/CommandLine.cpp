/*
 * Turns argv into a checked RunPlan in two passes. ParseCommandLine only binds options to the
 * fields of CommandLine and leaves pairwise conflicts to CLI11. ApplyCommandLine then copies the
 * app settings into the plan, checks what CLI11 cannot, sets process-wide switches and loads
 * scripts and levels, stopping at the first failure with its reason in `why`. A level text from a
 * file or a code passes through UseLevelText, so both get the same validation. After a failure the
 * plan may be half filled and must not be run.
 */
#include "game/flow/CommandLine.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "engine/core/BuildInfo.h"
#include "engine/core/Log.h"
#include "engine/io/Files.h"
#include "game/flow/Boot.h"
#include "game/flow/RunOptions.h"
#include "game/level/LevelCode.h"
#include "game/level/LevelValidator.h"
#include "game/progress/BoosterABTestConfig.h"

namespace Lumora {

using namespace Lumora::Engine;

std::optional<int> ParseCommandLine(int argc, char** argv, CommandLine& line) {
    CLI::App cli{"Lumora - tap left or right to jump the glowing ball; light every block to win."};
    AppConfig& cfg = line.app;
    cli.add_flag("--headless", cfg.headless, "Run with no window and no audio device, on a fixed 1/60 s frame clock");
    cli.add_option("--frames", line.numbers.frames, "Quit after N frames");
    cli.add_option("--seconds", line.numbers.seconds, "Quit after S seconds of game time (a level run's time limit)");
    cli.add_option("--screenshot", cfg.screenshotPath, "Save what the player sees to this PNG file");
    cli.add_option("--frame", line.numbers.frame, "Frame at which to take the screenshot (default: the last frame)");
    cli.add_option("--size", line.size, "Size WxH of the headless screen in pixels (default 1080x1920)");
    cli.add_option("--data-dir", line.dataDir,
                   "Keep preferences and save files in this folder instead of the user's data folder");
    // Files and numbers are checked by ApplyCommandLine, with messages of its own.
    auto* levelOpt = cli.add_option("--level", line.numbers.level, "Start straight into level N of the catalogue (from 1)");
    auto* fileOpt = cli.add_option("--level-file", line.levelFile, "Start straight into the level in this JSON file");
    auto* codeOpt = cli.add_option("--level-code", line.levelCode,
                                   "Start straight into the level of this shared code, as --level-file does");
    // ExistingFile makes CLI11 refuse a missing file during parsing, whereas --level-file is first
    // opened in ApplyCommandLine.
    auto* exportOpt = cli.add_option("--export-code", line.exportCodeFile,
                                     "Print the shareable code of the level in this JSON file, then exit")
                          ->check(CLI::ExistingFile);
    auto* openOpt = cli.add_option("--open", line.openCode, "Add the level of a shared code (or link) to My levels and play it");
    // One level source at a time.
    CLI::Option* sources[] = {levelOpt, fileOpt, codeOpt, exportOpt, openOpt};
    // Starting j after i names each pair once, since CLI11 makes an exclusion hold in both
    // directions. Five sources give 4 + 3 + 2 + 1 = 10 exclusions. A new level source has to be
    // added to the array to take part.
    for (size_t i = 0; i < std::size(sources); ++i)
        for (size_t j = i + 1; j < std::size(sources); ++j) sources[i]->excludes(sources[j]);
    cli.add_option("--taps", line.tapsFile,
                   "Tap script for the level: lines '<frame> L|R', frame 0 is the level's first frame");
    auto* scriptOpt = cli.add_option("--script", line.scriptFile,
                                     "Interface script: tap lines plus '<frame> press NAME', 'click X Y', 'key NAME', "
                                     "'shot FILE.png', 'dump FILE.json'; frame 0 is the run's first frame "
                                     "(the level's with --level)");
    // The other option is looked up by name here, so --taps must already have been added; CLI11
    // throws for a name it does not know.
    scriptOpt->excludes("--taps");
    cli.add_option("--revive", line.revive, "Answer to the revive offer in a level run: accept or decline (default)")
        ->check(CLI::IsMember({"accept", "decline"}));
    cli.add_option("--boosters", line.boostersSwitch, "Development switch: 'on' offers boosters (off by default)")
        ->check(CLI::IsMember({"on", "off"}));
    // Each use takes exactly one name and the uses are gathered, so two boosters are given as
    // --booster MagicHat --booster MetalBoots.
    cli.add_option("--booster", line.boosterNames,
                   "Start a level run with this booster picked (MagicHat, SpringShoes, MetalBoots; repeatable; "
                   "switches boosters on)")
        ->expected(1)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    cli.add_flag("--debug", line.debug, "Behave as a development build (verbose service logs)");
    cli.add_flag("--quiet", line.quiet, "Only errors on standard error");
    cli.add_flag("--analytics", line.analytics,
                 "Append every analytics event as a JSON line to analytics.jsonl in the data folder");
    auto* untilMenuOpt = cli.add_flag("--until-menu", line.untilMenu,
                                      "Quit at the first menu frame that takes input, printing {\"menuFrame\":N,...} "
                                      "(start-up timing)");
    untilMenuOpt->excludes(levelOpt)->excludes(fileOpt)->excludes(scriptOpt);
    cli.set_version_flag("--version", "Lumora " + VersionLabel(), "Print the version and build number, then exit");
    try {
        // CLI11 signals --help and --version with exceptions of the same family as real errors.
        // exit() prints the matching text and returns 0 for those two and a non-zero status for a
        // refused option, so one handler covers both.
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return cli.exit(e);
    }
    return std::nullopt;
}

namespace {

// Reads a tap or interface script; nullopt with the reason when it cannot.
template <class Parse>
auto ReadScript(const std::string& file, const char* what, Parse parse, std::string& why) {
    auto text = ReadOptionFile(file, what, RunOptionLimits::maxScriptBytes, why);
    std::string err;
    auto parsed = text ? parse(*text, err) : std::nullopt;
    // Only a parse failure writes the reason here. When the file could not be read, ReadOptionFile
    // has already filled `why`, and that message must not be overwritten.
    if (!parsed && text) why = std::string("Cannot read ") + what + " " + file + ": " + err;
    return parsed;
}

// Turns the names into booster types, keeping the order given and dropping repeats: MetalBoots,
// MagicHat, MetalBoots gives two entries. Naming no booster passes in any kind of run.
bool PickBoosters(const CommandLine& line, bool levelRun, std::vector<BoosterType>& boosters, std::string& why) {
    for (const auto& name : line.boosterNames) {
        auto b = BoosterTypeFromName(name);
        if (!b) {
            why = "Unknown booster " + name + " (MagicHat, SpringShoes, MetalBoots)";
            return false;
        }
        if (std::find(boosters.begin(), boosters.end(), *b) == boosters.end()) boosters.push_back(*b);
    }
    if (!boosters.empty() && !levelRun) {
        why = "--booster needs --level or --level-file";
        return false;
    }
    if (line.boostersSwitch == "off" && !boosters.empty()) {
        why = "--booster needs boosters on, not --boosters off";
        return false;
    }
    return true;
}

bool ReadLevelFile(const std::string& file, RunPlan& plan, std::string& why) {
    plan.levelText = ReadOptionFile(file, "level file", RunOptionLimits::maxLevelFileBytes, why);
    // The level is called after its file without folder or extension: levels/Intro.json becomes
    // "Intro".
    plan.levelName = std::filesystem::path(file).stem().string();
    if (!plan.levelText) return false;
    return UseLevelText(file, plan, why);
}

// Checks the level before encoding it, so no code is made for a level that cannot be played. The
// code goes into plan.output, and printing it is left to the caller.
bool ExportCode(const std::string& file, RunPlan& plan, std::string& why) {
    auto text = ReadOptionFile(file, "level file", RunOptionLimits::maxLevelFileBytes, why);
    if (!text) return false;
    Game::LevelCheck check = Game::CheckLevelText(*text, file);
    if (!check.Playable()) {
        why = "Cannot share " + file + ": " + check.FirstError();
        return false;
    }
    plan.output = Game::EncodeLevelCode(*check.level) + "\n";
    return true;
}

} // namespace

// plan.levelText must hold a text, because it is dereferenced without a check. The result of the
// validation is kept in plan.levelCheck.
bool UseLevelText(const std::string& name, RunPlan& plan, std::string& why) {
    std::vector<std::string> warnings;
    if (!LevelRun::Validate(*plan.levelText, name, why, &warnings, &plan.levelCheck)) return false;
    // Written straight to standard error and not through the log, so the warnings appear even in a
    // level run or with --quiet, where the log is cut down to errors.
    for (const auto& w : warnings) std::fprintf(stderr, "Warning: %s\n", w.c_str());
    return true;
}

bool ApplyCommandLine(CommandLine& line, RunPlan& plan, std::string& why) {
    plan.app = line.app;
    int width = 0, height = 0;
    // Both are checked before anything outside the plan changes. The size must be well formed even
    // for a windowed run, although only a headless one uses it. ParseRunNumbers also fills
    // line.level, which the lines below depend on.
    if (!ParseScreenSize(line.size, width, height, why) || !ParseRunNumbers(line.numbers, plan.app, line.level, why))
        return false;
    if (plan.app.headless) {
        plan.app.width = width;
        plan.app.height = height;
    }
    // Must precede the clean-up, which would otherwise search the default folder instead of the
    // one asked for.
    if (line.dataDir && !UseDataDir(*line.dataDir, why)) return false;
    // A write cut short by a crash or a kill leaves its temporary file behind.
    Files::RemoveLeftoverTemporaries();
    // Has to be set before IsDebugBuild is asked further down, or --debug would not bring the
    // developer traces to the terminal.
    if (line.debug) BuildInfo::DebugOverride() = 1;
    // An export ends here: scripts, boosters and the run's own fields stay untouched, and the plan
    // carries just the output.
    if (!line.exportCodeFile.empty()) return ExportCode(line.exportCodeFile, plan, why);
    plan.levelRun = line.level > 0 || line.levelFile || !line.levelCode.empty() || !line.openCode.empty();
    // Levels count from 1 on the command line and from 0 in the plan: --level 3 gives index 2. The
    // other sources leave line.level at 0 and get index 0.
    plan.levelIndex = line.level > 0 ? line.level - 1 : 0;
    // Developer traces (a line per contact, per channel call) reach the
    // terminal only in a debug build or with --debug.
    if (BuildInfo::IsDebugBuild()) Log::SetStderrLevel(LogLevel::Debug);
    // Comes after the debug level so that it wins: --debug together with --level 3 still prints
    // errors only.
    if (line.quiet || plan.levelRun) Log::SetStderrLevel(LogLevel::Error);
    if (line.tapsFile && !plan.levelRun) {
        why = "--taps needs --level or --level-file";
        return false;
    }
    if (!PickBoosters(line, plan.levelRun, plan.boosters, why)) return false;
    // A named booster is enough to switch boosters on; PickBoosters has already refused the
    // combination with --boosters off.
    if (line.boostersSwitch == "on" || !plan.boosters.empty()) Data::BoosterABTestConfig::SetActive(true);

    if (line.tapsFile) {
        auto parsed = ReadScript(*line.tapsFile, "tap script", &TapScript::Parse, why);
        if (!parsed) return false;
        plan.taps = std::move(*parsed);
    }
    if (line.scriptFile) {
        auto parsed = ReadScript(*line.scriptFile, "script", &UIScript::Parse, why);
        if (!parsed) return false;
        plan.script = std::make_unique<ScriptRun>(std::move(*parsed));
        plan.scriptFile = *line.scriptFile;
    }
    if (line.levelFile && !ReadLevelFile(*line.levelFile, plan, why)) return false;
    if (!line.levelCode.empty()) {
        // The code is unpacked to level text first and then validated like a file. On failure
        // `why` is filled by whichever of the two steps refused it.
        plan.levelText = Game::UnpackLevelCode(line.levelCode, "--level-code", &why);
        plan.levelName = "Shared level";
        if (!plan.levelText || !UseLevelText("--level-code", plan, why)) return false;
    }

    // Applies only when no frame count was given, which a negative value marks, so an explicit
    // --frames stands. At 60 frames a second, --seconds 30 becomes (30 + 10) * 60 = 2400 frames.
    if (plan.levelRun && plan.app.seconds >= 0 && plan.app.frames < 0) {
        // Game time stands still while the level is frozen (a tutorial pause waits
        // for a tap): bound the run in frames too, ten seconds past the limit.
        plan.app.frames = static_cast<long long>((plan.app.seconds + 10) * 60);
    }
    // The option's check admits only "accept" and "decline", so everything that is not "accept"
    // here is a decline.
    plan.revive = line.revive == "accept" ? LevelRun::ReviveAnswer::Accept : LevelRun::ReviveAnswer::Decline;
    plan.analytics = line.analytics;
    plan.untilMenu = line.untilMenu;
    return true;
}

} // namespace Lumora
