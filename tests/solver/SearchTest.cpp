// The level solver: what it finds, what it refuses, and that the simulation it
// searches replays the same way every time.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>

#include "SolverTestSupport.h"
#include "game/flow/TapScript.h"
#include "solver/LevelSim.h"
#include "solver/Search.h"

using namespace Lumora;
using namespace Lumora::Solver;

namespace {

using SolverTests::Fixture;
using SolverTests::Read;

SearchBounds Quick() {
    SearchBounds b;
    b.maxSeconds = 300; // a cap only: these searches end on their own, in seconds
    b.workers = 4;
    return b;
}

struct Cli {
    int status;
    std::string out;
};

// Runs lumora-solve with the given arguments, standard error folded into the output.
Cli RunSolver(const std::string& args) {
    std::string cmd = std::string("'") + LUMORA_SOLVE_BIN + "' " + args + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    std::string out;
    char buf[512];
    while (p && fgets(buf, sizeof buf, p)) out += buf;
    int status = p ? pclose(p) : -1;
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

} // namespace

TEST(Search, FindsTheFewestJumpWinAndPrintsAPlayableTapFile) {
    auto r = Search(Read(Fixture("steps.json")), "steps", Quick());
    ASSERT_TRUE(r.ok) << r.error;
    ASSERT_TRUE(r.found);
    // Two hops up the stairs; the first tap only starts the level.
    EXPECT_EQ(r.jumps, 2);
    EXPECT_EQ(r.script.taps.size(), 3u);
    EXPECT_TRUE(r.exhaustive);
    EXPECT_GT(r.states, 0);
    EXPECT_NE(r.resultLine.find("\"result\":\"won\""), std::string::npos) << r.resultLine;
    EXPECT_NE(r.resultLine.find("\"jumps\":2"), std::string::npos) << r.resultLine;

    std::string file = FormatTapFile(r, "steps");
    for (const char* line : {"# jumps: 2\n", "# exhaustive: yes\n", "# states searched: "})
        EXPECT_NE(file.find(line), std::string::npos) << line << " in\n" << file;
    std::string error;
    auto parsed = TapScript::Parse(file, error);
    ASSERT_TRUE(parsed) << error;
    EXPECT_EQ(parsed->taps, r.script.taps);
}

TEST(Search, ReportsNoSolutionAfterSearchingEverything) {
    auto r = Search(Read(Fixture("no_solution.json")), "no_solution", Quick());
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_FALSE(r.found);
    EXPECT_TRUE(r.exhaustive);
    EXPECT_TRUE(r.script.taps.empty());
    EXPECT_NE(FormatTapFile(r, "no_solution").find("# no solution within bounds"), std::string::npos);
    // Only the start block was ever lit.
    EXPECT_EQ(r.blocksEverLit, 1u);
}

TEST(Search, StopsAtTheStateBoundAndSaysSo) {
    SearchBounds b = Quick();
    b.maxStates = 5;
    auto r = Search(Read(Fixture("no_solution.json")), "no_solution", b);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_FALSE(r.exhaustive);
    EXPECT_EQ(r.stoppedBy, "states");
    EXPECT_NE(FormatTapFile(r, "no_solution").find("# exhaustive: no, stopped by the states bound"), std::string::npos);
}

TEST(Search, RefusesAbsurdBounds) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* what;
        SearchBounds bounds;
    };
    auto with = [](auto set) {
        SearchBounds b;
        set(b);
        return b;
    };
    Case cases[] = {
        {"no time", with([](SearchBounds& b) { b.maxSeconds = 0; })},
        {"NaN time", with([&](SearchBounds& b) { b.maxSeconds = nan; })},
        {"a day", with([](SearchBounds& b) { b.maxSeconds = 86400; })},
        {"no states", with([](SearchBounds& b) { b.maxStates = 0; })},
        {"a trillion states", with([](SearchBounds& b) { b.maxStates = 1'000'000'000'000; })},
        {"no jumps", with([](SearchBounds& b) { b.maxJumps = 0; })},
        {"endless attempt", with([](SearchBounds& b) { b.levelSeconds = std::numeric_limits<double>::infinity(); })},
        {"a thousand workers", with([](SearchBounds& b) { b.workers = 1000; })},
    };
    for (auto& c : cases) {
        EXPECT_FALSE(c.bounds.Check().empty()) << c.what;
        auto r = Search("{}", "x", c.bounds);
        EXPECT_FALSE(r.ok) << c.what;
        EXPECT_EQ(r.error.rfind("Refused: ", 0), 0u) << c.what << ": " << r.error;
    }
    EXPECT_EQ(SearchBounds{}.Check(), "");
}

TEST(SolverCommand, ExitStatusTellsWinNoWinAndBadInput) {
    auto win = RunSolver("'" + Fixture("steps.json") + "' --workers 4");
    EXPECT_EQ(win.status, 0) << win.out;
    EXPECT_NE(win.out.find("# jumps: 2"), std::string::npos) << win.out;

    auto none = RunSolver("'" + Fixture("no_solution.json") + "' --workers 4");
    EXPECT_EQ(none.status, 1) << none.out;
    EXPECT_NE(none.out.find("no solution within bounds"), std::string::npos) << none.out;

    // The parser's message, naming the file; never a crash.
    auto broken = RunSolver("'" + Fixture("broken.json") + "'");
    EXPECT_EQ(broken.status, 2) << broken.out;
    EXPECT_NE(broken.out.find("broken.json"), std::string::npos) << broken.out;

    for (const char* bound : {"--max-seconds 0", "--max-seconds nan", "--max-states 0", "--max-states 99999999999",
                              "--workers 500"}) {
        auto refused = RunSolver("'" + Fixture("steps.json") + "' " + bound);
        EXPECT_EQ(refused.status, 2) << bound << ": " << refused.out;
        EXPECT_NE(refused.out.find("Refused"), std::string::npos) << bound << ": " << refused.out;
    }
}

