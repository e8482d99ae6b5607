// lumora: the game, in a window or headless; also plays a level from a tap script.
#include <cstdio>
#include <cstring>
#include <string>

#include "game/editor/EditorScreen.h"
#include "game/editor/MyLevelsScreen.h"
#include "game/editor/OpenCode.h"
#include "game/flow/CommandLine.h"
#include "game/flow/GameRun.h"

#ifndef __EMSCRIPTEN__
#include "game/editor/CheckProcess.h"
#include "solver/CheckLevel.h"
#endif

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include "game/flow/ScriptRun.h"

// The screen as an interface script sees it (panel, popup, visible elements in
// drawing-buffer pixels, top-left origin): the browser tests find buttons and
// the level end through it. The text lives until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* LumoraWebScreen() {
    static std::string screen;
    screen = Lumora::ScriptRun::DumpJson();
    return screen.c_str();
}
#endif

int main(int argc, char** argv) {
    using namespace Lumora;
#ifndef __EMSCRIPTEN__
    // The editor's Check runs this program again in check mode (game/editor/LevelCheck.h).
    if (argc >= 2 && std::strcmp(argv[1], Game::kCheckLevelOption) == 0) return Solver::CheckMain(argc, argv);
#endif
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
