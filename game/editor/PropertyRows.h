#pragma once
// The numbers and flags of one element (or of the level itself), as rows for
// the property panel. The rows come from the record's own JSON form, so every
// member the record's member table writes (and every member of the block
// kinds, with their bounds) has a row without a list here to keep in step:
// numbers and flags become rows, nested records ("boxSize", "topSpikes")
// rows named "boxSize.x", "topSpikes.useSpikes". Lists (points, edited by
// handles) and texts are left out; a turn shows as one "rotation" row in
// degrees instead of its four quaternion parts. The record's switches (flags
// named "use..." or "show...") own the numbers that follow them: while a switch
// is off, those rows are left out, so a plain block shows a short list.
//
// Setting a row writes the value into that JSON form and reads the record back
// through the same reader a level file goes through, so the panel can never
// make a record a file could not hold. Cost: one write and read of the
// element's record per call (a press, not a frame).
#include <optional>
#include <string>
#include <vector>

#include "game/editor/EditorElements.h"

namespace Lumora::Game {

struct PropertyRow {
    enum class Type { Number, Integer, Flag };
    std::string path; // "boxSize.x", "useMove", "rotation"
    Type type = Type::Number;
    double value = 0;
    double step = 0.5;  // what one press of minus or plus changes
    double lo = -1e9, hi = 1e9; // a block kind's bounds; wide otherwise
    bool operator==(const PropertyRow&) const = default;
};

/// The rows of the element, or of the level when `e` is empty, in the
/// record's member order.
std::vector<PropertyRow> PropertyRows(const GameLevelData& level, std::optional<ElementRef> e);

/// Sets one row (a flag: 0 or 1; kept within the row's bounds). False with
/// the record unchanged when no such row exists.
bool SetProperty(GameLevelData& level, std::optional<ElementRef> e, const std::string& path, double value);

/// The value as the panel shows it ("1.5", "-20", "on").
std::string FormatRow(const PropertyRow& row);

} // namespace Lumora::Game
