#pragma once
// The catalogue of object templates of every level element, the ball's dummy
// body, the clean level and the block attachments. A data asset
// ("PrefabAssets" at the resource root); each template field holds the
// resource path of an object template (Templates.h), empty for none.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/level/BlockController.h"
#include "game/level/LevelData.h"
#include "game/shared/JsonFields.h"
#include "game/shared/SharedTypes.h"
#include "game/shared/SingletonAsset.h"

namespace Lumora::Data {

// Which overlay arrow template a block shows for an ArrowType. Its text form in
// the asset is {"type": "<member name>", "prefab": "<template path>"}.
struct ArrowToPrefab {
    ArrowType type = ArrowType::Move;
    std::string prefab;
};

class PrefabAssets : public Singletons::SingletonAsset<PrefabAssets> {
public:
    bool createDict = false;
    std::vector<std::string> blocks;       // BlockController templates
    std::string wall;                      // Wall
    std::string starDummy;                 // a plain marker object
    std::string reviveZone;                // ReviveZone
    std::string blackHole;                 // BlackHole
    std::vector<std::string> collectibles; // CollectibleController templates
    std::string effector;                  // EffectorController
    std::string playerDummy;               // PlayerDummy
    std::string moveArrow, rotateArrow;
    std::string effectorArrow;
    std::vector<::Lumora::Data::ArrowToPrefab> arrowToPrefabsList;
    std::string spikes;       // SpikeController
    std::string spikesRound;  // SpikeRoundController
    std::string explodeParts; // ExplodePartsController
    std::string pivotRotator; // PivotRotator
    std::string shapeMesh;    // ShapeMesh
    std::string lineMesher;   // LineMesher
    std::string gameLevelClean;
    std::string auraParticles;

    // The first block template of that shape; otherwise the error
    // "No block with shape: <shape>" and none (empty).
    static std::string GetBlock(Game::ShapeType shapeType);
    // The first collectible template with that effect; otherwise the error
    // "No collectible with effect: <effect>" and none (empty).
    static std::string GetCollectible(CollectibleEffect ce);
    // The overlay arrow template for that type; none (empty) when not listed.
    std::string ArrowToPrefab(ArrowType type) const;

    // What a template's component says of itself (its shape, its effect), read
    // once per template path by building it out of play and kept.
    static std::optional<Game::ShapeType> TemplateShape(const std::string& path);
    static std::optional<CollectibleEffect> TemplateEffect(const std::string& path);
    static void ForgetTemplateTraits();
};

void from_json(const JsonFields::Json& j, PrefabAssets& assets);

} // namespace Lumora::Data

namespace Lumora {
// Names as the logs write them.
std::string_view ShapeTypeName(Game::ShapeType s);
std::string_view CollectibleEffectName(CollectibleEffect e);
} // namespace Lumora
