#pragma once
// Named physics layers. GameObject::layer holds an index 0..31; this registry
// maps names to indices for the whole run, and masks are bit sets of indices.
// "Default" (0) and "Ignore Raycast" (1) are always there; the game names the
// rest at start-up with Add.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace Lumora::Engine {

class Layers {
public:
    static constexpr int kCount = 32;
    static constexpr int kDefault = 0;
    static constexpr int kIgnoreRaycast = 1;
    static constexpr uint32_t kAllLayers = 0xFFFFFFFFu;
    // What queries use unless told otherwise: everything but "Ignore Raycast".
    static constexpr uint32_t kDefaultRaycastLayers = ~(1u << kIgnoreRaycast);

    // -1 when no layer has that name.
    static int NameToLayer(std::string_view name);
    // "" for an unnamed or out-of-range index.
    static std::string LayerToName(int layer);
    // The index of the name, naming the first free index when it is new.
    // -1 (and an error line) when the name is empty or all 32 are taken.
    static int Add(std::string_view name);
    // Bits of the named layers; unknown names are logged as errors and skipped.
    static uint32_t GetMask(std::initializer_list<std::string_view> names);
    static constexpr uint32_t MaskOf(int layer) { return layer >= 0 && layer < kCount ? 1u << layer : 0u; }
};

} // namespace Lumora::Engine
