// The analytics payloads from a known game state: every key and value of the
// mission events, the start types, booster flags, the lit share, the stored
// mission start time, interface interactions and the level-list end.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "RecordingSink.h"
#include "engine/io/Prefs.h"
#include "game/analytics/SendDeltaEvent.h"
#include "support/TempGameData.h"

namespace Lumora {
namespace {

using Analytics::AnalyticsPayload;
using Analytics::AnalyticsValue;
using Analytics::MissionContext;
using Analytics::SendDeltaEvent;
using Testing::Recording;
using Entries = std::vector<AnalyticsPayload::Entry>;

// Going through std::string makes the expected value hold text, whatever a bare character pointer
// would convert to.
AnalyticsValue S(const char* s) { return std::string(s); }

// Level 4 in play, 1 of 3 blocks lit, level 6 unlocked, 7 stars in all.
MissionContext Fourth() {
    // Both indexes count from zero and are reported one higher: 3 becomes missionID "4" and 5
    // becomes userLevel 6. One lit block of three gives litPercent 33, and the engine time of 40
    // is what a start stores as missionStartTime.
    MissionContext c;
    c.currentLevelIndex = 3;
    c.litBlockCount = 1;
    c.blockCount = 3;
    c.showControlsTutorial = true;
    c.skinName = "ember";
    c.unlockedLevelIdx = 5;
    c.totalStars = 7;
    c.starsCollectedInLevel = 2;
    c.jumpCount = 5;
    c.engineTime = 40;
    return c;
}

// Each test edits context and then calls a send, which pulls the state through contextSource and
// leaves its event in rec. Recording installs its sink when it is constructed, so it is in place
// before SetUp runs, and its destructor removes it after TearDown.
class PayloadTest : public ::testing::Test {
protected:
    Testing::TempGameData data{"analytics"};
    Recording rec;
    MissionContext context = Fourth();
    void SetUp() override {
        // The lambda captures the fixture and copies context at each call, so a field changed
        // between two sends shows up in the second one.
        SendDeltaEvent::contextSource = [this] { return context; };
    }
    // The lambda holds a pointer to this fixture, so it has to go before the fixture does; a later
    // send would otherwise read a destroyed object.
    void TearDown() override { SendDeltaEvent::contextSource = nullptr; }
    // Also checks that exactly one event was recorded, so it has to be called before a test sends
    // its second. The reference points into rec.events and may dangle once another event is added.
    const AnalyticsPayload& Only(const char* name) {
        EXPECT_EQ(rec.events.size(), 1u);
        EXPECT_EQ(rec.events.back().name, name);
        return rec.events.back().payload;
    }
};

TEST_F(PayloadTest, MissionStartedCarriesEveryKeyInOrder) {
    SendDeltaEvent::MissionStarted();
    // Entries are compared position by position, so moving a key fails the test as surely as a
    // wrong value. The kind of value counts too: booster flags and mission ids are text, while
    // isTutorial is a bool and userLevel a number.
    const Entries want = {
        {"isTutorial", false},      {"boosterA_Metal", S("0")}, {"boosterB_Shoes", S("0")},
        {"boosterC_Aura", S("0")},  {"missionID", S("4")},      {"missionName", S("4")},
        {"jumpButtonsShown", true}, {"litPercent", 33},         {"skinName", S("ember")},
        {"userLevel", 6},           {"userXP", 7},              {"missionStartedType", S("new")},
        {"starsCollected", 2},
    };
    EXPECT_EQ(Only("missionStarted").Entries(), want);
    EXPECT_FLOAT_EQ(Engine::Prefs::GetFloat("missionStartTime"), 40);
}

// The two flags give four combinations, and the last one settles the priority: with both set, the
// type is "revive" and the replay flag has no say.
TEST_F(PayloadTest, StartTypeIsReviveThenReplayThenNew) {
    struct Case {
        bool revive, replay;
        const char* want;
    };
    for (Case c : {Case{false, false, "new"}, Case{false, true, "replay"}, Case{true, false, "revive"},
                   Case{true, true, "revive"}}) {
        context.hasUsedRevive = c.revive;
        context.isReplay = c.replay;
        SendDeltaEvent::MissionStarted();
        // Events pile up over the loop, so each round reads the newest one.
        const AnalyticsValue* v = rec.events.back().payload.Find("missionStartedType");
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(*v, S(c.want)) << c.revive << c.replay;
    }
}

TEST_F(PayloadTest, AReviveKeepsTheAttemptsStartTime) {
    SendDeltaEvent::MissionStarted();
    context.engineTime = 55;
    context.hasUsedRevive = true;
    // The clock now reads 55, but hasUsedRevive is set, so the stored 40 has to survive this
    // start.
    SendDeltaEvent::MissionStarted();
    EXPECT_FLOAT_EQ(Engine::Prefs::GetFloat("missionStartTime"), 40);
    // A fresh attempt takes the new time.
    context.hasUsedRevive = false;
    // With the flag cleared, the same clock reading of 55 does replace the stored 40.
    SendDeltaEvent::MissionStarted();
    EXPECT_FLOAT_EQ(Engine::Prefs::GetFloat("missionStartTime"), 55);
}

// A start reads chosenBoosters and an end reads activeBoosters. The two lists are filled
// differently here, so a send that read the wrong one would show the wrong flags.
TEST_F(PayloadTest, BoosterFlagsFollowTheirListsAndAMissingListReadsZero) {
    context.chosenBoosters = std::vector<BoosterType>{BoosterType::MetalBoots, BoosterType::MagicHat};
    context.activeBoosters = std::vector<BoosterType>{BoosterType::SpringShoes};
    SendDeltaEvent::MissionStarted();   // the chosen list
    SendDeltaEvent::MissionCompleted(); // the ball's list
    // An optional without a value is the missing list, which is not the same as an empty one. The
    // chosen list is still filled at this point.
    context.activeBoosters.reset();
    SendDeltaEvent::MissionCompleted();
    // The index follows the order of the sends above: 0 is the start, 1 the first completion, 2
    // the completion after the reset. All three keys must be in the payload, since the results of
    // Find are dereferenced directly.
    auto flags = [&](size_t i) {
        auto& p = rec.events[i].payload;
        return std::vector<AnalyticsValue>{*p.Find("boosterA_Metal"), *p.Find("boosterB_Shoes"),
                                           *p.Find("boosterC_Aura")};
    };
    // MetalBoots sets the first flag and MagicHat the third, which is the one keyed boosterC_Aura.
    EXPECT_EQ(flags(0), (std::vector<AnalyticsValue>{S("1"), S("0"), S("1")}));
    EXPECT_EQ(flags(1), (std::vector<AnalyticsValue>{S("0"), S("1"), S("0")}));
    // All zeros although chosenBoosters still has two entries: an end does not fall back on the
    // chosen list.
    EXPECT_EQ(flags(2), (std::vector<AnalyticsValue>{S("0"), S("0"), S("0")}));
}

TEST_F(PayloadTest, MissionEndsAddPlayTimeJumpsAndForAFailureWhereAndWhy) {
    SendDeltaEvent::MissionStarted(); // starts at 40
    // 52.4 less the stored start of 40 is 12.4, reported as the whole number 12. Two lit blocks of
    // three make litPercent 66.
    context.engineTime = 52.4;
    context.litBlockCount = 2;
    SendDeltaEvent::MissionFailed("falling", {3.5f, -2.0000001f});
    const Entries want = {
        {"isTutorial", false},       {"boosterA_Metal", S("0")}, {"boosterB_Shoes", S("0")},
        {"boosterC_Aura", S("0")},   {"missionID", S("4")},      {"missionName", S("4")},
        {"jumpButtonsShown", true},  {"litPercent", 66},         {"skinName", S("ember")},
        {"userLevel", 6},            {"userXP", 7},              {"missionStartedType", S("new")},
        {"starsCollected", 2},       {"missionPlayTime", 12},    {"jumpCount", 5},
        {"failType", S("falling")},  {"lastBlockBeforeFail", S("3.5,-2")},
    };
    ASSERT_EQ(rec.events.size(), 2u);
    EXPECT_EQ(rec.events[1].name, "missionFailed");
    EXPECT_EQ(rec.events[1].payload.Entries(), want);

    // The clock stays at 52.4 and neither end clears the stored start, so both report 12 again. A
    // failure has 17 entries; these have 15, lacking failType and lastBlockBeforeFail.
    for (auto send : {&SendDeltaEvent::MissionCompleted, &SendDeltaEvent::MissionAbandoned}) {
        send();
        auto& p = rec.events.back().payload;
        EXPECT_EQ(p.Size(), want.size() - 2) << rec.events.back().name;
        EXPECT_FALSE(p.Has("failType"));
        EXPECT_EQ(*p.Find("missionPlayTime"), AnalyticsValue(12));
    }
    EXPECT_EQ(rec.Names(), (std::vector<std::string>{"missionStarted", "missionFailed", "missionCompleted",
                                                     "missionAbandoned"}));
}

TEST_F(PayloadTest, NoPlayTimeWithoutAStartOfThisRun) {
    SendDeltaEvent::MissionCompleted(); // nothing stored yet
    EXPECT_FALSE(rec.events.back().payload.Has("missionPlayTime"));
    // A start stored by an earlier run lies ahead of this run's clock.
    SendDeltaEvent::MissionStartTime(900);
    // The clock still reads 40, so a start at 900 would give a play time of -860; the key is left
    // out instead of carrying a negative number.
    SendDeltaEvent::MissionCompleted();
    EXPECT_FALSE(rec.events.back().payload.Has("missionPlayTime"));
}

TEST_F(PayloadTest, LitPercentTruncatesAndAnEmptyLevelIsZero) {
    struct Case {
        int lit, blocks, want;
    };
    // Two of three is 66.7 and gives 66, where rounding would give 67; one of seven is 14.3 and
    // gives 14. The last case has no blocks at all and must give 0 without dividing by zero.
    for (Case c : {Case{3, 3, 100}, Case{1, 3, 33}, Case{2, 3, 66}, Case{0, 5, 0}, Case{1, 7, 14}, Case{0, 0, 0}}) {
        context.litBlockCount = c.lit;
        context.blockCount = c.blocks;
        EXPECT_EQ(SendDeltaEvent::LitPercent(), c.want) << c.lit << " of " << c.blocks;
    }
}

TEST_F(PayloadTest, InterfaceInteractionsSendNotificationOnlyWhenNotNegative) {
    // Zero is a real notification value and is sent; only the -1 further down leaves the key out,
    // which brings the payload from seven entries to six.
    SendDeltaEvent::uiInteraction("impression", "screen", "skins_selection", "skins_selection_screen", 0);
    const Entries want = {{"userLevel", 6},
                          {"userXP", 7},
                          {"UIAction", S("impression")},
                          {"UIType", S("screen")},
                          {"UILocation", S("skins_selection")},
                          {"UIName", S("skins_selection_screen")},
                          {"notification", 0}};
    EXPECT_EQ(Only("uiInteraction").Entries(), want);
    SendDeltaEvent::uiInteraction("click", "button", "skins_selection", "skin_button_2_locked", -1);
    EXPECT_FALSE(rec.events.back().payload.Has("notification"));
    EXPECT_EQ(rec.events.back().payload.Size(), want.size() - 1);
}

TEST_F(PayloadTest, EndOfContentAndSkinUnlocks) {
    // The index counts from zero, so 11 is reported as mission "12".
    context.currentLevelIndex = 11;
    SendDeltaEvent::EndOfContent();
    EXPECT_EQ(Only("endOfContent").Entries(), (Entries{{"endOfContent", S("1")}, {"missionID", S("12")}}));
    SendDeltaEvent::UnlockConditionUpdated("comet");
    EXPECT_EQ(rec.events.back().payload.Entries(), (Entries{{"rewardUnlocked", S("comet")}}));
}

TEST_F(PayloadTest, AFailingContextIsLoggedAndPlayGoesOn) {
    // The return type is spelled out because a lambda that only throws would otherwise be deduced
    // to return void and would not fit contextSource.
    SendDeltaEvent::contextSource = []() -> MissionContext { throw std::runtime_error("no level"); };
    Engine::LogCapture log;
    // Lambdas without captures turn into plain function pointers, which gives all four sends one
    // signature even though MissionFailed takes arguments. The name beside each is the prefix
    // expected in its log line; one capture serves the whole loop, so the prefix tells the
    // failures apart.
    const std::vector<std::pair<std::string, void (*)()>> sends = {
        {"MissionStarted", [] { SendDeltaEvent::MissionStarted(); }},
        {"MissionCompleted", [] { SendDeltaEvent::MissionCompleted(); }},
        {"MissionFailed", [] { SendDeltaEvent::MissionFailed("Spikes", {}); }},
        {"MissionAbandoned", [] { SendDeltaEvent::MissionAbandoned(); }},
    };
    for (const auto& [name, send] : sends) {
        EXPECT_NO_THROW(send()) << name;
        EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, name + ": no level")) << name;
    }
    // The context is fetched before anything is delivered, so a failure there drops the whole
    // event and no half-filled payload reaches the sink.
    EXPECT_TRUE(rec.events.empty());
}

TEST(AnalyticsPayload, SettingAKeyAgainReplacesItInPlace) {
    AnalyticsPayload p;
    // The key "a" keeps its first place although it was set last, and its value changes from a
    // number to a bool.
    p.Set("a", 1).Set("b", "x").Set("a", true);
    EXPECT_EQ(p.Entries(), (Entries{{"a", true}, {"b", S("x")}}));
    EXPECT_EQ(p.ToJson(), R"({"a":true,"b":"x"})");
    // Bytes that are not UTF-8 are replaced, not thrown about.
    p.Set("c", std::string("\xff"));
    EXPECT_NO_THROW(p.ToJson());
}

} // namespace
} // namespace Lumora
