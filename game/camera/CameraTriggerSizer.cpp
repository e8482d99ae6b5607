/*
 * Hands out the object's one collider in the requested shape: Get tries the collider it kept, then
 * one already on the object, and only then clears the others and makes a new trigger.
 */
#include "game/camera/CameraTriggerSizer.h"

#include "engine/core/World.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Layers.h"

namespace Lumora {

using namespace Engine;

template <class T>
T& CameraTriggerSizer::Get() {
    if (T* kept = dynamic_cast<T*>(col.Get())) return *kept;
    // An existing collider is taken as it is; the trigger flag and the layer are set only for one
    // made below.
    if (T* existing = gameObject().GetComponent<T>()) {
        col = existing;
        return *existing;
    }
    for (Collider2D* other : gameObject().GetComponents<Collider2D>()) Engine::Destroy(other);
    T& made = gameObject().AddComponent<T>();
    made.SetTrigger(true);
    int layer = Layers::NameToLayer(kLayerName);
    if (layer < 0) layer = Layers::Add(kLayerName); // logs when every layer is taken
    if (layer >= 0) gameObject().layer = layer;
    col = &made;
    return made;
}

BoxCollider2D& CameraTriggerSizer::GetBoxCollider() { return Get<BoxCollider2D>(); }
CircleCollider2D& CameraTriggerSizer::GetCircleCollider() { return Get<CircleCollider2D>(); }

void CameraTriggerSizer::LateUpdate() {
    if (gameObject().Rotation() != 0) gameObject().SetRotation(0);
}

} // namespace Lumora
