/*
 * Builds the shared list of block kinds and keeps each block's kind members as type-erased values,
 * looked up by the kind's address.
 */
#include "game/level/BlockKind.h"

#include <algorithm>

namespace Lumora::Game {

// Each kind's file defines its accessor; the build lists the files
// (cmake/BlockKinds.cmake), so a new kind needs no line here.
#define LUMORA_BLOCK_KIND(Name) const BlockKind& Name##BlockKind();
#include "BlockKindList.h"
#undef LUMORA_BLOCK_KIND

const std::vector<const BlockKind*>& BlockKinds() {
    static const std::vector<const BlockKind*> kinds = {
#define LUMORA_BLOCK_KIND(Name) &Name##BlockKind(),
#include "BlockKindList.h"
#undef LUMORA_BLOCK_KIND
    };
    return kinds;
}

bool BlockKindValues::operator==(const BlockKindValues& other) const {
    // With only one side empty the kinds must still decide, because an entry left at its defaults
    // equals a missing one.
    if (_values.empty() && other._values.empty()) return true;
    const auto& kinds = BlockKinds();
    return std::all_of(kinds.begin(), kinds.end(), [&](const BlockKind* k) { return k->Equal(*this, other); });
}

const std::any* BlockKindValues::Find(const BlockKind& kind) const {
    for (const auto& [k, v] : _values)
        if (k == &kind) return &v;
    return nullptr;
}

std::any& BlockKindValues::Slot(const BlockKind& kind, const std::any& defaults) {
    for (auto& [k, v] : _values)
        if (k == &kind) return v;
    // Growing the vector can move its entries, so a reference or pointer from an earlier call may
    // dangle once another kind is added.
    return _values.emplace_back(&kind, defaults).second;
}

} // namespace Lumora::Game
