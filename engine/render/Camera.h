#pragma once
// The orthographic camera. It looks at its object's world position; the
// orthographic size is half the visible height in world units and the visible
// width follows from the screen's aspect. Screen positions are pixels with the
// origin at the bottom left, y up (as Input reports them).
//
// The screen size is, in order: a size set on the camera itself, the size of the
// last frame the camera drew (so conversions match what is on screen), or the one
// Input reports (the app shell keeps it current). Cameras do not rotate.
#include "engine/core/GameObject.h"

namespace Lumora::Engine {

class Camera : public Component {
public:
    float orthographicSize = 5;
    Color backgroundColor = Color::FromHex(0x0b0d17);

    static constexpr const char* kMainCameraTag = "MainCamera";
    // The camera that draws the world: the first active one tagged "MainCamera",
    // else the first active one. nullptr when there is none. Cheap: the answer
    // is kept until a camera is enabled or disabled.
    static Camera* Main();

    Vec2 Position() const { return gameObject().Position(); }
    void SetPosition(Vec2 p) { gameObject().SetPosition(p); }

    // Screen size in pixels.
    Vec2 PixelSize() const;
    void SetPixelSize(Vec2 size) { _pixelSize = size; }
    void ClearPixelSize() { _pixelSize = {}; }
    // Called by the RenderSystem with the size of each frame drawn through this camera.
    void SetDrawnSize(Vec2 size) { _drawnSize = size; }
    float Aspect() const; // width / height
    float PixelsPerUnit() const;
    // The visible world rectangle.
    Rect ViewRect() const;

    Vec2 ScreenToWorldPoint(Vec2 screen) const;
    Vec2 WorldToScreenPoint(Vec2 world) const;
    // The world point under the pointer.
    Vec2 PointerWorldPoint() const;

private:
    Vec2 _pixelSize{};
    Vec2 _drawnSize{};
};

// Scales an interface laid out for a reference resolution (1080 x 1920 portrait
// by default) to the real screen. match 0 follows the width, 1 the height, and
// values between blend the two in log space.
struct ReferenceResolution {
    Vec2 size{1080, 1920};
    float match = 0;
    float ScaleFactor(Vec2 screen) const;
    // The reference-space size of the real screen.
    Vec2 CanvasSize(Vec2 screen) const;
};

} // namespace Lumora::Engine
