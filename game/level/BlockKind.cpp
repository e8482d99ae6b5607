#include "game/level/BlockKind.h"

#include <algorithm>

namespace Lumora::Game {

// Each kind's file defines its accessor; the list below is the one place that
// names them all (explicit, so no kind depends on static initialisation order
// or on the linker keeping an object file nothing refers to).
const BlockKind& BouncyBlockKind();

const std::vector<const BlockKind*>& BlockKinds() {
    static const std::vector<const BlockKind*> kinds = {
        &BouncyBlockKind(),
    };
    return kinds;
}

bool BlockKindValues::operator==(const BlockKindValues& other) const {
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
    return _values.emplace_back(&kind, defaults).second;
}

} // namespace Lumora::Game
