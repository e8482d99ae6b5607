#pragma once
// Keeps a trigger object on the layer "CameraFocus" upright, whatever its parent
// turns to, and owns its one collider: asked for a box or a circle, it reuses an
// existing collider of that kind, or replaces every collider on the object with
// a new trigger of that kind (and moves the object to "CameraFocus").
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

namespace Lumora::Engine {
class Collider2D;
class BoxCollider2D;
class CircleCollider2D;
} // namespace Lumora::Engine

namespace Lumora {

class CameraTriggerSizer : public Engine::Component {
public:
    static constexpr const char* kLayerName = "CameraFocus";
    Engine::Handle<Engine::Collider2D> col;

    Engine::BoxCollider2D& GetBoxCollider();
    Engine::CircleCollider2D& GetCircleCollider();

    // Upright after every frame's updates.
    void LateUpdate() override;

private:
    template <class T>
    T& Get();
};

} // namespace Lumora
