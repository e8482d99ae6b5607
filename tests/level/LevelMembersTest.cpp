// The level records' member tables, from which reading, writing, the block's
// copy and the checker's bounds are all made: every limit a table gives is
// enforced at the member's path, every value member either has limits or is
// named here as unchecked, and every member the block copies comes back
// unchanged through a block.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <type_traits>

#include "engine/io/Files.h"
#include "game/level/LevelMembers.h"
#include "support/LevelWorld.h"

namespace Lumora::LevelTests {
namespace {

namespace JsonFields = Data::JsonFields;
using JsonFields::MemberKind;

bool HasErrorAt(const std::vector<Game::LevelFinding>& findings, const std::string& path) {
    for (const auto& f : findings)
        if (f.IsError() && f.path.rfind(path, 0) == 0) return true;
    return false;
}

std::string Describe(const std::vector<Game::LevelFinding>& findings) {
    std::string s;
    for (const auto& f : findings) s += f.ToString() + "\n";
    return s;
}

// Calls breach(path, record) once for each limit of R's table, with a copy of
// `base` whose member is just past that limit; nested records are walked.
template <class R, class F>
void ForEachBreach(const R& base, const std::string& path, F&& breach) {
    JsonFields::ForEachMember<R>([&](const auto& m) {
        using T = typename std::decay_t<decltype(m)>::Value;
        const JsonFields::Limits& lim = m.limits;
        const std::string at = path + "." + m.name;
        const double past = lim.hi + 1 + std::abs(lim.hi);
        R r = base;
        T& v = r.*m.ptr;
        constexpr MemberKind kind = JsonFields::KindOf<T>();
        if constexpr (kind == MemberKind::Record) {
            if constexpr (JsonFields::HasMembers<T>)
                ForEachBreach(base.*m.ptr, at, [&](const std::string& p, const T& inner) {
                    R outer = base;
                    outer.*m.ptr = inner;
                    breach(p, outer);
                });
        } else if constexpr (kind == MemberKind::Integer || kind == MemberKind::Number) {
            if (!lim.ranged) return;
            v = static_cast<T>(past);
            breach(at, r);
        } else if constexpr (kind == MemberKind::Choice) {
            if (!lim.ranged) return;
            v = static_cast<T>(static_cast<int>(lim.hi) + 1);
            breach(at, r);
        } else if constexpr (kind == MemberKind::Point || kind == MemberKind::Point3 || kind == MemberKind::Rotation) {
            if (!lim.ranged) return;
            v.x = static_cast<float>(past);
            breach(at + ".x", r);
        } else if constexpr (kind == MemberKind::Text) {
            if (!lim.most) return;
            v.assign(lim.most + 1, 'a');
            breach(at, r);
        } else if constexpr (kind == MemberKind::Name) {
            if (!lim.most) return;
            v = std::string(lim.most + 1, 'a');
            breach(at, r);
        } else if constexpr (std::is_same_v<T, std::vector<Engine::Vec2>>) {
            if (lim.most) {
                v.assign(lim.most + 1, Engine::Vec2{});
                breach(at, r);
            }
            if (lim.ranged) {
                R one = base;
                (one.*m.ptr).assign(1, Engine::Vec2{static_cast<float>(past), 0});
                breach(at + "[0].x", one);
            }
        }
    });
}

TEST(LevelMembers, EveryLimitOfTheTablesIsEnforcedAtItsPath) {
    int breaches = 0;
    auto expectRefused = [&](const std::string& path, const GameLevelData& level) {
        ++breaches;
        auto findings = Game::ValidateLevel(level, "");
        EXPECT_TRUE(HasErrorAt(findings, path)) << path << ":\n" << Describe(findings);
    };
    ForEachBreach(BlockData{}, "blockData[0]", [&](const std::string& path, const BlockData& b) {
        GameLevelData level;
        level.blockData = {b};
        expectRefused(path, level);
    });
    ForEachBreach(Game::WallData{}, "wallData[0]", [&](const std::string& path, const Game::WallData& w) {
        GameLevelData level;
        level.wallData = {w};
        expectRefused(path, level);
    });
    ForEachBreach(Game::ReviveZoneData{}, "noReviveZonesData[0]",
                  [&](const std::string& path, const Game::ReviveZoneData& z) {
                      GameLevelData level;
                      level.noReviveZonesData = {z};
                      expectRefused(path, level);
                  });
    // The walk found the limits at all (a table that lost them would pass the loop).
    EXPECT_GT(breaches, 30);

    // And a record at its defaults passes.
    GameLevelData plain;
    plain.blockData = {BlockData{}};
    plain.wallData = {Game::WallData{}};
    plain.noReviveZonesData = {Game::ReviveZoneData{}};
    EXPECT_TRUE(Game::ValidateLevel(plain, "").empty()) << Describe(Game::ValidateLevel(plain, ""));
}

// The value members of R's table that have no limits, as "Record.member".
template <class R>
void CollectUnchecked(const char* record, std::set<std::string>& out) {
    JsonFields::ForEachMember<R>([&](const auto& m) {
        using T = typename std::decay_t<decltype(m)>::Value;
        constexpr MemberKind kind = JsonFields::KindOf<T>();
        if constexpr (kind == MemberKind::Flag || kind == MemberKind::Record) {
            return;
        } else if constexpr (kind == MemberKind::List && !std::is_same_v<T, std::vector<Engine::Vec2>>) {
            if (!m.limits.most) out.insert(std::string(record) + "." + m.name);
        } else {
            if (!m.limits.ranged && !m.limits.most) out.insert(std::string(record) + "." + m.name);
        }
    });
}

TEST(LevelMembers, EveryValueMemberHasLimitsOrIsKnownUnchecked) {
    std::set<std::string> unchecked;
    CollectUnchecked<Game::SpikeSetup>("SpikeSetup", unchecked);
    CollectUnchecked<BlockData>("BlockData", unchecked);
    CollectUnchecked<Game::WallData>("WallData", unchecked);
    CollectUnchecked<Game::ReviveZoneData>("ReviveZoneData", unchecked);
    CollectUnchecked<GameLevelData>("GameLevelData", unchecked);
    // A new member lands here until it is given limits (or a reason to have none).
    const std::set<std::string> known = {
        "BlockData.colorIdx",        // clamped into the colour scheme when the block is built
        "BlockData.boxSize",         // checked by hand: its rule depends on the size itself
        "WallData.size",             // likewise (0 means a wall without a body)
        "GameLevelData.version",     // read as it is, never used for play
        "GameLevelData.jumps1Star",  // any count: the stars only compare with it
        "GameLevelData.jumps2Star",
    };
    EXPECT_EQ(unchecked, known);
}

class BlockCopy : public LevelWorld {};

// Between them the two blocks hold every copied member away from its default
// (a bursting block drops motion, spin and field, so it is a block of its
// own), so a copy that is missing or goes to the wrong member shows.
TEST_F(BlockCopy, EveryCopiedMemberComesBackThroughTheBlock) {
    auto text = Files::ReadFile(fs::path(LUMORA_TEST_DIR) / "fixtures" / "data" / "records" / "full_level.json");
    ASSERT_TRUE(text);
    auto level = Game::ParseGameLevelData(*text, "full_level");
    ASSERT_TRUE(level && !level->blockData.empty());
    // Kept as given: a colour inside scheme 0 is not clamped, and only a box
    // keeps its size.
    BlockData everything = level->blockData[0];
    everything.colorIdx = 1;
    everything.shape = Game::ShapeType::Box;
    everything.useExplode = false;
    BlockData bursting = BoxRecord({6, 0}, {2, 1});
    bursting.useExplode = true;

    std::set<std::string> covered;
    int copied = 0;
    for (const BlockData& record : {everything, bursting}) {
        BlockController* b = AddBlock(record);
        ASSERT_NE(b, nullptr);
        const BlockData back = b->SaveBlock();
        copied = 0;
        JsonFields::ForEachMember<BlockData>([&](const auto& m) {
            if constexpr (std::decay_t<decltype(m)>::Copied()) {
                ++copied;
                EXPECT_TRUE(back.*m.ptr == record.*m.ptr) << m.name;
                EXPECT_TRUE(b->*m.copy == record.*m.ptr) << m.name;
                if (!(record.*m.ptr == BlockData{}.*m.ptr)) covered.insert(m.name);
            }
        });
    }
    EXPECT_EQ(copied, 25);
    // The shape is the one copied member both blocks leave at its default (a
    // box); the shape tests build the others.
    EXPECT_EQ(covered.size(), 24u);
}

} // namespace
} // namespace Lumora::LevelTests
