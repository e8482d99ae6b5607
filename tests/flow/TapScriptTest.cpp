/*
 * Pins the text formats read by the two script parsers. Both take a whole script and an error
 * string, and give a result that tests false when a line is bad, with the reason left in that
 * string. Good scripts are checked through the parsed list, sorted by frame, and through At, which
 * picks the entries of one frame. Bad scripts are checked by a fragment of the message only, so
 * the wording around it is free to change.
 */
#include <gtest/gtest.h>

#include "game/flow/TapScript.h"

using Lumora::Tap;
using Lumora::TapScript;

TEST(TapScriptTest, ParsesFramesSidesAndSkipsComments) {
    std::string err;
    // One literal covers a comment, a blank line, leading spaces, a CRLF ending, a tab as
    // separator and a lower-case side letter.
    auto s = TapScript::Parse("# warm up\n\n30 R\n  10 L\r\n30 R\n45\tl\n", err);
    ASSERT_TRUE(s) << err;
    // Frame 10 is written after frame 30 but comes first. The repeated 30 R stays in the list
    // twice; only At folds it into one.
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

using Lumora::ScriptAction;
using Lumora::UIScript;

TEST(UIScriptTest, ParsesEveryCommandInFrameOrder) {
    std::string err;
    // The frame 5 tap is written after the frame 20 press, so sorting must swap them. "escape" and
    // ".JSON" show that key names and file endings are matched without regard to case.
    auto s = UIScript::Parse("# flow\n20 press Play Button\n5 R\n30 click 0.25 1\n30 key escape\n"
                             "40 shot out/menu.png\n41 dump state.JSON\n42 drag 0.5 0.8 0.5 0.2\n43 open Rate Us\n"
                             "44 type  Spiral  stairs\n45 await Copy Link\n",
                             err);
    ASSERT_TRUE(s) << err;
    ASSERT_EQ(s->actions.size(), 10u);
    EXPECT_EQ(s->actions[0].kind, ScriptAction::Kind::Tap);
    EXPECT_TRUE(s->actions[0].right);
    EXPECT_EQ(s->actions[1].kind, ScriptAction::Kind::Press);
    EXPECT_EQ(s->actions[1].arg, "Play Button"); // names may hold spaces
    EXPECT_EQ(s->actions[1].line, 2);
    EXPECT_FLOAT_EQ(s->actions[2].x, 0.25f);
    EXPECT_FLOAT_EQ(s->actions[2].y, 1.f);
    EXPECT_EQ(s->actions[3].arg, "escape");
    // Different actions in one frame are both kept, the click before the key as written.
    EXPECT_EQ(s->At(30).size(), 2u);
    EXPECT_EQ(s->actions[5].kind, ScriptAction::Kind::Dump);
    EXPECT_EQ(s->actions[6].kind, ScriptAction::Kind::Drag);
    EXPECT_FLOAT_EQ(s->actions[6].y, 0.8f);
    EXPECT_FLOAT_EQ(s->actions[6].y2, 0.2f);
    EXPECT_EQ(s->actions[7].kind, ScriptAction::Kind::Open);
    EXPECT_EQ(s->actions[7].arg, "Rate Us");
    EXPECT_EQ(s->actions[8].kind, ScriptAction::Kind::Type);
    EXPECT_EQ(s->actions[8].arg, "Spiral  stairs"); // what is typed keeps its inner spaces
    EXPECT_EQ(s->actions[9].kind, ScriptAction::Kind::Await);
    EXPECT_EQ(s->actions[9].arg, "Copy Link");
    EXPECT_EQ(s->LastFrame(), 45);
}

TEST(UIScriptTest, BadLinesNameTheirLineAndWhatIsWrong) {
    struct Case {
        const char* text;
        const char* mention;
    } cases[] = {
        {"1 L\n2 jump\n", "line 2: unknown command 'jump'"},
        {"x press Play\n", "line 1: expected a frame number"},
        {"3 press\n", "line 1: press needs the name"},
        {"3 open\n", "line 1: open needs the name of a panel or popup"},
        {"3 type\n", "line 1: type needs the text"},
        {"3 await\n", "line 1: await needs the name"},
        {"3 click 0.5\n", "fractions"},
        {"3 click 1.5 0.5\n", "fractions"},
        {"3 click 0.5 0.5 0.5\n", "fractions"},
        {"3 drag 0.5 0.5 0.5\n", "drag needs X1 Y1 X2 Y2"},
        {"3 drag 0.5 0.5 0.5 -0.1\n", "fractions"},
        {"3 key Tab\n", "Escape, Left, Right, Space, Return"},
        {"3 shot menu.jpg\n", "ending in .png"},
        {"3 dump\n", "ending in .json"},
        {"3\n", "expected L, R, press"},
        {"3 L extra\n", "unknown command"},
    };
    // Fractions run from 0 to 1, so 1.5 and -0.1 are refused, and a click with one or three
    // numbers fails like one out of range.
    for (auto& c : cases) {
        std::string err;
        EXPECT_FALSE(UIScript::Parse(c.text, err)) << c.text;
        EXPECT_NE(err.find(c.mention), std::string::npos) << c.text << " -> " << err;
    }
    // A tap file takes only taps.
    std::string err;
    // UIScript accepts a press line, so this refusal comes from TapScript's narrower format.
    EXPECT_FALSE(TapScript::Parse("4 press Play\n", err));
    EXPECT_NE(err.find("L or R"), std::string::npos);
}
