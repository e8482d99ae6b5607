#pragma once
// The level linter: checks a level record beyond parsing, for faults a designer
// would not want to ship. Each check is one function in Lint.cpp:
//   - numbers that are not finite or absurd, and blocks that overlap where the
//     level starts (the game's own level check, game/level/LevelValidator.h)
//   - a start point inside a block or wall
//   - polygon outlines that cross themselves or have fewer than three corners
//   - burst points of an exploding block not in clockwise order about its centre
//   - spikes along the whole side a block that must be lit is landed on
//   - revive zones with one or two corners
//   - required blocks the solver cannot light, stars it cannot collect
//
// The reach checks play the level: from witness tap scripts when there are some
// (a win lights every required block), else by searching within the bounds.
//
// Design warnings (LintDesign.cpp) never fail a run:
//   - two levels with three in four blocks and walls in the same places, also mirrored
//   - an element used in a level before the first hint that names it
//   - a best line with a tap that wins within fewer than 3 frames, before Level 40
//   - a level more than twice as wide as it is tall
#include <optional>
#include <string>
#include <vector>

#include "game/flow/TapScript.h"
#include "game/level/LevelData.h"
#include "solver/Search.h"

namespace Lumora::Solver {

struct Finding {
    std::string file;
    std::string path;    // member path in the record, like "blockData[3].boxSize"
    std::string message;
    bool warning = false; // a design warning, not a fault
    // What the finding is about, for tools that mark it on the level.
    enum class Topic { Other, LandingSpikes, NeverLit, UnreachableStar };
    Topic topic = Topic::Other;
};

struct LintOptions {
    SearchBounds bounds;
    // Scripts known to play the level (the shipped ones): replayed before any search.
    std::vector<TapScript> witnesses;
    // The level's best line (its shipped plain script), for the timing warning.
    std::optional<TapScript> bestLine;
};

// The timing warning's figures: a window under this many frames...
constexpr int kTightWindow = 3;
// ...in a level before this one.
constexpr int kTightWindowBefore = 40;

// One level of a catalogue, in play order.
struct CatalogueEntry {
    std::string file;
    Game::GameLevelData level;
};

// Every finding for one level text, which must parse as a level record.
std::vector<Finding> LintLevel(const std::string& levelText, const std::string& file, const LintOptions& options);

// The checks that need no play, for a parsed record.
std::vector<Finding> LintShapes(const Game::GameLevelData& level, const std::string& file);

// What a set of plays of the level reached, as findings: when none won, each
// block that must be lit and that none lit (the first 64 blocks), and each star
// none collected. `everLit` and `stars` are SearchResult's reach, or-ed.
std::vector<Finding> ReachFindings(const Game::GameLevelData& level, const std::string& file, bool won,
                                   uint64_t everLit, uint32_t stars);

// The design warnings of one level (its text must parse and play).
std::vector<Finding> LintWarnings(const std::string& levelText, const Game::GameLevelData& level, const std::string& file,
                                  const LintOptions& options);

// The design warnings across levels given in play order.
std::vector<Finding> LintCatalogue(const std::vector<CatalogueEntry>& levels);

// N of a file named "Level N.json", else 0.
int LevelNumber(const std::string& file);

// "file: path: message", with "warning: " before the message of a warning.
std::string FormatFinding(const Finding& f);

} // namespace Lumora::Solver
