// Block kinds: what every kind gets from its one member list (the record's
// reading and writing, the block's copy, the checker's bounds), and the bouncy
// block's member, look and landing outcome.
#include "support/LevelWorld.h"

#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/level/BlockKind.h"
#include "game/level/LevelValidator.h"

namespace Lumora::LevelTests {
namespace {

using Game::BlockKind;
using Game::BlockKinds;
using Game::LandingOutcome;

// One block record read from the members of its JSON object.
BlockData ParseBlock(const std::string& members) {
    auto level = Game::ParseGameLevelData(R"({"blockData": [ {)" + members + "} ]}", "test");
    // An EXPECT and not an ASSERT, because ASSERT macros return without a value and cannot be used
    // in a function that returns one.
    EXPECT_TRUE(level && level->blockData.size() == 1) << members;
    // If parsing failed, a default block is returned, so the caller continues without reading an
    // element that isn't there.
    return level && !level->blockData.empty() ? level->blockData[0] : BlockData{};
}

// Differs from kPlain in bounceSpeed alone, so any inequality between the two parsed blocks has to
// come from that member.
constexpr const char* kBouncy = R"("shape": 0, "boxSize": {"x": 3, "y": 1}, "bounceSpeed": 24)";
constexpr const char* kPlain = R"("shape": 0, "boxSize": {"x": 3, "y": 1})";

TEST(BlockKinds, EveryKindIsNamedAndItsDefaultsAreAPlainBlockWithinItsBounds) {
    // Without this check an empty list of kinds would pass, since the loop below would never run.
    ASSERT_FALSE(BlockKinds().empty());
    const BlockData plain;
    for (const BlockKind* kind : BlockKinds()) {
        SCOPED_TRACE(kind->Name());
        EXPECT_FALSE(kind->Name().empty());
        EXPECT_FALSE(kind->UsedBy(plain.kinds)) << "a record that never names the kind is not of it";
        // Starts as an empty object, so anything found in it afterwards was put there by the
        // kind's Write.
        Data::JsonFields::OJson j = Data::JsonFields::OJson::object();
        kind->Write(j, plain.kinds);
        EXPECT_TRUE(j.empty()) << "a block of no kind is written as before kinds existed: " << j.dump();
        int bounds = 0;
        // The callback receives each bounded number with its limits. Both limits are inclusive,
        // and the counter shows that the callback ran at all.
        kind->VisitBounds(plain.kinds, [&](const char* name, double v, double lo, double hi) {
            ++bounds;
            EXPECT_LE(lo, v) << name;
            EXPECT_LE(v, hi) << name;
        });
        EXPECT_GT(bounds, 0) << "every number a kind adds has bounds";
    }
}

TEST(BlockKinds, TheBounceSpeedIsReadWrittenAndComparedWithThePlainMembers) {
    BlockData bouncy = ParseBlock(kBouncy);
    BlockData plain = ParseBlock(kPlain);
    EXPECT_NE(bouncy, plain);
    EXPECT_EQ(bouncy.boxSize, plain.boxSize) << "the plain members are read as before";

    auto written = ToJson(bouncy);
    ASSERT_TRUE(written.contains("bounceSpeed"));
    EXPECT_EQ(written["bounceSpeed"], 24);
    // ParseBlock adds its own braces, so the outer pair is cut from the dumped text: it starts at
    // character 1 and takes two characters fewer than the whole.
    EXPECT_EQ(ParseBlock(written.dump().substr(1, written.dump().size() - 2)), bouncy) << "round trip";

    EXPECT_FALSE(ToJson(plain).contains("bounceSpeed"));
    // A written zero and a missing member read as equal records, which is why leaving the default
    // out of the file loses nothing.
    EXPECT_EQ(ParseBlock(std::string(kPlain) + R"(, "bounceSpeed": 0)"), plain) << "0 is the default";

    // A whole level round-trips with the kind's member in place.
    auto level = Game::ParseGameLevelData(R"({"blockData": [ {)" + std::string(kBouncy) + "} ]}", "test");
    ASSERT_TRUE(level);
    auto again = Game::ParseGameLevelData(Game::WriteGameLevelData(*level), "again");
    ASSERT_TRUE(again);
    EXPECT_EQ(again->blockData, level->blockData);
    // Writing what was read back gives the same text again, so saving a level repeatedly does not
    // change the file.
    EXPECT_EQ(Game::WriteGameLevelData(*again), Game::WriteGameLevelData(*level));
    EXPECT_TRUE(*again == *level);
}

// A tool edits a kind's members through the same table: name, kind and
// bounds as declared, and a value written through it is what the file holds.
TEST(BlockKinds, ToolsEditTheKindsMembersThroughItsTable) {
    BlockData record = ParseBlock(kPlain);
    const BlockKind* bouncy = nullptr;
    // The kind is looked up by name, so the test does not depend on the order of the list.
    for (const BlockKind* k : BlockKinds())
        if (k->Name() == "Bouncy") bouncy = k;
    ASSERT_NE(bouncy, nullptr);
    std::vector<std::string> names;
    bouncy->EditMembers(record.kinds, [&](const BlockKind::MemberAccess& m) {
        names.push_back(m.name);
        // Other members are only recorded by name here. The comparison of names after the call is
        // what fails if one appears.
        if (std::string(m.name) != "bounceSpeed") return;
        EXPECT_EQ(m.kind, Data::JsonFields::MemberKind::Number);
        EXPECT_TRUE(m.limits.ranged);
        EXPECT_EQ(m.limits.lo, 0);
        EXPECT_EQ(m.limits.hi, 100);
        // Must come before the std::get calls, which throw when the variant holds another type.
        // Inside the lambda, a failed ASSERT leaves the lambda and not the test.
        ASSERT_TRUE(std::holds_alternative<float*>(m.value));
        EXPECT_EQ(*std::get<float*>(m.value), 0.f);
    });
    EXPECT_EQ(names, std::vector<std::string>{"bounceSpeed"});
    // Handing out pointers to the members must not in itself mark the block as being of the kind.
    EXPECT_EQ(record, ParseBlock(kPlain)) << "opened for editing, still a plain block";
    EXPECT_EQ(Game::ToJson(record).dump().find("bounceSpeed"), std::string::npos);

    // The pointer leads into the record itself, so the assignment is the whole edit. Casting
    // without a look at the name works because the list above proved that there is one member, a
    // float.
    bouncy->EditMembers(record.kinds, [](const BlockKind::MemberAccess& m) { *std::get<float*>(m.value) = 24; });
    EXPECT_TRUE(bouncy->UsedBy(record.kinds));
    EXPECT_EQ(record, ParseBlock(kBouncy));
    EXPECT_NE(Game::ToJson(record).dump().find("\"bounceSpeed\":24"), std::string::npos) << Game::ToJson(record).dump();
}

struct BoundCase {
    // Raw JSON text pasted into the record, so a case can also hold a string or a boolean where a
    // number belongs.
    const char* value;
    bool playable;
};

TEST(BlockKinds, TheCheckerHoldsTheBounceSpeedToItsBoundsAndNamesTheMember) {
    // The limits themselves are playable: 0 and 100 pass, -1 and 100.5 do not. Values of the wrong
    // type are refused as well.
    const BoundCase cases[] = {{"0", true}, {"24", true}, {"100", true}, {"-1", false}, {"100.5", false},
                               {"1e30", false}, {"\"fast\"", false}, {"true", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        std::string text = R"({"blockData": [ {"shape": 0, "bounceSpeed": )" + std::string(c.value) + "} ]}";
        auto check = Game::CheckLevelText(text, "bouncy.json");
        EXPECT_EQ(check.Playable(), c.playable) << check.FirstError();
        if (!c.playable) {
            // The error has to carry the full path with the block's index, so that a level's
            // author can find the record.
            EXPECT_NE(check.FirstError().find("blockData[0].bounceSpeed"), std::string::npos) << check.FirstError();
        }
    }
}

class BouncyBlock : public LevelWorld {};

TEST_F(BouncyBlock, TheBlockCopiesTheMemberShowsItsMarksAndThrowsTheBallOffTheFaceTouched) {
    BlockController* b = AddBlock(ParseBlock(kBouncy));
    EXPECT_EQ(ToJson(b->SaveBlock())["bounceSpeed"], 24) << "the block holds the member and saves it back";

    GameObject* marks = b->gameObject().Find("BounceMarks");
    ASSERT_NE(marks, nullptr);
    EXPECT_EQ(marks->ChildCount(), 3u);
    for (GameObject* c : marks->Children()) {
        ASSERT_NE(c->GetComponent<SpriteRenderer>(), nullptr);
        EXPECT_GT(c->LocalScale().x, 0.4f) << "sized to the block, readable on a plank";
    }

    // The launch speed is always the block's 24 and the normal gives only the direction. The
    // normal (0, -2) has length 2 and still gives (0, -24), not (0, -48).
    const struct {
        Vec2 normal, velocity;
    } faces[] = {{{0, 1}, {0, 24}}, {{1, 0}, {24, 0}}, {{0, -2}, {0, -24}}};
    for (const auto& f : faces) {
        LandingOutcome o = b->Landing(f.normal);
        EXPECT_EQ(o.kind, LandingOutcome::Kind::Launch);
        EXPECT_NEAR(Vec2::Distance(o.velocity, f.velocity), 0.f, 1e-4f);
    }

    // Reloaded as a plain block, it loses the look and is ridden again.
    b->Load(ParseBlock(kPlain));
    // The marks are looked up only after a frame has run, so a removal that waits for the end of a
    // frame is still accepted.
    Frame();
    EXPECT_EQ(b->gameObject().Find("BounceMarks"), nullptr);
    EXPECT_EQ(b->Landing({0, 1}).kind, LandingOutcome::Kind::Ride);
    EXPECT_FALSE(ToJson(b->SaveBlock()).contains("bounceSpeed"));
}

} // namespace
} // namespace Lumora::LevelTests
