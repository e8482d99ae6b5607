// lumora: the game, in a window or headless; also plays a level from a tap script.
#include <CLI/CLI.hpp>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iostream>

#include "engine/app/App.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/BuildInfo.h"
#include "engine/core/Log.h"
#include "engine/io/Files.h"
#include "engine/platform/Browser.h"
#include "game/flow/AnalyticsHooks.h"
#include "game/flow/Boot.h"
#include "game/flow/LevelRun.h"
#include "game/flow/MenuReady.h"
#include "game/flow/Notice.h"
#include "game/flow/ScriptRun.h"
#include "game/flow/RunOptions.h"
#include "game/flow/TapScript.h"
#include "game/progress/BoosterABTestConfig.h"

using namespace Lumora;
using namespace Lumora::Engine;

int main(int argc, char** argv) {
    CLI::App cli{"Lumora - tap left or right to jump the glowing ball; light every block to win."};
    AppConfig cfg;
    std::string size = "1080x1920";
    std::string dataDir, levelFile, tapsFile, scriptFile;
    int level = 0;
    RunNumberTexts numbers;
    bool debug = false, quiet = false, analytics = false, untilMenu = false;
    cli.add_flag("--headless", cfg.headless, "Run with no window and no audio device, on a fixed 1/60 s frame clock");
    cli.add_option("--frames", numbers.frames, "Quit after N frames");
    cli.add_option("--seconds", numbers.seconds, "Quit after S seconds of game time (a level run's time limit)");
    cli.add_option("--screenshot", cfg.screenshotPath, "Save what the player sees to this PNG file");
    cli.add_option("--frame", numbers.frame, "Frame at which to take the screenshot (default: the last frame)");
    cli.add_option("--size", size, "Size WxH of the headless screen in pixels (default 1080x1920)");
    auto* dataDirOpt = cli.add_option("--data-dir", dataDir,
                                      "Keep preferences and save files in this folder instead of the user's data folder");
    auto* levelOpt = cli.add_option("--level", numbers.level, "Start straight into level N of the catalogue (from 1)");
    auto* fileOpt = cli.add_option("--level-file", levelFile, "Start straight into the level in this JSON file");
    levelOpt->excludes(fileOpt);
    cli.add_option("--taps", tapsFile, "Tap script for the level: lines '<frame> L|R', frame 0 is the level's first frame");
    auto* scriptOpt = cli.add_option("--script", scriptFile,
                                     "Interface script: tap lines plus '<frame> press NAME', 'click X Y', 'key NAME', "
                                     "'shot FILE.png', 'dump FILE.json'; frame 0 is the run's first frame "
                                     "(the level's with --level)");
    scriptOpt->excludes("--taps");
    std::string revive = "decline";
    cli.add_option("--revive", revive, "Answer to the revive offer in a level run: accept or decline (default)")
        ->check(CLI::IsMember({"accept", "decline"}));
    std::string boostersSwitch;
    cli.add_option("--boosters", boostersSwitch, "Development switch: 'on' offers boosters (off by default)")
        ->check(CLI::IsMember({"on", "off"}));
    std::vector<std::string> boosterNames;
    cli.add_option("--booster", boosterNames,
                   "Start a level run with this booster picked (MagicHat, SpringShoes, MetalBoots; repeatable; "
                   "switches boosters on)")
        ->expected(1)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    cli.add_flag("--debug", debug, "Behave as a development build (verbose service logs)");
    cli.add_flag("--quiet", quiet, "Only errors on standard error");
    cli.add_flag("--analytics", analytics,
                 "Append every analytics event as a JSON line to analytics.jsonl in the data folder");
    auto* untilMenuOpt = cli.add_flag("--until-menu", untilMenu,
                                      "Quit at the first menu frame that takes input, printing {\"menuFrame\":N,...} "
                                      "(start-up timing)");
    untilMenuOpt->excludes(levelOpt)->excludes(fileOpt)->excludes(scriptOpt);
    cli.set_version_flag("--version", "Lumora " + VersionLabel(), "Print the version and build number, then exit");
    CLI11_PARSE(cli, argc, argv);

    std::string why;
    int width = 0, height = 0;
    if (!ParseScreenSize(size, width, height, why) || !ParseRunNumbers(numbers, cfg, level, why) ||
        (dataDirOpt->count() > 0 && !UseDataDir(dataDir, why))) {
        std::fprintf(stderr, "%s\n", why.c_str());
        return 2;
    }
    if (cfg.headless) {
        cfg.width = width;
        cfg.height = height;
    }
    // A write cut short by a crash or a kill leaves its temporary file behind.
    Files::RemoveLeftoverTemporaries();
    if (debug) BuildInfo::DebugOverride() = 1;
    bool levelRun = level > 0 || fileOpt->count() > 0;
    if (quiet || levelRun) Log::SetStderrLevel(LogLevel::Error);
    if (cli.count("--taps") > 0 && !levelRun) {
        std::fprintf(stderr, "--taps needs --level or --level-file\n");
        return 2;
    }

    std::vector<BoosterType> boosters;
    for (const auto& name : boosterNames) {
        auto b = BoosterTypeFromName(name);
        if (!b) {
            std::fprintf(stderr, "Unknown booster %s (MagicHat, SpringShoes, MetalBoots)\n", name.c_str());
            return 2;
        }
        if (std::find(boosters.begin(), boosters.end(), *b) == boosters.end()) boosters.push_back(*b);
    }
    if (!boosters.empty() && !levelRun) {
        std::fprintf(stderr, "--booster needs --level or --level-file\n");
        return 2;
    }
    if (boostersSwitch == "off" && !boosters.empty()) {
        std::fprintf(stderr, "--booster needs boosters on, not --boosters off\n");
        return 2;
    }
    if (boostersSwitch == "on" || !boosters.empty()) Data::BoosterABTestConfig::SetActive(true);

    // Reads a tap or interface script; prints why and gives nullopt when it cannot.
    auto readScript = [](const std::string& file, const char* what, auto parse) {
        std::string err;
        auto text = ReadOptionFile(file, what, RunOptionLimits::maxScriptBytes, err);
        if (!text) {
            std::fprintf(stderr, "%s\n", err.c_str());
            return decltype(parse(*text, err))();
        }
        auto parsed = parse(*text, err);
        if (!parsed) std::fprintf(stderr, "Cannot read %s %s: %s\n", what, file.c_str(), err.c_str());
        return parsed;
    };
    TapScript taps;
    if (cli.count("--taps") > 0) {
        auto parsed = readScript(tapsFile, "tap script", &TapScript::Parse);
        if (!parsed) return 2;
        taps = std::move(*parsed);
    }
    std::unique_ptr<ScriptRun> script;
    if (scriptOpt->count() > 0) {
        auto parsed = readScript(scriptFile, "script", &UIScript::Parse);
        if (!parsed) return 2;
        script = std::make_unique<ScriptRun>(std::move(*parsed));
    }
    std::optional<std::string> levelText;
    std::shared_ptr<const Game::LevelCheck> levelCheck;
    std::string levelName;
    if (fileOpt->count() > 0) {
        levelText = ReadOptionFile(levelFile, "level file", RunOptionLimits::maxLevelFileBytes, why);
        levelName = std::filesystem::path(levelFile).stem().string();
        if (!levelText) {
            std::fprintf(stderr, "%s\n", why.c_str());
            return 2;
        }
        std::vector<std::string> warnings;
        if (!LevelRun::Validate(*levelText, levelFile, why, &warnings, &levelCheck)) {
            std::fprintf(stderr, "%s\n", why.c_str());
            return 2;
        }
        for (const auto& w : warnings) std::fprintf(stderr, "Warning: %s\n", w.c_str());
    }

    if (levelRun && cfg.seconds >= 0 && cfg.frames < 0) {
        // Game time stands still while the level is frozen (a tutorial pause waits
        // for a tap): bound the run in frames too, ten seconds past the limit.
        cfg.frames = static_cast<long long>((cfg.seconds + 10) * 60);
    }
    if (std::string why; !VerifyResources(why)) {
        std::fprintf(stderr, "%s\n", why.c_str());
        return 2;
    }
    if (cfg.headless) AudioSystem::UseSilentBackend();
    if (Browser::IsBrowser() && !cfg.headless) {
        Browser::ViewportSize(cfg.width, cfg.height);
        // A page that loses focus keeps running (it still hears the focus
        // change); a hidden tab gets no frames from the browser anyway.
        cfg.pauseInBackground = false;
        cfg.rememberWindow = false;
    }
    // On the heap: in a browser the frames run after main has returned.
    auto appOwner = std::make_unique<App>(cfg);
    App& app = *appOwner;
    std::string error;
    if (!app.Init(error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    RegisterGame();
    AnalyticsHooks::Install(analytics);
    AttachToApp(app);
    // A level run goes straight to its level; otherwise the start-up notice
    // comes first and moves on to the game scene.
    if (levelRun)
        app.world().LoadSceneNow(kGameScene);
    else
        APKHealth::Initialize();

    std::unique_ptr<LevelRun> run;
    if (levelRun) {
        run = std::make_unique<LevelRun>(levelFile.empty() ? level - 1 : 0, levelText, levelName, std::move(taps));
        run->SetReviveAnswer(revive == "accept" ? LevelRun::ReviveAnswer::Accept : LevelRun::ReviveAnswer::Decline);
        run->RunOnToLevelEnd(analytics);
        run->SetBoosters(boosters);
        run->UseCheck(levelCheck);
        if (!run->Start(app, error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 2;
        }
    }
    if (script) script->Attach(app, run.get(), cfg.frames < 0 && cfg.seconds < 0);
    if (untilMenu) StopAtFirstMenuFrame(app);
#ifdef __EMSCRIPTEN__
    LevelRun* levelRunPtr = run.release();
    ScriptRun* scriptPtr = script.release();
    appOwner.release()->RunInBrowser([levelRunPtr, scriptPtr, scriptFile](int) {
        if (scriptPtr && scriptPtr->Failed())
            std::fprintf(stderr, "%s: %s\n", scriptFile.c_str(), scriptPtr->Error().c_str());
        if (levelRunPtr) std::cout << levelRunPtr->Result().ToJson() << std::endl;
    });
    return 0;
#else
    int code = app.Run();
    if (script && script->Failed()) {
        std::fprintf(stderr, "%s: %s\n", scriptFile.c_str(), script->Error().c_str());
        return 2;
    }
    if (run) std::cout << run->Result().ToJson() << std::endl;
    return code;
#endif
}
