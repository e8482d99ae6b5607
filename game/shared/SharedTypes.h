#pragma once
// Enumerations shared across the game. Values are stored in files and settings
// as these integers, so they must not be renumbered.
#include <optional>
#include <string_view>

namespace Lumora {

// Haptic patterns.
enum class UIFeedbackType : int {
    None = -1,
    Selection = 0,
    ImpactLight = 1,
    ImpactMedium = 2,
    ImpactHeavy = 3,
    Success = 4,
    Warning = 5,
    Error = 6,
};

// What picking up a collectible does to the ball.
enum class CollectibleEffect : int {
    None = 0,
    InfiniteJumps = 1,
    HomingJumps = 2,
    LightWave = 3,
    Taser = 4,
    Star = 5,
};

// The phase of a level, as the camera controller is told.
enum class GameState { WaitingInput = 0, FollowingPlayer = 1, EndLevel = 2 };

enum class BoosterType : int {
    MagicHat = 0,
    SpringShoes = 1,
    MetalBoots = 2,
};

// Booster names as the save file writes them ("MagicHat", ...); empty for an
// out-of-range value.
constexpr std::string_view BoosterTypeName(BoosterType b) {
    switch (b) {
    case BoosterType::MagicHat: return "MagicHat";
    case BoosterType::SpringShoes: return "SpringShoes";
    case BoosterType::MetalBoots: return "MetalBoots";
    }
    return {};
}

constexpr std::optional<BoosterType> BoosterTypeFromName(std::string_view name) {
    for (auto b : {BoosterType::MagicHat, BoosterType::SpringShoes, BoosterType::MetalBoots})
        if (BoosterTypeName(b) == name) return b;
    return std::nullopt;
}

} // namespace Lumora

namespace Lumora::Game {
// A block's outline kind (BlockController::ShapeType); the pooled bursts take it too.
enum class ShapeType : int { Box = 0, Circle = 1, Polygon = 2 };
} // namespace Lumora::Game
