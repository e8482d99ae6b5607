// lumora: the game, in a window or headless; also plays a level from a tap script.
#include <cstdio>
#include <cstring>
#include <string>

#include "game/editor/EditorScreen.h"
#include "game/editor/MyLevelsScreen.h"
#include "game/editor/OpenCode.h"
#include "game/flow/CommandLine.h"
#include "game/flow/GameRun.h"

#include "game/editor/CheckProcess.h"
#include "solver/CheckLevel.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include "game/editor/LevelCheck.h"
#include "game/flow/ScriptRun.h"
#include "game/level/LevelData.h"

// The screen as an interface script sees it (panel, popup, visible elements in
// drawing-buffer pixels, top-left origin): the browser tests find buttons and
// the level end through it. The text lives until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* LumoraWebScreen() {
    static std::string screen;
    screen = Lumora::ScriptRun::DumpJson();
    return screen.c_str();
}

// The editor's Check on a level text, as the editor runs it (a Web Worker beside
// the page): the browser tests start one and poll it between frames. Start
// returns 0 when the text is not a level; Poll gives "" while the check runs,
// then its result as JSON (CheckResult::ToJson).
static Lumora::Game::LevelChecker& WebChecker() {
    static Lumora::Game::LevelChecker checker;
    return checker;
}
extern "C" EMSCRIPTEN_KEEPALIVE int LumoraWebCheckStart(const char* levelText) {
    auto level = Lumora::Game::ParseGameLevelData(levelText, "checked level");
    return level && WebChecker().Start(*level) ? 1 : 0;
}
extern "C" EMSCRIPTEN_KEEPALIVE const char* LumoraWebCheckPoll() {
    static std::string out;
    out = WebChecker().Poll() == Lumora::Game::LevelChecker::Status::Done ? WebChecker().Result().ToJson() : "";
    return out.c_str();
}
#endif

int main(int argc, char** argv) {
    using namespace Lumora;
    // The editor's Check runs this program again in check mode (game/editor/LevelCheck.h).
    if (argc >= 2 && std::strcmp(argv[1], Game::kCheckLevelOption) == 0) return Solver::CheckMain(argc, argv);
    CommandLine line;
    if (auto status = ParseCommandLine(argc, argv, line)) return *status;
    RunPlan plan;
    std::string why;
    if (!ApplyCommandLine(line, plan, why) || (!line.openCode.empty() && !Game::OpenSharedLevel(line.openCode, plan, why))) {
        std::fprintf(stderr, "%s\n", why.c_str());
        return 2;
    }
    if (plan.output) {
        std::fputs(plan.output->c_str(), stdout);
        return 0;
    }
    Game::InstallMyLevelsScreen();
    Game::InstallEditor();
    return RunGame(std::move(plan));
}
