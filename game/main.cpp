// lumora: the game, in a window or headless; also plays a level from a tap script.
#include <cstdio>
#include <string>

#include "game/flow/CommandLine.h"
#include "game/flow/GameRun.h"

int main(int argc, char** argv) {
    using namespace Lumora;
    CommandLine line;
    if (auto status = ParseCommandLine(argc, argv, line)) return *status;
    RunPlan plan;
    if (std::string why; !ApplyCommandLine(line, plan, why)) {
        std::fprintf(stderr, "%s\n", why.c_str());
        return 2;
    }
    return RunGame(std::move(plan));
}
