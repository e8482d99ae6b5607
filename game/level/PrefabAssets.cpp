/*
 * Reads the catalogue of template paths from JSON and finds the block with a given shape or the
 * collectible with a given effect. A lookup walks the listed paths in order and asks Traits what
 * each template's own component says, so the asset stores no shapes or effects itself. Traits
 * builds a template on the first request for its path and keeps the answer in one static cache.
 * Reading the asset leaves that cache alone; only ForgetTemplateTraits empties it.
 */
#include "game/level/PrefabAssets.h"

#include <map>

#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "engine/core/World.h"
#include "game/level/CollectibleController.h"

namespace Lumora {

std::string_view ShapeTypeName(Game::ShapeType s) {
    switch (s) {
    case Game::ShapeType::Box: return "Box";
    case Game::ShapeType::Circle: return "Circle";
    case Game::ShapeType::Polygon: return "Polygon";
    }
    // Reached only by a value outside the enum, such as one cast from a number.
    return "Unknown";
}

std::string_view CollectibleEffectName(CollectibleEffect e) {
    switch (e) {
    case CollectibleEffect::None: return "None";
    case CollectibleEffect::InfiniteJumps: return "InfiniteJumps";
    case CollectibleEffect::HomingJumps: return "HomingJumps";
    case CollectibleEffect::LightWave: return "LightWave";
    case CollectibleEffect::Taser: return "Taser";
    case CollectibleEffect::Star: return "Star";
    }
    return "Unknown";
}

} // namespace Lumora

namespace Lumora::Data {

using namespace Engine;
namespace JF = JsonFields;

namespace {

// A member stays empty when the template has no component of that kind, which keeps "no
// collectible" apart from the real effect None.
struct TemplateTraits {
    std::optional<Game::ShapeType> shape;
    std::optional<CollectibleEffect> effect;
};

// Traits hands out references into this map. Inserting into a std::map leaves them valid, but
// clearing it does not.
std::map<std::string, TemplateTraits>& TraitCache() {
    static std::map<std::string, TemplateTraits> cache;
    return cache;
}

// Builds the template under a switched-off holder, so none of its components
// wakes, reads what it says of itself, and throws the copy away.
const TemplateTraits& Traits(const std::string& path) {
    auto& cache = TraitCache();
    if (auto it = cache.find(path); it != cache.end()) return it->second;
    TemplateTraits t;
    if (Templates::Exists(path) && World::CurrentOrNull()) {
        World& w = World::Current();
        GameObject& holder = w.CreateObject("TemplateProbe");
        // Must come before Instantiate: under an active holder the new components could wake at
        // once.
        holder.SetActive(false);
        if (GameObject* go = Templates::Instantiate(path, {}, 0, &holder)) {
            // The values are copied into t because the probe goes away with its holder below.
            if (auto* b = go->GetComponent<Game::BlockController>()) t.shape = b->shape;
            if (auto* c = go->GetComponent<Game::CollectibleController>()) t.effect = c->effect;
        }
        w.Destroy(&holder);
    }
    // Empty answers are kept too, so a template with neither component is not built again on each
    // lookup.
    return cache.emplace(path, t).first->second;
}

// Null gives an empty list. The output is cleared first, so if the third entry is bad, the two
// before it are already in the list when the error is thrown.
void ReadArrowList(const JF::Json& j, std::vector<ArrowToPrefab>& out) {
    out.clear();
    if (j.is_null()) return;
    if (!j.is_array()) throw JF::WrongType("a list", j);
    for (size_t i = 0; i < j.size(); ++i) {
        const auto& e = j[i];
        try {
            JF::RequireObject(e);
            ArrowToPrefab a;
            // An entry without a type keeps the default, Move.
            if (auto it = e.find("type"); it != e.end()) {
                if (it->is_string()) {
                    auto t = ArrowTypeFromName(it->get<std::string>());
                    if (!t) throw JF::ReadError("type", "no arrow type named " + it->dump());
                    a.type = *t;
                } else {
                    JF::Field(e, "type", a.type);
                }
            }
            JF::Field(e, "prefab", a.prefab);
            out.push_back(std::move(a));
        } catch (const JF::ReadError& err) {
            // Adds the entry's index to the error and from_json adds the list's name, so a bad
            // second entry is placed at [1] within arrowToPrefabsList.
            throw err.Within("[" + std::to_string(i) + "]");
        }
    }
}

} // namespace

std::optional<Game::ShapeType> PrefabAssets::TemplateShape(const std::string& path) { return Traits(path).shape; }

std::optional<CollectibleEffect> PrefabAssets::TemplateEffect(const std::string& path) {
    return Traits(path).effect;
}

// Callers of TemplateShape and TemplateEffect hold copies, so clearing leaves their results
// intact.
void PrefabAssets::ForgetTemplateTraits() { TraitCache().clear(); }

std::string PrefabAssets::GetBlock(Game::ShapeType shapeType) {
    // An empty optional equals no shape, so a path without a BlockController is passed over.
    // Without an instance the search is skipped and the error below is logged.
    if (PrefabAssets* self = Instance())
        for (const auto& path : self->blocks)
            if (TemplateShape(path) == shapeType) return path;
    Log::Error("No block with shape: " + std::string(ShapeTypeName(shapeType)));
    return {};
}

std::string PrefabAssets::GetCollectible(CollectibleEffect ce) {
    if (PrefabAssets* self = Instance())
        for (const auto& path : self->collectibles)
            if (TemplateEffect(path) == ce) return path;
    Log::Error("No collectible with effect: " + std::string(CollectibleEffectName(ce)));
    return {};
}

// The first entry wins when a type is listed twice. Unlike GetBlock, a miss is not logged.
std::string PrefabAssets::ArrowToPrefab(ArrowType type) const {
    for (const auto& a : arrowToPrefabsList)
        if (a.type == type) return a.prefab;
    return {};
}

void from_json(const JF::Json& j, PrefabAssets& a) {
    JF::RequireObject(j);
    JF::Field(j, "createDict", a.createDict);
    JF::Field(j, "blocks", a.blocks);
    JF::Field(j, "wall", a.wall);
    JF::Field(j, "starDummy", a.starDummy);
    JF::Field(j, "reviveZone", a.reviveZone);
    JF::Field(j, "blackHole", a.blackHole);
    JF::Field(j, "collectibles", a.collectibles);
    JF::Field(j, "effector", a.effector);
    JF::Field(j, "playerDummy", a.playerDummy);
    JF::Field(j, "moveArrow", a.moveArrow);
    JF::Field(j, "rotateArrow", a.rotateArrow);
    JF::Field(j, "effectorArrow", a.effectorArrow);
    // A missing key leaves the current list as it is, while an explicit null empties it.
    if (auto it = j.find("arrowToPrefabsList"); it != j.end()) {
        try {
            ReadArrowList(*it, a.arrowToPrefabsList);
        } catch (const JF::ReadError& e) {
            throw e.Within("arrowToPrefabsList");
        }
    }
    JF::Field(j, "spikes", a.spikes);
    JF::Field(j, "spikesRound", a.spikesRound);
    JF::Field(j, "explodeParts", a.explodeParts);
    JF::Field(j, "pivotRotator", a.pivotRotator);
    JF::Field(j, "shapeMesh", a.shapeMesh);
    JF::Field(j, "lineMesher", a.lineMesher);
    JF::Field(j, "gameLevelClean", a.gameLevelClean);
    JF::Field(j, "auraParticles", a.auraParticles);
}

} // namespace Lumora::Data
