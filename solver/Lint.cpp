/*
 * Checks one level record and gathers everything found into a single list of findings. LintLevel
 * parses the text, LintShapes runs the checks that need only the record, and a level judged
 * playable then goes on to CheckReach, which replays and searches it for unlit blocks and
 * uncollected stars. The start check rebuilds blocks and walls as Box2D shapes without any world,
 * so nothing is simulated for it. Each check appends to the vector it is handed and reads nothing
 * from it, so the order of calls decides only the order of the findings.
 */
#include "solver/Lint.h"

#include <box2d/b2_circle_shape.h>
#include <box2d/b2_polygon_shape.h>

#include <bit>
#include <cmath>
#include <filesystem>
#include <memory>
#include <numbers>
#include <optional>

#include "engine/core/Log.h"
#include "engine/physics/ConvexDecomposition.h"
#include "game/level/LevelValidator.h"

namespace Lumora::Solver {

using Engine::Vec2;
using Game::BlockData;
using Game::GameLevelData;
using Game::ShapeType;

namespace {

// What a block keeps when its record gives no usable size (the block template's).
constexpr Vec2 kTemplateBoxSize{1, 1};
constexpr float kTemplateRadius = 0.5f;

// Gives the member path a finding carries, with zero-based positions: Index("blockData", 3) is
// "blockData[3]".
std::string Index(const char* list, size_t i) { return std::string(list) + "[" + std::to_string(i) + "]"; }

// One block or wall as Box2D shapes at its place in the level.
struct Body {
    std::string path;
    // A box or circle has one shape, a polygon one per convex piece. The unique_ptrs make a Body
    // movable but not copyable.
    std::vector<std::unique_ptr<b2Shape>> shapes;
    b2Transform xf;
};

// The test is on the squared length: 0.2 by 0.2 gives 0.08 and falls back to the template, while 5
// by 0 gives 25 and is kept, so a kept size can still have a zero side.
Vec2 BoxSizeOf(const BlockData& b) { return b.boxSize.SqrLength() < 0.1f ? kTemplateBoxSize : b.boxSize; }
float RadiusOf(const BlockData& b) { return b.circleRadius < 0.1f ? kTemplateRadius : b.circleRadius; }

// SetAsBox takes half extents, hence the halving. The floor of 0.01 keeps a zero or negative side
// from making a degenerate polygon: 4 by 0 becomes half extents 2 and 0.01.
std::unique_ptr<b2Shape> Box(Vec2 size) {
    auto box = std::make_unique<b2PolygonShape>();
    box->SetAsBox(std::max(size.x / 2, 0.01f), std::max(size.y / 2, 0.01f));
    return box;
}

Body MakeBlock(const BlockData& b, size_t i) {
    Body body{Index("blockData", i), {}, {}};
    // The record holds degrees and b2Transform::Set takes radians.
    body.xf.Set({b.position.x, b.position.y}, b.RotationZ() * std::numbers::pi_v<float> / 180.f);
    switch (b.shape) {
    case ShapeType::Circle: {
        auto c = std::make_unique<b2CircleShape>();
        c->m_radius = RadiusOf(b);
        body.shapes.push_back(std::move(c));
        break;
    }
    case ShapeType::Polygon: {
        // The pieces the physics makes of the outline.
        auto pieces = Engine::ConvexDecomposition::Decompose(b.polygonPoints, b2_maxPolygonVertices);
        // Decompose is given Box2D's vertex limit because a b2PolygonShape holds one convex
        // polygon of at most that many corners. Its status is not looked at here; CheckPolygons
        // reports on that.
        for (auto& piece : pieces.pieces) {
            std::vector<b2Vec2> pts;
            for (Vec2 p : piece) pts.push_back({p.x, p.y});
            auto poly = std::make_unique<b2PolygonShape>();
            poly->Set(pts.data(), static_cast<int32>(pts.size()));
            body.shapes.push_back(std::move(poly));
        }
        break;
    }
    default: body.shapes.push_back(Box(BoxSizeOf(b))); break;
    }
    return body;
}

std::vector<Body> MakeBodies(const GameLevelData& level) {
    std::vector<Body> bodies;
    for (size_t i = 0; i < level.blockData.size(); ++i) bodies.push_back(MakeBlock(level.blockData[i], i));
    for (size_t i = 0; i < level.wallData.size(); ++i) {
        const auto& w = level.wallData[i];
        Body body{Index("wallData", i), {}, {}};
        body.xf.Set({w.position.x, w.position.y}, w.RotationZ() * std::numbers::pi_v<float> / 180.f);
        // Unlike a block, a wall has no template size to fall back on; its size goes in as it
        // stands, with only the floor in Box.
        body.shapes.push_back(Box(w.size));
        bodies.push_back(std::move(body));
    }
    return bodies;
}

// Tests the start as a single point, without the ball's radius, so a start just outside a block
// passes even if the ball would overlap it.
void CheckStart(const GameLevelData& level, const std::string& file, std::vector<Finding>& out) {
    b2Vec2 start{level.player.x, level.player.y};
    for (auto& body : MakeBodies(level))
        for (auto& shape : body.shapes)
            if (shape->TestPoint(body.xf, start)) {
                // One finding per body is enough: the break leaves only the loop over shapes, so a
                // point on the seam of two pieces is reported once, while a second body over the
                // same point still gets its own finding.
                out.push_back({file, "player", "the start point is inside " + body.path});
                break;
            }
}

// Positive when b lies to the left of the line from o to a, negative to the right, zero when the
// three are in line. For (0,0), (1,0), (0,1) it is 1.
float Cross(Vec2 o, Vec2 a, Vec2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

// Two edges of an outline that cross or touch though they are not neighbours, as
// indices of their first corners; a plain all-pairs test (outlines have a few
// dozen corners at most).
std::optional<std::pair<size_t, size_t>> CrossingEdges(const std::vector<Vec2>& p) {
    // Edge i runs from corner i to corner i + 1, wrapping at the end. Neighbouring edges share a
    // corner and would count as touching, so j starts at i + 2; a triangle therefore has no pair
    // to test. For (0,0), (1,1), (1,0), (0,1), edges 0 and 2 cross and the result is (0, 2).
    size_t n = p.size();
    auto hits = [](Vec2 a, Vec2 b, Vec2 c, Vec2 d) {
        float d1 = Cross(c, d, a), d2 = Cross(c, d, b), d3 = Cross(a, b, c), d4 = Cross(a, b, d);
        // A true crossing needs the ends of each edge strictly on opposite sides of the other. A
        // zero means a corner on the other's line and is left to the touch test below.
        if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0))) return true;
        // Collinear touches: a corner lying on the other edge.
        auto on = [](Vec2 o, Vec2 e, Vec2 q, float c) {
            // A cross product near zero only puts q on the endless line through the edge; the
            // range tests then confine it to the edge itself.
            return std::fabs(c) < 1e-6f && q.x >= std::min(o.x, e.x) - 1e-6f && q.x <= std::max(o.x, e.x) + 1e-6f &&
                   q.y >= std::min(o.y, e.y) - 1e-6f && q.y <= std::max(o.y, e.y) + 1e-6f;
        };
        return on(c, d, a, d1) || on(c, d, b, d2) || on(a, b, c, d3) || on(a, b, d, d4);
    };
    for (size_t i = 0; i < n; ++i)
        for (size_t j = i + 2; j < n; ++j) {
            if (i == 0 && j == n - 1) continue; // neighbours through the closing edge
            if (hits(p[i], p[(i + 1) % n], p[j], p[(j + 1) % n])) return std::pair(i, j);
        }
    return std::nullopt;
}

