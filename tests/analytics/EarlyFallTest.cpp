// An attempt that fails before the ball's first landing is reported like any
// other, with the ball's start as its last position, so an analytics log has
// an end for every attempt that was not cut off by closing the game.
#include <gtest/gtest.h>

#include "RecordingSink.h"
#include "game/flow/AnalyticsHooks.h"
#include "support/PlaySupport.h"

namespace Lumora {
namespace {

using Analytics::AnalyticsValue;

TEST(EarlyFall, AFallBeforeTheFirstLandingIsReportedFromTheStart) {
    // The ball starts over nothing: the only block is far to the right.
    const char* level = R"({"player": {"x": -3, "y": 4},
        "blockData": [{"position": {"x": 40, "y": 0}, "boxSize": {"x": 4, "y": 1}, "isKinematic": true}]})";
    AnalyticsHooks::Install(false);
    Testing::Recording rec;
    auto outcome = RobustnessTests::Play(level, "20 R\n", 6);
    Analytics::SendDeltaEvent::contextSource = nullptr;
    EXPECT_EQ(outcome.result.result, "failed");
    int failed = 0;
    for (const auto& e : rec.events) {
        if (e.name != "missionFailed") continue;
        ++failed;
        EXPECT_EQ(*e.payload.Find("failType"), AnalyticsValue(std::string("falling")));
        EXPECT_EQ(*e.payload.Find("lastBlockBeforeFail"), AnalyticsValue(std::string("-3,4")))
            << "the ball's start stands for the block it never reached";
    }
    EXPECT_EQ(failed, 1) << "the attempt has its end in the log";
}

} // namespace
} // namespace Lumora
