#include <gtest/gtest.h>

#include "game/flow/TapScript.h"

using Lumora::Tap;
using Lumora::TapScript;

TEST(TapScriptTest, ParsesFramesSidesAndSkipsComments) {
    std::string err;
    auto s = TapScript::Parse("# warm up\n\n30 R\n  10 L\r\n30 R\n45\tl\n", err);
    ASSERT_TRUE(s) << err;
    std::vector<Tap> want = {{10, false}, {30, true}, {30, true}, {45, false}};
    EXPECT_EQ(s->taps, want);
    EXPECT_EQ(s->At(30).size(), 1u); // the same tap twice in a frame is one tap
    EXPECT_TRUE(s->At(31).empty());
}

TEST(TapScriptTest, MalformedLinesAreReportedWithTheirNumber) {
    struct Case {
        const char* text;
        const char* mention;
    } cases[] = {{"10 X\n", "line 1"}, {"# ok\nabc L\n", "line 2"}, {"-5 L\n", "line 1"}, {"12\n", "L or R"}};
    for (auto& c : cases) {
        std::string err;
        EXPECT_FALSE(TapScript::Parse(c.text, err)) << c.text;
        EXPECT_NE(err.find(c.mention), std::string::npos) << err;
    }
}
