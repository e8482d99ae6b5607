// The level designer's block tool on a level built as the game builds it.
#include "support/LevelWorld.h"

#include <cmath>

#include "game/debug/SetBlockColors.h"

namespace Lumora::LevelTests {

using Debug::SetBlockColors;

namespace {
// Builds small levels from records, adds a SetBlockColors component to the level's object and
// compares the blocks before and after its calls. Row sets plain boxes six units apart along y = 0
// and can append one moving box at y = -20. The mover comes last in the record, and the tests rely
// on that order to pick it out.
GameLevelData Row(int plain, bool withMover) {
    GameLevelData d;
    for (int i = 0; i < plain; ++i) d.blockData.push_back(Box({i * 6.f, 0}, {4, 1}, 2));
    if (withMover) {
        BlockData mover = Box({0, -20}, {4, 1}, 3);
        mover.useMove = true;
        mover.direction = {1, 0};
        d.blockData.push_back(mover);
    }
    return d;
}
} // namespace

TEST_F(LevelWorld, BlockColoursCycleThroughFiveInOrder) {
    GameLevel* level = Build(Row(7, false));
    ASSERT_NE(level, nullptr);
    auto& tool = level->gameObject().AddComponent<SetBlockColors>();
    tool.SetColours();
    std::vector<int> colours;
    for (auto& b : level->blocks) colours.push_back(b->colorIdx);
    // Seven blocks are two more than the five colours, so the sixth and seventh show the wrap back
    // to 0 and 1.
    EXPECT_EQ(colours, (std::vector<int>{0, 1, 2, 3, 4, 0, 1}));
}

TEST_F(LevelWorld, RandomToolsChangeOnlyPlainBlocks) {
    GameLevel* level = Build(Row(3, true));
    ASSERT_NE(level, nullptr);
    // Row appends the mover last and the built blocks keep the record's order; the useMove check
    // below confirms it.
    BlockController* mover = level->blocks.back().Get();
    BlockController* plain = level->blocks.front().Get();
    ASSERT_TRUE(mover && plain && mover->useMove);
    Vec2 moverAt = mover->gameObject().LocalPosition();
    Vec2 first = plain->gameObject().LocalPosition();
    auto& tool = level->gameObject().AddComponent<SetBlockColors>();
    // Repeating shows that offsets don't add up: two in the same direction would come to between
    // 14 and 30, and a third would pass the limit of 15 for certain. The sign is free, hence fabs.
    for (int round = 0; round < 3; ++round) {
        tool.SetRandomOffsets();
        Vec2 d = plain->gameObject().LocalPosition() - first;
        // Offsets are measured from where the block first stood, not piled up.
        EXPECT_GE(std::fabs(d.x), 7.f);
        EXPECT_LE(std::fabs(d.x), 15.f);
        EXPECT_GE(std::fabs(d.y), 7.f);
        EXPECT_LE(std::fabs(d.y), 15.f);
    }
    tool.SetRandomRotation();
    tool.SetRandomSizes();
    EXPECT_EQ(mover->gameObject().LocalPosition(), moverAt);
    EXPECT_EQ(mover->gameObject().LocalRotation(), 0.f);
    EXPECT_EQ(mover->shape, Game::ShapeType::Box);
    EXPECT_FALSE(log.Contains(LogLevel::Error, ""));
}

} // namespace Lumora::LevelTests
