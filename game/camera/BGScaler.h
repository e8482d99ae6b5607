#pragma once
// The scenery behind the level: a background that always fills the main
// camera's view, a mirrored copy of it that keeps a world scale of 1, and
// optional edge colliders one unit thick just outside the view.
//
// Both components work after every frame's updates (LateUpdate), once the
// camera framing has placed and sized the camera for the frame. The background
// object is expected to move with the main camera (the game makes it the
// camera's child), so only its size needs fitting. Per frame they do a handful
// of arithmetic steps and allocate nothing; colliders are touched only when
// the view's size changes.
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "game/camera/BGCover.h"

namespace Lumora::Engine {
class BoxCollider2D;
class SpriteRenderer;
} // namespace Lumora::Engine

namespace Lumora {

class MirrorBG : public Engine::Component {
public:
    Engine::Handle<Engine::SpriteRenderer> target; // the renderer to copy
    Engine::Handle<Engine::SpriteRenderer> sr;     // its own, found on first use

    // Moves onto the target (x, y; z -5), takes its draw size and sets the local
    // scale so that the world scale is 1 whatever the parents' scale.
    void UpdateBG();
};

class BGScaler : public Engine::Component {
public:
    // Draw size when there is no usable camera or screen (a minimised window).
    static constexpr Engine::Vec2 kFallbackSize{10, 10};

    Engine::Handle<Engine::SpriteRenderer> sr; // found on the object when not set
    // Edge colliders; all optional, and used only when lCollider is set. Note
    // the sides: lCollider sits on the +x side and rCollider on the -x side.
    Engine::Handle<Engine::BoxCollider2D> lCollider, rCollider, tCollider, bCollider;
    Engine::Handle<MirrorBG> mirrorBG;
    Engine::Handle<BGCover> cover; // optional star dust, fitted after the mirror

    void Awake() override { Fit(); }
    void LateUpdate() override { Fit(); }

    // One fit against the main camera and the screen.
    void Fit();
    // The view size (w, h) in world units for an orthographic size and a screen
    // in pixels; (0, 0) when either is unusable.
    static Engine::Vec2 ViewSize(float orthographicSize, Engine::Vec2 screenPixels);

private:
    void PlaceColliders(Engine::Vec2 view);
    Engine::Vec2 _collidersFor{-1, -1};
};

} // namespace Lumora