void CheckPolygons(const GameLevelData& level, const std::string& file, std::vector<Finding>& out) {
    using Status = Engine::ConvexDecomposition::Status;
    for (size_t i = 0; i < level.blockData.size(); ++i) {
        const auto& b = level.blockData[i];
        if (b.shape != ShapeType::Polygon) continue;
        std::string path = Index("blockData", i) + ".polygonPoints";
        auto result = Engine::ConvexDecomposition::Decompose(b.polygonPoints, b2_maxPolygonVertices);
        // This test comes before the status because it can name the corners. The continue below
        // keeps one outline from being reported twice.
        if (b.polygonPoints.size() >= 3) {
            if (auto crossing = CrossingEdges(b.polygonPoints)) {
                out.push_back({file, path,
                               "the outline crosses itself (edges from corners " + std::to_string(crossing->first) +
                                   " and " + std::to_string(crossing->second) + "); a polygon must be simple"});
                continue;
            }
        }
        if (result.status == Status::TooFewPoints)
            out.push_back({file, path, "a polygon needs at least three corners that are not all on one line"});
        else if (result.status == Status::NotSimple)
            out.push_back({file, path, "the outline crosses itself; a polygon must be simple"});
    }
}

void CheckBurstPoints(const GameLevelData& level, const std::string& file, std::vector<Finding>& out) {
    for (size_t i = 0; i < level.blockData.size(); ++i) {
        const auto& b = level.blockData[i];
        if (!b.useExplode || b.explodePoints.size() < 3) continue;
        // Walking the points clockwise about the centre turns once, by -360 degrees.
        double turn = 0;
        for (size_t k = 0; k < b.explodePoints.size(); ++k) {
            Vec2 p = b.explodePoints[k], q = b.explodePoints[(k + 1) % b.explodePoints.size()];
            // Angles jump at the negative x axis, so each difference is folded into half a turn
            // either way. Clockwise from -135 to 135 degrees is 270 raw and -90 once folded.
            double d = std::atan2(q.y, q.x) - std::atan2(p.y, p.x);
            while (d > std::numbers::pi) d -= 2 * std::numbers::pi;
            while (d < -std::numbers::pi) d += 2 * std::numbers::pi;
            turn += d;
        }
        // A closed walk adds up to a multiple of 360 degrees but for rounding. The limit of -342
        // leaves room for that and still reports 0 and +360, the sum for anticlockwise points.
        if (turn > -1.9 * std::numbers::pi)
            out.push_back({file, Index("blockData", i) + ".explodePoints",
                           "burst points must go round the block's centre once, clockwise"});
    }
}

