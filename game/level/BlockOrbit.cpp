// Orbiting blocks: a block with usePivotRotation turns about a pivot point of
// its own (child "Pivot Rotator"), drawn as a faint line from the block's centre
// to the pivot. The orbit runs on frame time from the block's first touch on; it
// is handed to the physics body as a kinematic move, so the block sweeps,
// pushes and lights what it meets instead of jumping through it.
#include <cmath>

#include "engine/core/Templates.h"
#include "engine/core/World.h"
#include "engine/physics/Physics2D.h"
#include "game/level/BlockController.h"
#include "game/level/PrefabAssets.h"

namespace Lumora::Game {

using namespace Engine;
using Data::PrefabAssets;

void BlockController::ValidatePivotRotate() {
    WakeSteps();
    if (usePivotRotation) {
        isKinematic = true;
        ApplyBodyType();
        if (!pivotRotator) pivotRotator = GetComponentInChildren<PivotRotator>(true);
        if (!pivotRotator) {
            PrefabAssets* pa = PrefabAssets::Instance();
            if (pa && !pa->pivotRotator.empty())
                pivotRotator = Templates::Instantiate<PivotRotator>(pa->pivotRotator, {}, 0, &gameObject());
        }
        if (PivotRotator* p = pivotRotator.Get()) {
            GameObject& go = p->gameObject();
            go.name = "Pivot Rotator";
            go.SetLocalPosition({});
            go.SetLocalRotation(0.f);
            p->Refresh();
        }
    } else if (PivotRotator* p = pivotRotator.Get()) {
        isKinematic = false;
        ApplyBodyType();
        Destroy(&p->gameObject());
        pivotRotator.Reset();
    }
}

Vec2 BlockController::PivotWorldPosition() const {
    PivotRotator* p = pivotRotator.Get();
    GameObject* pivot = p ? p->pivot.Get() : nullptr;
    return pivot ? pivot->Position() : gameObject().Position();
}

void BlockController::Update() {
    if (!isMoving || !usePivotRotation || !pivotRotator) {
        SetUpdateResting(true); // until it is lit or rebuilt
        return;
    }
    Rigidbody2D* rb = rb2d();
    if (!orbiting) {
        // The pose the orbit advances; the pivot stays where it was at the start.
        orbiting = true;
        orbitPivot = PivotWorldPosition();
        orbitPosition = gameObject().Position();
        orbitRotation = gameObject().Rotation();
    }
    const float angle = pivotRotationSpeed * Time::deltaTime();
    if (angle == 0) return;
    orbitPosition = orbitPivot + Vec2::Rotate(orbitPosition - orbitPivot, angle);
    orbitRotation += angle;
    if (rb && rb->IsKinematic() && rb->Simulated()) {
        rb->MovePosition(orbitPosition);
        rb->MoveRotation(orbitRotation);
    } else {
        gameObject().SetPositionAndRotation(orbitPosition, orbitRotation);
        NoteMoved();
    }
}

} // namespace Lumora::Game
