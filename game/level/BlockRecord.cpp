// A block and its level record, both ways.
#include "game/level/BlockController.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "engine/core/World.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Mesh.h"
#include "engine/render/Sprite.h"
#include "game/audio/ArpeggioPlayer.h"
#include "game/audio/HapticFeedback.h"
#include "game/effects/ObjectPool.h"
#include "game/level/BlockSupport.h"
#include "game/level/EffectorController.h"
#include "game/level/GameLevel.h"
#include "game/level/LevelBall.h"
#include "game/level/LevelEvents.h"
#include "game/level/LevelHost.h"
#include "game/level/LevelMembers.h"
#include "game/level/PlayerDummy.h"
#include "game/level/PlayerLitArea.h"
#include "game/level/PrefabAssets.h"
#include "game/level/RecordMirror.h"
#include "game/level/SpriteAssets.h"
#include "game/level/WinConditionChecker.h"
#include "game/shared/GameSettings.h"

namespace Lumora::Game {

using namespace Engine;

using namespace BlockSupport;

namespace {

// The members a block copies from its record and back, as the record's table
// names them (LevelMembers.h).
template <class F>
void ForEachCopied(F&& f) {
    // Decided at compile time for each member's own type, so f is not instantiated for a member
    // that is not copied, and such a member needs no copy pointer.
    JsonFields::ForEachMember<BlockData>([&](const auto& member) {
        if constexpr (std::decay_t<decltype(member)>::Copied()) f(member);
    });
}

} // namespace

// ---------------------------------------------------------------- loading

void BlockController::Load(const BlockData& record) {
    // A rotation that turns the plane over shows the block mirrored.
    const MirroredBlock seen = record.rotation.MirrorsPlane() ? MirrorAcrossLocalX(record) : MirroredBlock{record, 0};
    // From here on only b is read; for a mirrored record it differs from the one passed in.
    const BlockData& b = seen.record;
    gameObject().name = b.ObjectName();
    gameObject().SetLocalPosition(b.position);
    // extraTurn is 0 for a record that is not mirrored, so a z rotation of 30 stays 30.
    gameObject().SetLocalRotation(b.RotationZ() + seen.extraTurn);
    ForEachCopied([&](const auto& m) { this->*m.copy = b.*m.ptr; });
    kinds = b.kinds;

    // Copies without strips: the rebuild makes fresh ones.
    bool clamped = false;
    for (auto [mine, rec] : {std::pair{&topSpikes, &b.topSpikes}, std::pair{&botSpikes, &b.botSpikes},
                             std::pair{&leftSpikes, &b.leftSpikes}, std::pair{&rightSpikes, &b.rightSpikes}}) {
        // Must happen before the assignment below, which overwrites the handle and would leave the
        // old strip in the level.
        if (SpikeController* old = mine->spikes.Get()) Destroy(&old->gameObject());
        *mine = SpikeSetup(*rec);
        // The call stands left of the || so that it runs for all four sides; the other way round,
        // the first clamped side would skip the rest.
        clamped = ValidateSpikeRanges(*mine) || clamped;
    }
    if (clamped)
        Log::Warning("Block " + gameObject().name + ": spike range outside 0..1 or inverted, clamped");

    // Makes the shape mesh, burst controller and pivot that the points below are handed to, so it
    // cannot wait until they are set.
    ValidateEntireBlock();
    if (shape == ShapeType::Polygon && shapeMesh) {
        std::vector<Vec3> pts;
        for (Vec2 p : b.polygonPoints) pts.emplace_back(p, 0.f);
        shapeMesh->SetPoints(pts);
    }
    if (useExplode && explodeController) {
        // A copy, because the sanitising edits the list in place and the record is const.
        std::vector<Vec2> burstPoints = b.explodePoints;
        SanitiseBurstPoints(burstPoints);
        explodeController->SetPoints(burstPoints);
    }
    ToggleEffector(false);
    // The points above reshape a polygon and recut a bursting box; any other
    // block is already built as the record says (a rebuild is a few hundred
    // allocations a block).
    if ((shape == ShapeType::Polygon && shapeMesh) || (useExplode && explodeController)) ValidateEntireBlock();
    // Comes after the last rebuild, since ValidatePivotRotate refreshes the pivot without knowing
    // the record's place for it. The second Refresh takes in the moved pivot.
    if (usePivotRotation && pivotRotator) {
        if (GameObject* p = pivotRotator->pivot.Get()) p->SetLocalPosition(b.pivotPos.xy());
        pivotRotator->Refresh();
    }
    // The record's place is local, but the spring compares against the body's pose in the world.
    // FixedUpdate moves this rest pose on from here.
    restPosition = gameObject().Position();
    restRotation = gameObject().Rotation();
}

BlockController::BlockData BlockController::SaveBlock() {
    BlockData b;
    b.name = gameObject().name;
    b.position = gameObject().LocalPosition();
    // Holds a plain turn about z, so a block loaded from a mirrored record is saved in the form it
    // is shown in, without the flip.
    b.rotation = Quat::FromZDegrees(gameObject().Rotation());
    ForEachCopied([&](const auto& m) { b.*m.ptr = this->*m.copy; });
    b.kinds = kinds;
    // Corners, pivot and burst points are kept in the child components, not in fields of the
    // block, so they are read back from there and left empty when the child does not exist.
    if (shape == ShapeType::Polygon && shapeMesh)
        for (const Vec3& p : shapeMesh->GetPolygonPoints()) b.polygonPoints.push_back(p.xy());
    if (usePivotRotation && pivotRotator) b.pivotPos = pivotRotator->pivotPosition;
    b.topSpikes = topSpikes.Record();
    b.botSpikes = botSpikes.Record();
    b.leftSpikes = leftSpikes.Record();
    b.rightSpikes = rightSpikes.Record();
    // A crack starts at its burst point, so the starts give the points back, as sanitised by Load.
    if (useExplode && explodeController)
        for (auto& e : explodeController->GetEdges()) b.explodePoints.push_back(e.start);
    return b;
}

} // namespace Lumora::Game
