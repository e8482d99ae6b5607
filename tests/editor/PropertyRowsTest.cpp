// The property panel's rows: they come from the record's own member table (a
// member added to the record shows without touching the panel), setting one
// goes through the file reader, and what the reader refuses changes nothing.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/editor/PropertyRows.h"
#include "game/level/BlockKind.h"
#include "support/EditorLevels.h"

namespace Lumora::Game {
namespace {

// The tests below count on a block 0, a wall 0 and no zone in this level.
GameLevelData Level() {
    GameLevelData level = Testing::OneBoxLevel();
    AddPreset(level, Preset::Wall, {5, 0});
    return level;
}

// Returns a pointer into the caller's vector, or nullptr when no row has that path. It is valid
// only while that vector lives and is not changed, so a result that is kept needs a named vector,
// not a temporary.
const PropertyRow* Find(const std::vector<PropertyRow>& rows, const std::string& path) {
    auto it = std::find_if(rows.begin(), rows.end(), [&](const PropertyRow& r) { return r.path == path; });
    return it == rows.end() ? nullptr : &*it;
}

TEST(PropertyRows, EveryNumberAndFlagOfTheRecordHasARow) {
    GameLevelData level = Level();
    ElementRef block{ElementKind::Block, 0};
    // Every switch on, so nothing is hidden.
    BlockData& b = level.blockData[0];
    // Hidden rows would be missing from the count below, so each switch that hides numbers has to
    // be on before the rows are built.
    b.useEffector = b.useMove = b.useRotation = b.usePivotRotation = b.useExplode = b.showTutorialtext = true;
    for (SpikeSetup* s : {&b.topSpikes, &b.botSpikes, &b.leftSpikes, &b.rightSpikes}) s->useSpikes = true;
    auto rows = PropertyRows(level, block);
    // Each member the block's JSON form holds as a number or flag, nested ones by path.
    JsonFields::OJson j = ToJson(level.blockData[0]);
    // Counts the rows that the JSON form calls for. The lookups show that each of them exists; the
    // total at the end shows that there are no others.
    size_t expected = 0;
    for (auto it = j.begin(); it != j.end(); ++it) {
        const auto& v = it.value();
        // Rotation is one row, whatever shape its JSON value has. It is tested first so that it
        // never reaches the object branch, which would expect a row for each of its parts.
        if (it.key() == "rotation") {
            ++expected;
            EXPECT_TRUE(Find(rows, "rotation"));
        } else if (v.is_boolean() || v.is_number()) {
            ++expected;
            EXPECT_TRUE(Find(rows, it.key())) << it.key();
        } else if (v.is_object()) {
            // A nested member's path joins both keys with a dot, as in "topSpikes.useSpikes". One
            // level of nesting is followed, and each member found there must have a row.
            for (auto in = v.begin(); in != v.end(); ++in) {
                ++expected;
                EXPECT_TRUE(Find(rows, it.key() + "." + in.key())) << it.key() << "." << in.key();
            }
        }
    }
    // And the block kinds' numbers, with their bounds.
    size_t kindNumbers = 0;
    for (const BlockKind* kind : BlockKinds())
        kind->VisitBounds(level.blockData[0].kinds, [&](const char* name, double, double lo, double hi) {
            ++kindNumbers;
            const PropertyRow* row = Find(rows, name);
            // A fatal assertion returns from this lambda only, not from the test. That is enough
            // to keep a null row from being dereferenced below, and the visit goes on with the
            // next number.
            ASSERT_TRUE(row) << name;
            EXPECT_EQ(row->lo, lo);
            EXPECT_EQ(row->hi, hi);
        });
    // Fails on a surplus row as well as on a missing one, for example if a list or a text member
    // were given a row.
    EXPECT_EQ(rows.size(), expected + kindNumbers);
    EXPECT_FALSE(Find(rows, "polygonPoints")) << "lists are edited by handles";
    EXPECT_FALSE(Find(rows, "name"));
    EXPECT_EQ(Find(rows, "mustBeListToWin")->type, PropertyRow::Type::Flag);
    EXPECT_EQ(Find(rows, "colorIdx")->type, PropertyRow::Type::Integer);
    EXPECT_EQ(Find(rows, "topSpikes.useSpikes")->type, PropertyRow::Type::Flag);
}

TEST(PropertyRows, ASwitchThatIsOffHidesItsNumbers) {
    GameLevelData level = Level();
    ElementRef block{ElementKind::Block, 0};
    auto rows = PropertyRows(level, block);
    for (const char* hidden : {"direction.x", "rotateSpeed", "effectorRadius", "pivotPos.y", "topSpikes.maxRange",
                               "tutorialFontSize"})
        EXPECT_FALSE(Find(rows, hidden)) << hidden;
    // The switches themselves must stay visible while off, or the panel could not turn them on.
    for (const char* shown : {"useMove", "topSpikes.useSpikes", "doNotRevive", "boxSize.x", "localDirection"})
        EXPECT_TRUE(Find(rows, shown)) << shown;
    // SetProperty takes a double for every row type, so a flag is switched on with 1.
    ASSERT_TRUE(SetProperty(level, block, "useMove", 1));
    ASSERT_TRUE(SetProperty(level, block, "topSpikes.useSpikes", 1));
    // The rows are a snapshot of the record, so they have to be built again to show what the
    // switches revealed.
    rows = PropertyRows(level, block);
    EXPECT_TRUE(Find(rows, "direction.x"));
    EXPECT_TRUE(Find(rows, "topSpikes.maxRange"));
    // A switch reveals its own numbers only: useMove shows direction.x but not rotateSpeed, and
    // the top spikes leave the bottom ones hidden.
    EXPECT_FALSE(Find(rows, "rotateSpeed"));
    EXPECT_FALSE(Find(rows, "botSpikes.maxRange"));
}

TEST(PropertyRows, SettingARowChangesThatMemberAlone) {
    // An empty element addresses the level's own members, such as jumps1Star. The holds function
    // reads the record directly, so the check does not depend on PropertyRows.
    struct Case {
        std::optional<ElementRef> element;
        std::string path;
        double value;
        std::function<bool(const GameLevelData&)> holds;
    };
    // 5.5 has an exact float form and can be compared with ==, while the angle needs a tolerance.
    // A whole-number row given 2.4 must store 2.
    const std::vector<Case> cases = {
        {ElementRef{ElementKind::Block, 0}, "boxSize.x", 5.5, [](auto& l) { return l.blockData[0].boxSize.x == 5.5f; }},
        {ElementRef{ElementKind::Block, 0}, "topSpikes.useSpikes", 1, [](auto& l) { return l.blockData[0].topSpikes.useSpikes; }},
        {ElementRef{ElementKind::Block, 0}, "colorIdx", 2.4, [](auto& l) { return l.blockData[0].colorIdx == 2; }},
        {ElementRef{ElementKind::Block, 0}, "rotation", 90, [](auto& l) { return std::abs(l.blockData[0].RotationZ() - 90) < 1e-3; }},
        {ElementRef{ElementKind::Wall, 0}, "disableOnJump", 1, [](auto& l) { return l.wallData[0].disableOnJump; }},
        {ElementRef{ElementKind::Start, 0}, "y", 7, [](auto& l) { return l.player.y == 7; }},
        {std::nullopt, "jumps1Star", 8, [](auto& l) { return l.jumps1Star == 8; }},
    };
    for (const Case& c : cases) {
        GameLevelData level = Level();
        ASSERT_TRUE(SetProperty(level, c.element, c.path, c.value)) << c.path;
        EXPECT_TRUE(c.holds(level)) << c.path;
        // Nothing else moved: setting the old value back gives the record it was.
        GameLevelData original = Level();
        // Kept in a named vector because the row found next points into it.
        const std::vector<PropertyRow> originalRows = PropertyRows(original, c.element);
        auto before = Find(originalRows, c.path);
        ASSERT_TRUE(before);
        // The old value comes from an untouched level. If the first call had changed any other
        // written member, restoring this one would not make the two written records equal again.
        ASSERT_TRUE(SetProperty(level, c.element, c.path, before->value));
        EXPECT_EQ(WriteGameLevelData(level), WriteGameLevelData(original)) << c.path;
    }
}

TEST(PropertyRows, UnknownRowsAndNonNumbersChangeNothing) {
    GameLevelData level = Level();
    const GameLevelData before = level;
    // In turn: a path that does not exist, a real member that has no row, a block index past the
    // end, and a value that is not a number. One comparison after all four covers any change they
    // might have made.
    EXPECT_FALSE(SetProperty(level, ElementRef{ElementKind::Block, 0}, "nothing", 1));
    EXPECT_FALSE(SetProperty(level, ElementRef{ElementKind::Block, 0}, "polygonPoints", 1));
    EXPECT_FALSE(SetProperty(level, ElementRef{ElementKind::Block, 9}, "boxSize.x", 1));
    EXPECT_FALSE(SetProperty(level, ElementRef{ElementKind::Block, 0}, "boxSize.x", std::nan("")));
    EXPECT_EQ(level, before);
    // Asking for an element that is not there gives an empty list rather than a failure.
    EXPECT_TRUE(PropertyRows(level, ElementRef{ElementKind::Zone, 0}).empty()) << "no zone in this level";
}

} // namespace
} // namespace Lumora::Game
