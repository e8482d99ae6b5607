/*
 * Keeps one table of layer names for the whole program, where a name's position is its layer index
 * and an empty string marks a free index. Lookups, additions and masks all go through it.
 */
#include "engine/physics/Layers.h"

#include <array>

#include "engine/core/Log.h"

namespace Lumora::Engine {

namespace {
// Built on first use, with the two fixed names in place before Add can look for a free index.
std::array<std::string, Layers::kCount>& Names() {
    static std::array<std::string, Layers::kCount> names = [] {
        std::array<std::string, Layers::kCount> n;
        n[Layers::kDefault] = "Default";
        n[Layers::kIgnoreRaycast] = "Ignore Raycast";
        return n;
    }();
    return names;
}
} // namespace

int Layers::NameToLayer(std::string_view name) {
    // Without this, an empty name would match the first free index.
    if (name.empty()) return -1;
    auto& names = Names();
    for (int i = 0; i < kCount; ++i)
        if (names[i] == name) return i;
    return -1;
}

std::string Layers::LayerToName(int layer) {
    if (layer < 0 || layer >= kCount) return {};
    return Names()[layer];
}

int Layers::Add(std::string_view name) {
    if (name.empty()) {
        Log::Error("A physics layer needs a name");
        return -1;
    }
    if (int existing = NameToLayer(name); existing >= 0) return existing;
    auto& names = Names();
    // Takes the lowest free index, so numbering follows the order of the calls.
    for (int i = 0; i < kCount; ++i)
        if (names[i].empty()) {
            names[i] = std::string(name);
            return i;
        }
    Log::Error("No free physics layer for " + std::string(name));
    return -1;
}

uint32_t Layers::GetMask(std::initializer_list<std::string_view> names) {
    uint32_t mask = 0;
    for (auto n : names) {
        int l = NameToLayer(n);
        if (l < 0)
            Log::Error("No physics layer named " + std::string(n));
        else
            mask |= 1u << l;
    }
    return mask;
}

} // namespace Lumora::Engine