void CheckLandingSpikes(const GameLevelData& level, const std::string& file, std::vector<Finding>& out) {
    for (size_t i = 0; i < level.blockData.size(); ++i) {
        const auto& b = level.blockData[i];
        if (!b.mustBeListToWin || b.useExplode) continue;
        auto whole = [](const Game::SpikeSetup& s) {
            // Ranges are fractions of the side. After clamping, -1 to 2 counts as whole; the 0.05
            // allowed at each end means 0.04 to 0.96 does too, but 0.1 to 1 does not.
            float lo = std::clamp(s.minRange, 0.f, 1.f), hi = std::clamp(s.maxRange, 0.f, 1.f);
            return s.useSpikes && lo <= 0.05f && hi >= 0.95f;
        };
        std::string path = Index("blockData", i);
        // For a circle only topSpikes is consulted, and its turn does not matter.
        if (b.shape == ShapeType::Circle) {
            if (whole(b.topSpikes))
                out.push_back({file, path + ".topSpikes", "spikes all round a block that must be lit: the ball can never land on it", false,
                               Finding::Topic::LandingSpikes});
            continue;
        }
        if (b.shape != ShapeType::Box) continue;
        // The side that faces up once the block is turned is the one the ball lands on.
        struct Side {
            const char* name;
            const Game::SpikeSetup* spikes;
            Vec2 normal;
        } sides[] = {{"topSpikes", &b.topSpikes, {0, 1}},
                     {"rightSpikes", &b.rightSpikes, {1, 0}},
                     {"botSpikes", &b.botSpikes, {0, -1}},
                     {"leftSpikes", &b.leftSpikes, {-1, 0}}};
        bool allSpiked = true;
        for (auto& side : sides) {
            // The limit of 0.7 takes in sides up to about 45 degrees off level. A block turned by
            // exactly 45 has two sides with a y of 0.707, so both count as tops.
            Vec2 n = Vec2::Rotate(side.normal, b.RotationZ());
            allSpiked &= whole(*side.spikes);
            if (n.y > 0.7f && whole(*side.spikes))
                out.push_back({file, path + "." + side.name,
                               "spikes along the whole top of a block that must be lit: the ball lands there", false,
                               Finding::Topic::LandingSpikes});
        }
        if (allSpiked)
            out.push_back({file, path, "every side is spiked end to end: the ball can never land on this block", false,
                           Finding::Topic::LandingSpikes});
    }
}

void CheckZones(const GameLevelData& level, const std::string& file, std::vector<Finding>& out) {
    for (size_t i = 0; i < level.noReviveZonesData.size(); ++i) {
        size_t n = level.noReviveZonesData[i].positions.size();
        // An empty outline keeps the zone template's; one or two corners enclose nothing.
        if (n == 1 || n == 2)
            out.push_back({file, Index("noReviveZonesData", i) + ".positions",
                           "a zone needs at least three corners, it has " + std::to_string(n)});
    }
}

