/*
 * Checks how a condition compares a statistic with its value, how it is read from JSON, and how
 * progress towards it is kept between updates. The fixture tests hand their conditions to the
 * manager through Use, set the statistics, and call UpdateConditions, which stores progress and
 * completion in Prefs under keys ending in the condition's id. Progress only rises and completion
 * stays, so the order of updates within a test matters. The jump test goes through the real
 * statistics and the prefs file instead, and must write the file and reload Prefs before it resets
 * the manager.
 */
#include "support/SkinsTestSupport.h"

#include <fstream>

#include "engine/io/Files.h"
#include "engine/io/Prefs.h"
#include "game/flow/ConditionStats.h"
#include "game/level/LevelEvents.h"
#include "game/shared/JsonFields.h"

namespace Lumora::SkinsTests {

using Engine::Prefs;

// The statistic stands on the left of the operator and the condition's value on the right: LT with
// value 3 is met by 2, because 2 < 3, and GT with value 3 is met by 4.
TEST(ConditionData, ComparesTheCheckValueByItsOperator) {
    struct Case {
        Op op;
        int value, check;
        bool met;
    } cases[] = {
        {Op::EQ, 3, 3, true},  {Op::EQ, 3, 4, false}, {Op::NE, 3, 4, true},  {Op::NE, 3, 3, false},
        {Op::LT, 3, 2, true},  {Op::LT, 3, 3, false}, {Op::LTE, 3, 3, true}, {Op::LTE, 3, 4, false},
        {Op::GT, 3, 4, true},  {Op::GT, 3, 3, false}, {Op::GTE, 3, 3, true}, {Op::GTE, 3, 2, false},
    };
    for (const Case& c : cases) {
        ConditionData d = Condition("c", "s", c.op, c.value);
        EXPECT_EQ(d.IsComplete(c.check), c.met) << "op " << static_cast<int>(c.op) << " value " << c.value
                                                << " check " << c.check;
    }
}

TEST(ConditionData, ReadsItsRecordAndGeneratesItsId) {
    // With autoGenrateId set and no id given, the id is built from statId and value: "stars" and
    // 10 give "stars_10". The operator is stored as its number, and 5 is GTE.
    auto c = Data::JsonFields::ParseRecord<ConditionData>(
        R"({"statId": "stars", "op": 5, "value": 10, "description": "cond.x", "autoGenrateId": true})");
    EXPECT_EQ(c.id, "stars_10");
    EXPECT_EQ(c.op, Op::GTE);
    try {
        // Operator 9 is past the last one, so reading has to throw. The error's path names the
        // field, which tells the author of a record where to look.
        Data::JsonFields::ParseRecord<ConditionData>(R"({"id": "x", "op": 9})");
        FAIL() << "an operator past GTE was read";
    } catch (const Data::JsonFields::ReadError& e) {
        EXPECT_EQ(e.Path(), "op");
    }
}

TEST_F(SkinsFixture, UpdateRaisesProgressAndCompletesMetConditions) {
    Use({Condition("won_3", "levels_won", Op::GTE, 3), Condition("stars_5", "stars", Op::GTE, 5),
         Condition("free", "nothing", Op::LTE, 0)},
        {});
    auto& m = ConditionsManager::Instance();
    // The other two statistics are left unset and count as 0, which is enough for "free" (at most
    // 0) but not for "stars_5".
    stats["levels_won"] = 2;

    // The progress of won_3 rises to 2 here, yet it is not in the returned list: a rise alone does
    // not report a condition.
    auto changed = m.UpdateConditions();
    // Only the one that 0 satisfies is met; progress towards the others is kept.
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_EQ(changed[0]->id, "free");
    EXPECT_TRUE(m.IsComplete("free"));
    EXPECT_EQ(ConditionsManager::GetConditionProgress(*m.Find("won_3")), std::make_pair(2, 3));
    EXPECT_EQ(ConditionsManager::GetConditionProgress(*m.Find("stars_5")), std::make_pair(0, 5));

    // Reaching 3 meets "at least 3", so both keys are written: the completed flag and the
    // progress.
    stats["levels_won"] = 3;
    changed = m.UpdateConditions();
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_EQ(changed[0]->id, "won_3");
    EXPECT_EQ(Prefs::GetInt("completed_condition_won_3"), 1);
    EXPECT_EQ(Prefs::GetInt("progress_condition_won_3"), 3);
    // Progress never goes back, and a completed condition stays completed.
    stats["levels_won"] = 0;
    EXPECT_TRUE(m.UpdateConditions().empty());
    EXPECT_TRUE(m.IsComplete("won_3"));
    EXPECT_EQ(ConditionsManager::GetConditionProgress(*m.Find("won_3")), std::make_pair(3, 3));
}

// The returned list is not a list of completions: a condition whose stored progress had to be
// reset is in it too, so callers must ask DidComplete.
TEST_F(SkinsFixture, NegativeStoredProgressIsReportedAndReset) {
    Use({Condition("jumps_9", "jumps", Op::GTE, 9)}, {});
    Prefs::SetInt("progress_condition_jumps_9", -4);
    auto changed = ConditionsManager::Instance().UpdateConditions();
    ASSERT_EQ(changed.size(), 1u);
    // The default of 99 tells a stored 0 from a key that was merely removed.
    EXPECT_EQ(Prefs::GetInt("progress_condition_jumps_9", 99), 0);
    EXPECT_FALSE(changed[0]->DidComplete());
}

// A jump count edited past the int range used to read as INT_MAX (the skin after
// one jump) or INT_MIN (never): now it is refused and counting starts again.
TEST_F(SkinsFixture, AJumpCountEditedOutOfRangeNeitherUnlocksNorBlocksTheJumpsSkin) {
    // The first two values lie one below the smallest int and one above the largest, the third
    // fits only a double, and -7 fits an int but cannot be a count.
    for (const char* stored : {"-2147483649", "2147483648", "1e308", "-7"}) {
        SCOPED_TRACE(stored);
        ConditionStats::Install();
        ConditionStats::FlushJumps(); // jumps of earlier tests go to the store replaced here
        // The text is written straight to the file because an int setter could not hold these
        // numbers. The temporary stream closes at the end of the statement, so Reload reads a
        // complete file.
        std::ofstream(Engine::Files::DataDir() / Prefs::kFileName) << "{\"stat_jumps\": " << stored << "}";
        Prefs::Reload();
        ConditionsManager::ResetInstance();
        Use({Condition("jumps_300", "jumps", Op::GTE, 300)}, {});
        ConditionStats::Install();
        Game::LevelEvents::ballJumped.Invoke(1);
        auto& m = ConditionsManager::Instance();
        m.UpdateConditions();
        EXPECT_FALSE(m.IsComplete("jumps_300")) << "one jump is not 300";
        EXPECT_EQ(ConditionStats::Statistic("jumps"), 1);
        // With the first jump these make exactly 300, the least that "at least 300" accepts.
        for (int i = 0; i < 299; ++i) Game::LevelEvents::ballJumped.Invoke(1);
        m.UpdateConditions();
        EXPECT_TRUE(m.IsComplete("jumps_300")) << "and 300 jumps still reach it";
    }
}

TEST_F(SkinsFixture, UnknownConditionIdIsAnError) {
    Use({}, {});
    EXPECT_FALSE(ConditionsManager::Instance().IsComplete("nope"));
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "Can't find condition with id: nope"));
}

// Progress is a pair of the current amount and the goal. Equal and not-equal have no direction to
// count in and give 0 of 0, while GT 4 gives 0 of 4.
TEST(ConditionsManagerProgress, EqualityConditionsHaveNoProgressToShow) {
    EXPECT_EQ(ConditionsManager::CalculateConditionProgress(Condition("a", "s", Op::EQ, 4)), std::make_pair(0, 0));
    EXPECT_EQ(ConditionsManager::CalculateConditionProgress(Condition("a", "s", Op::NE, 4)), std::make_pair(0, 0));
    EXPECT_EQ(ConditionsManager::CalculateConditionProgress(Condition("a", "s", Op::GT, 4)), std::make_pair(0, 4));
}

} // namespace Lumora::SkinsTests
