// The editor's Check: a background proof of a level record through the game's
// own program in check mode. A win comes back with a script that wins, a level
// that cannot be won names the block never lit, a cancel leaves no process and no
// file behind, and a record the game would refuse never starts a search.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/io/Files.h"
#include "game/editor/LevelCheck.h"
#include "game/flow/TapScript.h"
#include "support/TempGameData.h"

namespace Lumora::Game {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

BlockData Box(float x, float y, float w) {
    BlockData b;
    b.position = {x, y};
    b.boxSize = {w, 1};
    return b;
}

// Three steps up to the right: won in a few jumps.
GameLevelData Steps() {
    GameLevelData level;
    level.uid = "check-steps";
    level.player = {0, 3};
    level.blockData = {Box(0, 0, 4), Box(7, 2, 3), Box(13, 4, 3)};
    return level;
}

// The second block floats far out of reach.
GameLevelData OutOfReach() {
    GameLevelData level;
    level.uid = "check-out-of-reach";
    level.player = {0, 3};
    level.blockData = {Box(0, 0, 4), Box(0, 40, 3)};
    return level;
}

// Many moving blocks: a search that takes a long while.
GameLevelData Busy() {
    GameLevelData level;
    level.uid = "check-busy";
    level.player = {0, 3};
    for (int i = 0; i < 12; ++i) {
        BlockData b = Box(6.f * (i % 4), 4.f * (i / 4), 2);
        b.useMove = i > 0;
        b.direction = {i % 2 ? 1.5f + 0.25f * (i % 3) : -1.5f, 0};
        level.blockData.push_back(b);
    }
    level.blockData.push_back(Box(40, 40, 2)); // never reached: no early win ends it
    return level;
}

CheckOptions Options(double seconds = 30) {
    CheckOptions o;
    o.program = LUMORA_GAME_BIN;
    o.maxSeconds = seconds;
    o.workers = 2;
    return o;
}

// Polls as the editor would, a frame at a time, up to `limit`.
LevelChecker::Status Wait(LevelChecker& check, std::chrono::seconds limit = 90s) {
    auto end = std::chrono::steady_clock::now() + limit;
    while (check.Poll() == LevelChecker::Status::Running && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(16ms);
    return check.Poll();
}

// Processes still running a check on a file of this data folder.
int ChecksRunningIn(const fs::path& dataDir) {
    int n = 0;
    std::error_code ec;
    for (auto& e : fs::directory_iterator("/proc", ec)) {
        std::string cmd;
        // A process that ends while its command line is read makes the stream
        // throw (ESRCH): it is not running a check any more.
        try {
            std::ifstream in(e.path() / "cmdline", std::ios::binary);
            cmd.assign(std::istreambuf_iterator<char>(in), {});
        } catch (const std::ios_base::failure&) {
            continue;
        }
        if (cmd.find("--check-level") != std::string::npos && cmd.find(dataDir.string()) != std::string::npos) ++n;
    }
    return n;
}

int CheckFilesIn(const fs::path& dataDir) {
    int n = 0;
    for (auto& e : fs::directory_iterator(dataDir)) n += e.path().filename().string().rfind("level-check-", 0) == 0;
    return n;
}

// Processes may take a moment to go once their parent is killed.
bool Gone(const fs::path& dataDir) {
    for (int i = 0; i < 200 && ChecksRunningIn(dataDir) > 0; ++i) std::this_thread::sleep_for(10ms);
    return ChecksRunningIn(dataDir) == 0;
}

TEST(LevelCheck, WinsASmallLevelWithAScriptThatWins) {
    Testing::TempGameData data("check-win");
    LevelChecker check(Options());
    ASSERT_TRUE(check.Start(Steps()));
    EXPECT_EQ(check.Poll(), LevelChecker::Status::Running); // never blocks on the search
    ASSERT_EQ(Wait(check), LevelChecker::Status::Done);
    const CheckResult& r = check.Result();
    ASSERT_EQ(r.outcome, CheckResult::Outcome::Won) << r.message;
    EXPECT_TRUE(r.exhaustive);
    EXPECT_GE(r.bestJumps, 2);
    EXPECT_EQ(r.script.taps.size(), static_cast<size_t>(r.bestJumps) + 1); // the first tap only starts
    EXPECT_GT(r.states, 0);
    for (auto& f : r.findings) EXPECT_NE(f.kind, CheckFinding::Kind::NeverLit) << f.message;
    // The kept script reads back as the same taps.
    std::string error;
    auto script = TapScript::Parse(r.ScriptText(), error);
    ASSERT_TRUE(script) << error;
    EXPECT_EQ(script->taps, r.script.taps);
    EXPECT_EQ(CheckFilesIn(data.Dir()), 0);
    EXPECT_TRUE(Gone(data.Dir()));

    // Checked twice, the same answer.
    ASSERT_TRUE(check.Start(Steps()));
    ASSERT_EQ(Wait(check), LevelChecker::Status::Done);
    EXPECT_EQ(check.Result().script.taps, r.script.taps);
}

TEST(LevelCheck, AnUnwinnableLevelNamesTheBlockNeverLit) {
    Testing::TempGameData data("check-never-lit");
    LevelChecker check(Options());
    ASSERT_TRUE(check.Start(OutOfReach()));
    ASSERT_EQ(Wait(check), LevelChecker::Status::Done);
    const CheckResult& r = check.Result();
    ASSERT_EQ(r.outcome, CheckResult::Outcome::NotWon) << r.message;
    EXPECT_TRUE(r.exhaustive);
    EXPECT_FALSE(r.message.empty());
    std::vector<int> neverLit;
    for (auto& f : r.findings)
        if (f.kind == CheckFinding::Kind::NeverLit) {
            EXPECT_EQ(f.target, CheckFinding::Target::Block);
            neverLit.push_back(f.index);
        }
    EXPECT_EQ(neverLit, std::vector<int>{1});
}

TEST(LevelCheck, FindingsNameSpikesAndStarsByIndex) {
    Testing::TempGameData data("check-findings");
    GameLevelData level = Steps();
    level.blockData[1].topSpikes.useSpikes = true; // the ball lands on that side
    level.blockData[1].topSpikes.minRange = 0;
    level.blockData[1].topSpikes.maxRange = 1;
    level.starData = {{1, 3.5f}, {0, 60}};
    LevelChecker check(Options());
    ASSERT_TRUE(check.Start(level));
    ASSERT_EQ(Wait(check), LevelChecker::Status::Done);
    const CheckResult& r = check.Result();
    ASSERT_TRUE(r.Playable()) << r.message;
    auto has = [&](CheckFinding::Kind kind, CheckFinding::Target target, int index) {
        for (auto& f : r.findings)
            if (f.kind == kind && f.target == target && f.index == index) return true;
        return false;
    };
    EXPECT_TRUE(has(CheckFinding::Kind::LandingSpikes, CheckFinding::Target::Block, 1));
    EXPECT_TRUE(has(CheckFinding::Kind::UnreachableStar, CheckFinding::Target::Star, 1));
    EXPECT_FALSE(has(CheckFinding::Kind::UnreachableStar, CheckFinding::Target::Star, 0));
}

TEST(LevelCheck, CancelLeavesNoProcessAndNoFile) {
    Testing::TempGameData data("check-cancel");
    {
        LevelChecker check(Options(60));
        ASSERT_TRUE(check.Start(Busy()));
        // Until the search has started its workers.
        for (int i = 0; i < 500 && check.Progress().states == 0; ++i) {
            std::this_thread::sleep_for(10ms);
            ASSERT_EQ(check.Poll(), LevelChecker::Status::Running) << check.Result().message;
        }
        ASSERT_GT(check.Progress().states, 0);
        EXPECT_EQ(CheckFilesIn(data.Dir()), 1);
        EXPECT_GT(ChecksRunningIn(data.Dir()), 1); // the check and the search's processes
        auto began = std::chrono::steady_clock::now();
        check.Cancel();
        EXPECT_LT(std::chrono::steady_clock::now() - began, 2s);
        EXPECT_EQ(check.Poll(), LevelChecker::Status::Done);
        EXPECT_EQ(check.Result().outcome, CheckResult::Outcome::Cancelled);
        EXPECT_TRUE(Gone(data.Dir()));
        EXPECT_EQ(CheckFilesIn(data.Dir()), 0);

        // Closing the editor mid-check cancels it too.
        ASSERT_TRUE(check.Start(Busy()));
        std::this_thread::sleep_for(300ms);
    }
    EXPECT_TRUE(Gone(data.Dir()));
    EXPECT_EQ(CheckFilesIn(data.Dir()), 0);
}

TEST(LevelCheck, ARefusedRecordOrAMissingProgramStartsNoSearch) {
    Testing::TempGameData data("check-refused");
    GameLevelData level = Steps();
    level.blockData[2].boxSize = {1e9f, 1};
    LevelChecker check(Options());
    ASSERT_TRUE(check.Start(level));
    EXPECT_EQ(check.Poll(), LevelChecker::Status::Done); // answered at once
    const CheckResult& r = check.Result();
    EXPECT_EQ(r.outcome, CheckResult::Outcome::Unplayable);
    EXPECT_NE(r.message.find("blockData[2].boxSize"), std::string::npos) << r.message;
    ASSERT_FALSE(r.findings.empty());
    EXPECT_EQ(r.findings[0].target, CheckFinding::Target::Block);
    EXPECT_EQ(r.findings[0].index, 2);
    EXPECT_EQ(CheckFilesIn(data.Dir()), 0);

    CheckOptions missing = Options();
    missing.program = (data.Dir() / "no-such-program").string();
    LevelChecker none(missing);
    ASSERT_TRUE(none.Start(Steps()));
    ASSERT_EQ(Wait(none), LevelChecker::Status::Done);
    EXPECT_EQ(none.Result().outcome, CheckResult::Outcome::Failed);
    EXPECT_NE(none.Result().message.find("no-such-program"), std::string::npos) << none.Result().message;
    EXPECT_EQ(CheckFilesIn(data.Dir()), 0);
}

TEST(LevelCheck, PathsNameTheirElement) {
    struct Case {
        const char* path;
        CheckFinding::Target target;
        int index;
    } cases[] = {
        {"blockData[3].topSpikes", CheckFinding::Target::Block, 3},
        {"blockData[12]", CheckFinding::Target::Block, 12},
        {"wallData[0].size.x", CheckFinding::Target::Wall, 0},
        {"starData[2]", CheckFinding::Target::Star, 2},
        {"noReviveZonesData[1].positions", CheckFinding::Target::Zone, 1},
        {"player", CheckFinding::Target::Start, -1},
        {"player.x", CheckFinding::Target::Start, -1},
        {"blockData", CheckFinding::Target::Level, -1},
        {"blockData[x]", CheckFinding::Target::Level, -1},
        {"blockData[]", CheckFinding::Target::Level, -1},
        {"blockDataX[1]", CheckFinding::Target::Level, -1},
        {"", CheckFinding::Target::Level, -1},
    };
    for (const Case& c : cases) {
        CheckFinding f;
        f.path = c.path;
        SetTargetFromPath(f);
        EXPECT_EQ(f.target, c.target) << c.path;
        EXPECT_EQ(f.index, c.index) << c.path;
    }
}

TEST(LevelCheck, AResultRoundTripsThroughItsLine) {
    CheckResult r;
    r.outcome = CheckResult::Outcome::Won;
    r.bestJumps = 3;
    r.script.taps = {{10, true}, {52, false}, {90, true}, {131, true}};
    r.findings.push_back({CheckFinding::Kind::UnreachableStar, CheckFinding::Target::Star, 2, "starData[2]", "never"});
    auto back = CheckResult::FromJson(r.ToJson());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->outcome, r.outcome);
    EXPECT_EQ(back->script.taps, r.script.taps);
    EXPECT_EQ(back->findings, r.findings);
    std::string why;
    EXPECT_FALSE(CheckResult::FromJson("{\"script\":\"10 X\"}", &why));
    EXPECT_FALSE(why.empty());
}

} // namespace
} // namespace Lumora::Game
