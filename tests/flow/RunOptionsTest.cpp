// Command-line bounds: sizes, seconds and frame counts a run cannot honour are
// refused before anything starts.
#include <gtest/gtest.h>

#include <limits>

#include "game/flow/RunOptions.h"

namespace Lumora {
namespace {

TEST(RunOptions, ScreenSizesWithinTheirBoundsOnly) {
    // w and h matter only in accepted rows. Side and area are both limited: 8192x2048 has 16777216
    // pixels, the same as 4096x4096, and passes, while 8192x8192 has four times as many and is
    // refused.
    struct Case {
        const char* text;
        bool ok;
        int w = 0, h = 0;
    } cases[] = {
        {"1080x1920", true, 1080, 1920}, {"16x16", true, 16, 16},  {"4096x4096", true, 4096, 4096},
        {"8192x2048", true, 8192, 2048}, {"8192x8192", false},     {"30000x30000", false},
        {"15x100", false},               {"0x0", false},           {"-1080x1920", false},
        {"1080 x 1920", false},          {"1080x", false},         {"x1920", false},
        {"1080x1920x3", false},          {"99999999999x2", false}, {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // No accepted size can be -1, so finding it again shows that the outputs were not written.
        int w = -1, h = -1;
        std::string why;
        EXPECT_EQ(ParseScreenSize(c.text, w, h, why), c.ok) << why;
        if (c.ok) {
            EXPECT_EQ(w, c.w);
            EXPECT_EQ(h, c.h);
        } else {
            EXPECT_EQ(w, -1) << "a refused size leaves the outputs alone";
            EXPECT_NE(why.find("--size"), std::string::npos);
        }
    }
}

TEST(RunOptions, TimeAndFrameLimitsMustBeFiniteAndBounded) {
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double inf = std::numeric_limits<double>::infinity();
    // Limits are inclusive: 86400 seconds is one day, and 5184000 is that day at 60 frames a
    // second. A value of -1 passes in each field while -0.5 and -2 do not, so -1 is the one
    // negative allowed.
    struct Case {
        double seconds;
        long long frames, frame;
        const char* refusedBy; // nullptr: accepted
    } cases[] = {
        {-1, -1, -1, nullptr},        {0, 0, 0, nullptr},          {86400, 5184000, 5184000, nullptr},
        {nan, -1, -1, "--seconds"},   {inf, -1, -1, "--seconds"},  {-inf, -1, -1, "--seconds"},
        {1e300, -1, -1, "--seconds"}, {-0.5, -1, -1, "--seconds"}, {86401, -1, -1, "--seconds"},
        {5, -2, -1, "--frames"},      {5, 5184001, -1, "--frames"}, {5, 10, 99999999999, "--frame "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.seconds) + " " + std::to_string(c.frames) + " " + std::to_string(c.frame));
        Engine::AppConfig cfg;
        cfg.seconds = c.seconds;
        cfg.frames = c.frames;
        cfg.screenshotFrame = c.frame;
        std::string why;
        EXPECT_EQ(CheckRunLimits(cfg, why), c.refusedBy == nullptr);
        if (c.refusedBy) {
            // rfind from position 0 tests for a prefix, so the message must begin with the option
            // at fault. The space in "--frame " keeps it from matching "--frames".
            EXPECT_EQ(why.rfind(c.refusedBy, 0), 0u) << why;
        }
    }
}

} // namespace
} // namespace Lumora
