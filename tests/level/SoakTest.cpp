// Random taps over every shipped level (the test command runs this under
// AddressSanitizer and UndefinedBehaviorSanitizer too), and memory that stays
// flat over a thousand level loads in one process.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "support/PlaySupport.h"
#include "support/RobustnessSupport.h"
#include "engine/io/Files.h"
#include "game/flow/GameManager.h"
#include "game/level/GameLevelAssets.h"

namespace Lumora::RobustnessTests {
namespace {

// A script of random taps: 1 to 30 of them, 5 to 90 frames apart, either side.
std::string RandomTaps(std::mt19937& rng) {
    std::uniform_int_distribution<int> count(1, 30), gap(5, 90), side(0, 1);
    std::string text;
    // Frame numbers rise strictly, since each gap is at least 5. A first frame of 12 and gaps of
    // 40 and 7 give taps at 12, 52 and 59.
    long long frame = std::uniform_int_distribution<int>(0, 30)(rng);
    for (int i = count(rng); i > 0; --i, frame += gap(rng)) text += std::to_string(frame) + (side(rng) ? " R\n" : " L\n");
    return text;
}

TEST(Soak, RandomTapsOverEveryShippedLevelEndCleanly) {
    // LUMORA_SOAK_RUNS sets the runs per level for a long soak.
    const int runs = RunsFromEnv("LUMORA_SOAK_RUNS", kSanitized ? 2 : 5);
    int played = 0;
    for (const auto& entry : std::filesystem::directory_iterator(ShippedLevelsDir())) {
        auto text = Engine::Files::ReadFile(entry.path());
        ASSERT_TRUE(text);
        // Seeding from the file name ties a level's taps to that name, not to the order the
        // directory is walked in. The generator outlives the inner loop, so each run of a level
        // continues the sequence with new taps.
        std::mt19937 rng(static_cast<unsigned>(std::hash<std::string>{}(entry.path().filename().string())));
        for (int r = 0; r < runs; ++r) {
            std::string taps = RandomTaps(rng);
            SCOPED_TRACE(entry.path().filename().string() + " with taps:\n" + taps);
            Outcome o = Play(*text, taps, 30);
            EXPECT_NE(o.result.blocks, 0) << "the level was built";
            EXPECT_TRUE(o.result.result == "won" || o.result.result == "failed" || o.result.result == "unfinished");
            ++played;
        }
    }
    // An empty or short directory would otherwise pass with nothing played.
    EXPECT_GE(played, 12 * runs);
}

// Resident memory of this process, in kilobytes.
long ResidentKb() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    // The second field of statm counts resident pages, so 4096-byte pages give 4 KB each.
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

TEST(Soak, MemoryStaysFlatOverAThousandLevelLoads) {
    if (kSanitized) GTEST_SKIP() << "the sanitizers hold freed memory in quarantine; measured in the plain build";
    Testing::TempGameData data("memory");
    constexpr int kLoads = 1000, kFramesPerLoad = 3;
    // Loads fall on frames 1, 4, 7 and so on, the thousandth on 1 + 999 * 3 = 2998, which the 3002
    // frames asked for here cover.
    Engine::App app(SmallHeadless(kLoads * kFramesPerLoad + 2));
    std::string error;
    ASSERT_TRUE(OpenGameScene(app, error)) << error;
    auto* gm = Data::GameManager::Instance();
    auto* assets = Data::GameLevelAssets::Instance();
    ASSERT_TRUE(gm && assets && assets->LevelCount() >= 12);
    int loads = 0;
    long afterWarmUp = 0, atEnd = 0;
    app.SetBeforeTick([&](long long frame) {
        // The two frames between loads let the new level tick before it is torn down.
        if (frame % kFramesPerLoad != 1 || loads >= kLoads) return;
        gm->CleanupScene();
        gm->StartLevel(loads % assets->LevelCount(), false);
        ++loads;
        // The baseline waits for 100 loads so that one-time allocations and caches filled early
        // don't count as growth.
        if (loads == 100) afterWarmUp = ResidentKb();
        if (loads == kLoads) atEnd = ResidentKb();
    });
    app.Run();
    // Without all the loads atEnd would still be 0, and the growth check below would pass on a
    // meaningless difference.
    ASSERT_EQ(loads, kLoads);
    RecordProperty("rss_kb_after_100_loads", std::to_string(afterWarmUp));
    RecordProperty("rss_kb_after_1000_loads", std::to_string(atEnd));
    std::printf("resident memory: %ld KB after 100 level loads, %ld KB after %d\n", afterWarmUp, atEnd, kLoads);
    // Spread over 900 loads, the limit is about 4.5 KB a load.
    EXPECT_LT(atEnd - afterWarmUp, 4096) << "900 more loads may not keep more than 4 MB";
}

} // namespace
} // namespace Lumora::RobustnessTests
