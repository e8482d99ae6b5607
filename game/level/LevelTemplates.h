#pragma once
// Object templates of the level elements: the block, wall, star marker, revive
// zone, black hole, star collectible and force field, and the block's attachments (shape
// object, outline, overlay arrows, spike strips, pivot, burst controller).
// PrefabAssets.json names them by these paths.
#include <string>

namespace Lumora::Game {

namespace LevelTemplatePaths {
inline const std::string Block = "Level/Block";
inline const std::string Wall = "Level/Wall";
inline const std::string StarDummy = "Level/StarDummy";
inline const std::string ReviveZone = "Level/ReviveZone";
inline const std::string BlackHole = "Level/BlackHole";
inline const std::string StarCollectible = "Level/Collectibles/Star";
inline const std::string Effector = "Level/Effector";
inline const std::string ShapeMesh = "Level/ShapeMesh";
inline const std::string LineMesher = "Level/LineMesher";
inline const std::string Spikes = "Level/Spikes";
inline const std::string SpikesRound = "Level/SpikesRound";
inline const std::string PivotRotator = "Level/PivotRotator";
inline const std::string ExplodeParts = "Level/ExplodeParts";
// Overlay arrows, one per ArrowType: "Level/Arrows/<type name>".
std::string Arrow(const std::string& typeName);
} // namespace LevelTemplatePaths

// Registers every template above. Safe to call more than once.
void RegisterLevelTemplates();

} // namespace Lumora::Game