// A retry builds the level again in the same process; nothing left over from the
// first attempt may change the second. Runs in a child: the game is one per process.
TEST(LevelSimulation, ARetryPlaysExactlyLikeTheFirstAttempt) {
    std::string level = Read(std::string(LUMORA_TEST_DIR) + "/../resources/GameLevels/Level 12.json");
    std::string script = Read(std::string(LUMORA_TEST_DIR) + "/taps/Level 12.taps");
    std::string error;
    auto taps = TapScript::Parse(script, error);
    ASSERT_TRUE(taps) << error;
    std::string dataDir = (std::filesystem::temp_directory_path() / "lumora-solver-retry-XXXXXX").string();
    ASSERT_TRUE(mkdtemp(dataDir.data()));

    std::fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        std::string why;
        auto sim = LevelSim::Start(level, "Level 12", dataDir, why);
        if (!sim) {
            std::fprintf(stderr, "%s\n", why.c_str());
            _exit(3);
        }
        auto play = [&] {
            // Every frame's ball position goes into the trace.
            std::string trace;
            size_t next = 0;
            while (sim->Frame() < 60 * 20 && sim->Phase() != RunPhase::Won && sim->Phase() != RunPhase::Failed) {
                bool tap = next < taps->taps.size() && taps->taps[next].frame == sim->Frame();
                sim->Step(tap, tap && taps->taps[next].right);
                if (tap) ++next;
                auto s = sim->State();
                trace += std::to_string(s.ball.x) + "," + std::to_string(s.ball.y) + ";";
            }
            auto r = sim->Result(); // its seconds count from the start of the process
            return trace + r.result + " " + std::to_string(r.jumps) + " " + std::to_string(r.stars) + " " +
                   std::to_string(r.points) + " " + std::to_string(r.frames);
        };
        std::string first = play();
        if (!sim->Restart(why)) {
            std::fprintf(stderr, "%s\n", why.c_str());
            _exit(3);
        }
        std::string second = play();
        if (first.find(";won ") == std::string::npos) {
            std::fprintf(stderr, "the script did not win: %s\n", first.substr(first.rfind(';') + 1).c_str());
            _exit(4);
        }
        if (first != second) {
            size_t at = 0;
            while (at < first.size() && at < second.size() && first[at] == second[at]) ++at;
            std::fprintf(stderr, "first difference after %zu frames:\n  %s\n  %s\n",
                         static_cast<size_t>(std::count(first.begin(), first.begin() + at, ';')),
                         first.substr(at > 40 ? at - 40 : 0, 120).c_str(), second.substr(at > 40 ? at - 40 : 0, 120).c_str());
            _exit(5);
        }
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    std::filesystem::remove_all(dataDir);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "3: no level, 4: the script did not win, 5: the retry played differently";
}

TEST(Search, WinsALevelWhoseOnlyWayUpIsABouncyBlock) {
    // The ledge is out of reach of two jumps from the trampoline's top; only
    // its launch gets the ball there. The ball never rides the trampoline, so
    // the search must take its states from the landing itself.
    const std::string text = Read(Fixture("bouncy.json"));
    auto r = Search(text, "bouncy", Quick());
    ASSERT_TRUE(r.ok) << r.error;
    ASSERT_TRUE(r.found);
    EXPECT_NE(r.resultLine.find("\"result\":\"won\""), std::string::npos) << r.resultLine;
    // Launched twice or more on the way, the ball jumps once or twice: the
    // launches are not counted.
    EXPECT_LE(r.jumps, 2) << r.resultLine;

    // The same level with a plain block in its place cannot be won at all.
    auto plain = nlohmann::json::parse(text);
    plain["blockData"][0].erase("bounceSpeed");
    auto without = Search(plain.dump(), "bouncy-plain", Quick());
    ASSERT_TRUE(without.ok) << without.error;
    EXPECT_FALSE(without.found);
    EXPECT_TRUE(without.exhaustive);
}

TEST(Search, PlaysAroundABlackHoleThatSweepsTheStartBlock) {
    // The ball lands on the start block as the hole comes round and puts it
    // out: it must be lit again before the far block. Without the hole one
    // jump wins.
    const std::string text = Read(Fixture("black_hole.json"));
    auto r = Search(text, "black_hole", Quick());
    ASSERT_TRUE(r.ok) << r.error;
    ASSERT_TRUE(r.found);
    EXPECT_TRUE(r.exhaustive);
    EXPECT_EQ(r.jumps, 2) << r.resultLine;

    auto plain = nlohmann::json::parse(text);
    plain.erase("blackHoleData");
    auto without = Search(plain.dump(), "black_hole-plain", Quick());
    ASSERT_TRUE(without.ok) << without.error;
    ASSERT_TRUE(without.found);
    EXPECT_EQ(without.jumps, 1) << without.resultLine;
}
