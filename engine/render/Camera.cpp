/*
 * Picks the camera that draws the world, converts between screen pixels and world units, and
 * scales interfaces and bounds. PixelSize chooses the screen size, and PixelsPerUnit derives the
 * scale from its height alone. ScreenToWorldPoint and WorldToScreenPoint apply that scale around
 * the screen centre, so they undo each other while size, position and zoom stay the same.
 */
#include "engine/render/Camera.h"

#include <cmath>

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/Renderer.h"

namespace Lumora::Engine {

// Asked several times a frame; the answer is kept until a camera is enabled or
// disabled, and a tagged one is re-checked for a changed tag.
Camera* Camera::Main() {
    World* w = World::CurrentOrNull();
    if (!w) return nullptr;
    auto cameras = w->EnabledComponents<Camera>();
    ComponentRegistry& reg = cameras.Registry();
    // The version is compared before memo is followed, so a pointer stored under an earlier
    // version is not dereferenced.
    if (reg.memoVersion == reg.version && reg.memo &&
        static_cast<Camera*>(reg.memo)->gameObject().tag == kMainCameraTag)
        return static_cast<Camera*>(reg.memo);
    Camera* first = nullptr;
    for (Camera* c : cameras) {
        if (c->gameObject().tag == kMainCameraTag) {
            reg.memo = c;
            reg.memoVersion = reg.version;
            return c;
        }
        if (!first) first = c;
    }
    reg.memo = nullptr; // untagged answers are not kept: a tag may appear any time
    return first;
}

Vec2 Camera::PixelSize() const {
    if (_pixelSize.x > 0 && _pixelSize.y > 0) return _pixelSize;
    if (_drawnSize.x > 0 && _drawnSize.y > 0) return _drawnSize;
    return Input::ScreenSize();
}

float Camera::Aspect() const {
    Vec2 s = PixelSize();
    return s.y > 0 ? s.x / s.y : 1.f;
}

float Camera::PixelsPerUnit() const {
    Vec2 s = PixelSize();
    // A height of 1920 with orthographicSize 5 gives 1920 / 10 = 192 pixels per unit; a zero or
    // negative orthographicSize gives 1.
    return orthographicSize > 0 ? s.y / (2.f * orthographicSize) : 1.f;
}

Rect Camera::ViewRect() const {
    float h = orthographicSize;
    return Rect::FromCenterSize(Position(), {2 * h * Aspect(), 2 * h});
}

Vec2 Camera::ScreenToWorldPoint(Vec2 screen) const {
    Vec2 s = PixelSize();
    float ppu = PixelsPerUnit();
    return Position() + Vec2{(screen.x - s.x * 0.5f) / ppu, (screen.y - s.y * 0.5f) / ppu};
}

Vec2 Camera::WorldToScreenPoint(Vec2 world) const {
    Vec2 s = PixelSize();
    float ppu = PixelsPerUnit();
    Vec2 d = world - Position();
    return {s.x * 0.5f + d.x * ppu, s.y * 0.5f + d.y * ppu};
}

Vec2 Camera::PointerWorldPoint() const { return ScreenToWorldPoint(Input::PointerPosition()); }

float ReferenceResolution::ScaleFactor(Vec2 screen) const {
    if (screen.x <= 0 || screen.y <= 0 || size.x <= 0 || size.y <= 0) return 1.f;
    // Ratios are blended as logarithms so that doubling and halving cancel out: width ratio 2 and
    // height ratio 0.5 at match 0.5 give 1, where a plain average would give 1.25.
    float lw = std::log2(screen.x / size.x);
    float lh = std::log2(screen.y / size.y);
    return std::exp2(Mathf::Lerp(lw, lh, Mathf::Clamp01(match)));
}

Vec2 ReferenceResolution::CanvasSize(Vec2 screen) const {
    float s = ScaleFactor(screen);
    return {screen.x / s, screen.y / s};
}

Rect TransformedBounds(const Affine2& m, const Rect& r) {
    // Rotation can push any corner to an extreme, so all four are transformed; the box starts at
    // p0 to keep the origin out of it.
    Vec2 p0 = m.Apply(r.min), p1 = m.Apply({r.max.x, r.min.y}), p2 = m.Apply(r.max), p3 = m.Apply({r.min.x, r.max.y});
    Rect out{p0, p0};
    out.Encapsulate(p1);
    out.Encapsulate(p2);
    out.Encapsulate(p3);
    return out;
}

} // namespace Lumora::Engine
