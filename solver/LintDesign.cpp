// The linter's design warnings: what a level designer would not want in the
// catalogue, though each level plays. Warnings never fail a lint run.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <unordered_map>

#include "solver/Lint.h"
#include "solver/Search.h"

namespace Lumora::Solver {

using Engine::Vec2;
using Game::BlockData;
using Game::GameLevelData;
using Game::ShapeType;

namespace {

Finding Warn(const std::string& file, std::string path, std::string message) {
    Finding f{file, std::move(path), std::move(message)};
    f.warning = true;
    return f;
}

// Half the width and height of a block's bounds, ignoring its turn (generous).
Vec2 Extent(const BlockData& b) {
    switch (b.shape) {
    case ShapeType::Circle: {
        float r = b.circleRadius < 0.1f ? 0.5f : b.circleRadius;
        return {r, r};
    }
    case ShapeType::Polygon: {
        Vec2 e{0.5f, 0.5f};
        if (!b.polygonPoints.empty()) e = {0, 0};
        for (Vec2 p : b.polygonPoints) e = {std::max(e.x, std::fabs(p.x)), std::max(e.y, std::fabs(p.y))};
        return e;
    }
    default: return b.boxSize.SqrLength() < 0.1f ? Vec2{0.5f, 0.5f} : Vec2{b.boxSize.x / 2, b.boxSize.y / 2};
    }
}

// ---------------------------------------------------------------- element kinds

// The kinds of element a hint teaches, each with the words a hint about it uses.
struct Kind {
    const char* name;
    const char* words; // a regular expression, matched without regard to case
    bool (*inLevel)(const GameLevelData&);
};

bool AnyBlock(const GameLevelData& l, bool (*f)(const BlockData&)) { return std::any_of(l.blockData.begin(), l.blockData.end(), f); }
bool Spiked(const BlockData& b) {
    return b.topSpikes.useSpikes || b.botSpikes.useSpikes || b.leftSpikes.useSpikes || b.rightSpikes.useSpikes;
}

const Kind kKinds[] = {
    {"spikes", "spike", [](const GameLevelData& l) { return AnyBlock(l, Spiked); }},
    {"a moving block", "mov|ride|slid|lift|ferry", [](const GameLevelData& l) { return AnyBlock(l, [](const BlockData& b) { return b.useMove; }); }},
    {"a spinning block", "spin|turn", [](const GameLevelData& l) { return AnyBlock(l, [](const BlockData& b) { return b.useRotation; }); }},
    {"an orbiting block", "pivot|swing|orbit|circl", [](const GameLevelData& l) { return AnyBlock(l, [](const BlockData& b) { return b.usePivotRotation; }); }},
    {"a bursting block", "burst", [](const GameLevelData& l) { return AnyBlock(l, [](const BlockData& b) { return b.useExplode; }); }},
    {"a pulling field", "pull|draw", [](const GameLevelData& l) { return AnyBlock(l, [](const BlockData& b) { return b.useEffector && b.effectorPower < 0; }); }},
    {"a pushing field", "push", [](const GameLevelData& l) { return AnyBlock(l, [](const BlockData& b) { return b.useEffector && b.effectorPower >= 0; }); }},
    {"a block that need not be lit", "dim|need not be lit", [](const GameLevelData& l) { return AnyBlock(l, [](const BlockData& b) { return !b.mustBeListToWin; }); }},
    {"a vanishing wall", "vanish", [](const GameLevelData& l) { return std::any_of(l.wallData.begin(), l.wallData.end(), [](auto& w) { return w.disableOnJump; }); }},
    {"a revive zone", "revive", [](const GameLevelData& l) { return !l.noReviveZonesData.empty(); }},
    {"a black hole", "black hole|dark|swallow", [](const GameLevelData& l) { return !l.blackHoleData.empty(); }},
};

bool HintNames(const GameLevelData& l, const Kind& k) {
    std::regex words(k.words, std::regex::icase);
    for (auto& b : l.blockData)
        if (b.showTutorialtext && std::regex_search(b.tutorialText, words)) return true;
    return false;
}

// ---------------------------------------------------------------- layouts

// A level's layout: the centres of its blocks and walls, as the player sees them.
std::vector<Vec2> Layout(const GameLevelData& l) {
    std::vector<Vec2> points;
    for (auto& b : l.blockData) points.push_back(b.position);
    for (auto& w : l.wallData) points.push_back(w.position);
    for (auto& h : l.blackHoleData) points.push_back(h.position);
    return points;
}

// The share of the larger layout that the other covers, at the best shift of one
// onto the other (each point matched at most once, within `tolerance`).
double LayoutOverlap(const std::vector<Vec2>& a, const std::vector<Vec2>& b, float tolerance) {
    if (a.empty() || b.empty()) return 0;
    auto cell = [tolerance](Vec2 p) {
        return std::pair(static_cast<long>(std::floor(p.x / tolerance)), static_cast<long>(std::floor(p.y / tolerance)));
    };
    std::map<std::pair<long, long>, std::vector<size_t>> grid;
    for (size_t j = 0; j < b.size(); ++j) grid[cell(b[j])].push_back(j);
    // At 75% or more in common, one of the first quarter-plus-one points of `a` is
    // among the matched ones, so only those anchor a shift.
    size_t anchors = std::min(a.size(), a.size() / 4 + 1);
    size_t best = 0;
    std::vector<char> used(b.size());
    for (size_t i = 0; i < anchors; ++i)
        for (size_t j0 = 0; j0 < b.size(); ++j0) {
            Vec2 shift = b[j0] - a[i];
            std::fill(used.begin(), used.end(), 0);
            size_t matched = 0;
            for (Vec2 p : a) {
                Vec2 q = p + shift;
                auto [cx, cy] = cell(q);
                bool found = false;
                for (long dx = -1; dx <= 1 && !found; ++dx)
                    for (long dy = -1; dy <= 1 && !found; ++dy) {
                        auto it = grid.find({cx + dx, cy + dy});
                        if (it == grid.end()) continue;
                        for (size_t j : it->second)
                            if (!used[j] && (b[j] - q).SqrLength() <= tolerance * tolerance) {
                                used[j] = 1;
                                found = true;
                                break;
                            }
                    }
                matched += found ? 1 : 0;
            }
            best = std::max(best, matched);
        }
    return static_cast<double>(best) / static_cast<double>(std::max(a.size(), b.size()));
}

} // namespace

int LevelNumber(const std::string& file) {
    static const std::regex number(R"(Level (\d+)$)");
    std::smatch m;
    std::string stem = std::filesystem::path(file).stem().string();
    if (!std::regex_search(stem, m, number)) return 0;
    return std::stoi(m[1].str());
}

std::vector<Finding> LintCatalogue(const std::vector<CatalogueEntry>& levels) {
    std::vector<Finding> out;
    // Layouts that match: at least three elements each, three in four of the
    // larger in the same places (within half a unit), as they are or mirrored
    // left to right or upside down.
    constexpr double kSameLayout = 0.75;
    std::vector<std::vector<Vec2>> layouts;
    for (auto& e : levels) layouts.push_back(Layout(e.level));
    for (size_t i = 0; i < levels.size(); ++i)
        for (size_t j = i + 1; j < levels.size(); ++j) {
            if (layouts[i].size() < 3 || layouts[j].size() < 3) continue;
            struct Mirror {
                float x, y;
                const char* how;
            } mirrors[] = {{1, 1, ""}, {-1, 1, " mirrored left to right"}, {1, -1, " upside down"}, {-1, -1, " turned half round"}};
            for (auto& m : mirrors) {
                std::vector<Vec2> flipped;
                for (Vec2 p : layouts[j]) flipped.push_back({p.x * m.x, p.y * m.y});
                double overlap = LayoutOverlap(layouts[i], flipped, 0.5f);
                if (overlap < kSameLayout) continue;
                char share[16];
                std::snprintf(share, sizeof share, "%.0f%%", overlap * 100);
                out.push_back(Warn(levels[j].file, "blockData",
                                   std::string("the layout matches ") + std::filesystem::path(levels[i].file).stem().string() +
                                       m.how + " (" + share + " of the blocks and walls in the same places)"));
                break;
            }
        }
    // Elements used before the first hint that names them (hints are the blocks'
    // tutorial texts; the levels are in play order).
    for (const Kind& k : kKinds) {
        std::optional<size_t> hinted;
        for (size_t i = 0; i < levels.size() && !hinted; ++i)
            if (k.inLevel(levels[i].level) && HintNames(levels[i].level, k)) hinted = i;
        for (size_t i = 0; i < levels.size(); ++i) {
            if (hinted && i >= *hinted) break;
            if (!k.inLevel(levels[i].level)) continue;
            std::string when = hinted ? "before its hint in " + std::filesystem::path(levels[*hinted].file).stem().string()
                                      : "and no level's hint names it";
            out.push_back(Warn(levels[i].file, "", std::string("uses ") + k.name + " " + when));
        }
    }
    return out;
}

std::vector<Finding> LintWarnings(const std::string& levelText, const GameLevelData& level, const std::string& file,
                                  const LintOptions& options) {
    std::vector<Finding> out;
    // Much wider than tall: on a portrait screen the whole width shrinks to fit.
    constexpr float kWideRatio = 2;
    float left = level.player.x, right = level.player.x, bottom = level.player.y, top = level.player.y;
    auto take = [&](Vec2 c, Vec2 e) {
        left = std::min(left, c.x - e.x);
        right = std::max(right, c.x + e.x);
        bottom = std::min(bottom, c.y - e.y);
        top = std::max(top, c.y + e.y);
    };
    for (auto& b : level.blockData) take(b.position, Extent(b));
    for (auto& w : level.wallData) take(w.position, {w.size.x / 2, w.size.y / 2});
    float width = right - left, height = std::max(top - bottom, 0.1f);
    if (width > kWideRatio * height) {
        char size[64];
        std::snprintf(size, sizeof size, "%.1f units wide and %.1f tall", width, top - bottom);
        out.push_back(Warn(file, "", std::string("much wider than tall (") + size + "): it opens small on a portrait screen"));
    }
    // The best line's tightest timing window, early in the game.
    int number = LevelNumber(file);
    if (options.bestLine && number > 0 && number < kTightWindowBefore) {
        std::string name = std::filesystem::path(file).stem().string();
        auto windows = TapWindows(levelText, name, *options.bestLine, kTightWindow, options.bounds.levelSeconds);
        for (size_t i = 0; i < windows.size(); ++i)
            if (windows[i] >= 0 && windows[i] < kTightWindow) {
                out.push_back(Warn(file, "", "the best line's tap " + std::to_string(i + 1) + " (frame " +
                                                 std::to_string(options.bestLine->taps[i].frame) + ") wins only within " +
                                                 std::to_string(windows[i]) + (windows[i] == 1 ? " frame" : " frames") +
                                                 ", under " + std::to_string(kTightWindow) + " before Level " +
                                                 std::to_string(kTightWindowBefore)));
                break;
            }
    }
    return out;
}

} // namespace Lumora::Solver
