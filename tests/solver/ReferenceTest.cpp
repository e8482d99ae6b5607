// The solver against references it must agree with: a brute force that plays
// every tap script on a grid from scratch, with no merging of states and no
// pruning, and the solver itself with other worker counts.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>

#include "SolverTestSupport.h"
#include "solver/LevelSim.h"
#include "solver/Search.h"

using namespace Lumora;
using namespace Lumora::Solver;

namespace {

using SolverTests::Fixture;
using SolverTests::Read;

std::string Shipped(const std::string& name) {
    return std::string(LUMORA_TEST_DIR) + "/../resources/GameLevels/" + name + ".json";
}

// Scripts of the brute force: the start tap at frame 10, then up to `depth` taps
// at frames 20, 20 + step, ... before `horizon`, to either side, each script
// played to its end in its own copy of the world.
struct Grid {
    int depth = 2;
    long long step = 10;
    long long horizon = 190;
    long long lastFrame = 60 * 12;
};

// In a child process: the fewest jumps of any winning script on the grid (-1: none).
int BruteForce(LevelSim& sim, const Grid& g) {
    auto playOut = [&]() -> int {
        while (sim.Frame() < g.lastFrame && sim.Phase() != RunPhase::Won && sim.Phase() != RunPhase::Failed) sim.Step();
        return sim.Phase() == RunPhase::Won ? sim.JumpsSpent() : -1;
    };
    auto better = [](int a, int b) { return a < 0 ? b : (b < 0 ? a : std::min(a, b)); };
    // Each branch reports its best through its exit status (jumps + 1, 0 for none).
    auto inChild = [](auto&& f) {
        pid_t pid = fork();
        if (pid == 0) _exit(f() + 1);
        int status = 0;
        waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) >= 250) _exit(250); // a branch crashed: so does the whole
        return WEXITSTATUS(status) - 1;
    };
    // From the current frame: no more taps, or the next one at each later grid frame.
    std::function<int(int)> from = [&](int tapsLeft) -> int {
        int best = inChild(playOut);
        if (tapsLeft == 0) return best;
        long long first = std::max<long long>(20, sim.Frame());
        first = 20 + ((first - 20 + g.step - 1) / g.step) * g.step;
        while (sim.Frame() < first) sim.Step();
        for (long long t = first; t < g.horizon; t += g.step) {
            if (sim.Phase() == RunPhase::Won || sim.Phase() == RunPhase::Failed) break;
            for (bool right : {false, true})
                best = better(best, inChild([&] {
                                  sim.Step(true, right);
                                  return from(tapsLeft - 1);
                              }));
            for (long long k = 0; k < g.step; ++k) sim.Step();
        }
        return best;
    };
    while (sim.Frame() < 10) sim.Step();
    sim.Step(true, true); // the start tap
    return from(g.depth);
}

int BruteForceJumps(const std::string& levelPath, const Grid& g) {
    std::string level = Read(levelPath);
    std::string dataDir = (std::filesystem::temp_directory_path() / "lumora-brute-XXXXXX").string();
    EXPECT_TRUE(mkdtemp(dataDir.data()));
    std::fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        std::string why;
        auto sim = LevelSim::Start(level, "brute", dataDir, why);
        if (!sim) _exit(251);
        _exit(BruteForce(*sim, g) + 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    std::filesystem::remove_all(dataDir);
    if (!WIFEXITED(status) || WEXITSTATUS(status) >= 250) return -100;
    return WEXITSTATUS(status) - 1;
}

SearchBounds Bounds(int workers) {
    SearchBounds b;
    b.maxSeconds = 600; // a cap only: the state bound or the search itself ends these
    b.workers = workers;
    return b;
}

} // namespace

TEST(SolverReference, AgreesWithABruteForceOnSmallLevels) {
    // The brute force's own answer is pinned too, so the two cannot agree by both
    // finding nothing.
    struct Case {
        const char* what;
        std::string level;
        int taps; // grid depth
        int jumps; // -1: no win
    } cases[] = {
        {"two hops up a stair", Fixture("steps.json"), 2, 2},
        {"a gap no jump can cross", Fixture("no_solution.json"), 2, -1},
        {"the first level", Shipped("Level 1"), 1, 1},
    };
    for (auto& c : cases) {
        Grid grid;
        grid.depth = c.taps;
        int brute = BruteForceJumps(c.level, grid);
        ASSERT_GE(brute, -1) << c.what << ": the brute force did not run to its end";
        EXPECT_EQ(brute, c.jumps) << c.what;
        auto r = Search(Read(c.level), "reference", Bounds(4));
        ASSERT_TRUE(r.ok) << c.what << ": " << r.error;
        EXPECT_TRUE(r.exhaustive) << c.what;
        EXPECT_EQ(r.found ? r.jumps : -1, brute) << c.what;
    }
}

// Rounds are fixed in size and taken in one order, so the worker count changes
// only how soon the answer comes: the script, its finish and even the number of
// decisions played are the same. So does the way back to a decision's moment (a
// replay from a restart, or a forked copy). A state bound keeps the motion level
// short; it too is met at the same point whatever the worker count.
TEST(SolverReference, SameAnswerForAnyWorkerCount) {
    struct Case {
        const char* what;
        std::string level;
        long long maxStates;
    } cases[] = {
        {"a still level, searched to the end", Fixture("steps.json"), 200000},
        {"a level with a moving block, to a state bound", Shipped("Level 15"), 1500},
    };
    for (auto& c : cases) {
        std::string text = Read(c.level);
        SearchResult first;
        struct Run {
            int workers;
            bool fork;
        };
        for (Run run : {Run{1, false}, Run{3, false}, Run{8, false}, Run{3, true}}) {
            SearchBounds b = Bounds(run.workers);
            b.maxStates = c.maxStates;
            b.forkDecisions = run.fork;
            auto r = Search(text, "workers", b);
            std::string how = std::string(c.what) + ", " + std::to_string(run.workers) + " workers" +
                              (run.fork ? ", forking" : ", replaying");
            ASSERT_TRUE(r.ok) << how << ": " << r.error;
            if (run.workers == 1) {
                first = r;
                continue;
            }
            EXPECT_EQ(r.found, first.found) << how;
            EXPECT_EQ(r.jumps, first.jumps) << how;
            EXPECT_EQ(r.finishFrame, first.finishFrame) << how;
            EXPECT_EQ(r.script.taps, first.script.taps) << how;
            EXPECT_EQ(r.states, first.states) << how;
            EXPECT_EQ(r.exhaustive, first.exhaustive) << how;
        }
    }
}