void CheckReach(const std::string& text, const GameLevelData& level, const std::string& file,
                const LintOptions& options, std::vector<Finding>& out) {
    std::string name = std::filesystem::path(file).stem().string();
    // At most three stars count, one bit each: two stars give the mask 3, and none gives 0, which
    // makes the star tests below pass at once.
    size_t starCount = std::min<size_t>(level.starData.size(), 3);
    uint32_t allStars = (1u << starCount) - 1;
    bool won = false;
    uint64_t everLit = 0;
    uint32_t stars = 0;
    // Merges one run into the totals, so a block lit in one attempt and a star taken in another
    // both count. On a failed run it adds a finding and returns false; the callers then stop, so
    // no reach findings come from partial results.
    auto take = [&](const SearchResult& r) -> bool {
        if (!r.ok) {
            out.push_back({file, "", "could not be played: " + r.error});
            return false;
        }
        won |= r.found;
        everLit |= r.blocksEverLit;
        stars |= r.starsEverCollected;
        return true;
    };
    for (auto& w : options.witnesses)
        if (!take(Replay(text, name, w, options.bounds.levelSeconds))) return;
    // A star counts as reachable when any attempt the solver plays collects it: the
    // plain search first (it wanders widely), then one that must collect them all.
    if (!won || (stars & allStars) != allStars)
        if (!take(Search(text, name, options.bounds))) return;
    // Only stars still missing cost a second search. The bounds are copied so that the caller's
    // options stay unchanged.
    if ((stars & allStars) != allStars) {
        SearchBounds starBounds = options.bounds;
        starBounds.allStars = true;
        if (!take(Search(text, name, starBounds))) return;
    }
    for (auto& f : ReachFindings(level, file, won, everLit, stars)) out.push_back(std::move(f));
}

} // namespace

std::vector<Finding> ReachFindings(const GameLevelData& level, const std::string& file, bool won, uint64_t everLit,
                                   uint32_t stars) {
    std::vector<Finding> out;
    size_t starCount = std::min<size_t>(level.starData.size(), 3);
    if (!won) {
        bool named = false;
        // everLit has one bit per block, so the loop stops at 64, where the shift would be
        // undefined. With everLit 5 (bits 0 and 2), a required block 1 is reported.
        for (size_t i = 0; i < level.blockData.size() && i < 64; ++i)
            if (level.blockData[i].mustBeListToWin && !(everLit >> i & 1)) {
                out.push_back({file, Index("blockData", i), "the solver never lit this block within its bounds", false,
                               Finding::Topic::NeverLit});
                named = true;
            }
        // With no block to name, this makes sure that a level not won still yields a finding.
        if (!named) out.push_back({file, "blockData", "the solver lit every block but never all in one attempt"});
    }
    // Stars are reported whether or not the level was won.
    for (size_t k = 0; k < starCount; ++k)
        if (!(stars >> k & 1))
            out.push_back({file, Index("starData", k), "the solver never collected this star", false,
                           Finding::Topic::UnreachableStar});
    return out;
}

std::vector<Finding> LintShapes(const GameLevelData& level, const std::string& file) {
    std::vector<Finding> out;
    // Numbers that are not finite or out of all proportion, and blocks that overlap
    // where the level starts: the game's own check before a level reaches physics.
    for (auto& f : Game::ValidateLevel(level, file)) out.push_back({file, f.path, f.message});
    CheckStart(level, file, out);
    CheckPolygons(level, file, out);
    CheckBurstPoints(level, file, out);
    CheckLandingSpikes(level, file, out);
    CheckZones(level, file, out);
    return out;
}

std::vector<Finding> LintLevel(const std::string& levelText, const std::string& file, const LintOptions& options) {
    auto check = Game::CheckLevelText(levelText, file);
    // Text that gives no level ends here with the first error as its only finding, since the other
    // checks need a record.
    if (!check.level) return {{file, "", check.FirstError()}};
    auto out = LintShapes(*check.level, file);
    // A level the game refuses cannot be played to see what is reachable.
    if (check.Playable()) CheckReach(levelText, *check.level, file, options, out);
    return out;
}

// An empty path is left out with its colon. A start inside the first wall of "Level 3.json" reads
// "Level 3.json: player: the start point is inside wallData[0]".
std::string FormatFinding(const Finding& f) {
    return f.file + ": " + (f.path.empty() ? "" : f.path + ": ") + (f.warning ? "warning: " : "") + f.message;
}

} // namespace Lumora::Solver
