#pragma once
// Checks a level record before anything of it reaches physics or drawing.
//
// Level files come from the editor, from players' own files (`--level-file`) and
// from mutation tools; a value nobody checks (a wall of size 1e30, a polygon of
// 100,000 corners, a start point at 3.4e38) either trips an assertion deep in
// the physics engine or makes a level that takes minutes per frame. Every
// number is required to be finite and within the bounds below, every list to
// stay within its count, every enumeration to hold a known value.
//
// Each problem is one finding naming the file and the member path as the JSON
// spells it ("blockData[3].boxSize.x"). Errors make the level unplayable (the
// runtime refuses it); warnings are reported and the level still plays (blocks
// that already overlap when the level starts; a pile of them is an error).
//
// Cost: linear in the record, except the overlap check, which sorts the blocks'
// bounds and tests only neighbours that touch (n log n for spread-out levels).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/level/LevelData.h"

namespace Lumora::Game {

// The bounds a playable level stays within.
struct LevelLimits {
    static constexpr float maxCoordinate = 10000;  // positions, offsets, corners (world units)
    static constexpr float maxSize = 10000;        // sizes and radii
    static constexpr float minSize = 0.01f;        // a given size below this is refused
    static constexpr float maxSpeed = 1000;        // units per second
    static constexpr float maxTurnSpeed = 3600;    // degrees per second
    static constexpr float maxFieldPower = 10000;  // force of a block's field
    static constexpr float maxQuaternion = 10000;  // each component of a stored rotation
    static constexpr size_t maxBlocks = 2000;
    static constexpr size_t maxWalls = 2000;
    static constexpr size_t maxStars = 100;        // only the first three are used
    static constexpr size_t maxZones = 256;
    static constexpr size_t maxBlackHoles = 64;
    static constexpr size_t maxCorners = 256;      // one polygon (block or zone)
    static constexpr size_t maxTotalCorners = 8192; // every polygon of the level together
    static constexpr size_t maxBurstPoints = 32;
    static constexpr size_t maxTextLength = 1000;  // names and hint texts, in bytes
    // Blocks overlapping by less than this (world units) only touch.
    static constexpr float overlapTolerance = 0.05f;
    // Pairs of blocks overlapping at the start: a few are a warning, a pile is
    // refused (hundreds of bodies pushed out of each other at once take the
    // physics engine's contact and time-of-impact passes minutes per second).
    static constexpr size_t maxOverlaps = 256;
};

struct LevelFinding {
    enum class Severity { Error, Warning };
    Severity severity = Severity::Error;
    std::string file;    // as given by the caller
    std::string path;    // member path; empty for the record as a whole
    std::string message;

    bool IsError() const { return severity == Severity::Error; }
    // "file: path: message" (the path left out when empty).
    std::string ToString() const;
};

// Every finding of a parsed record, in record order (the overlap warnings last).
std::vector<LevelFinding> ValidateLevel(const GameLevelData& level, std::string_view file);

// A level text read and checked in one go.
struct LevelCheck {
    std::optional<GameLevelData> level; // set when the text is a level record
    std::vector<LevelFinding> findings; // a text that does not parse gives one error

    bool Playable() const;
    // The first error as one line, empty when there is none.
    std::string FirstError() const;
};
LevelCheck CheckLevelText(std::string_view text, std::string_view file);

} // namespace Lumora::Game
