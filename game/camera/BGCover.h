#pragma once
// A picture scaled to cover the whole view while keeping its proportions (what
// is left over is cut off at the sides or the top and bottom): the star dust in
// front of the background. The stretched background may distort, this layer
// must not, so it scales evenly from 9:21 portrait to 21:9 landscape. One quad,
// no tiles, so no seams between tiles either.
//
// A frame's work is one division and, when the view changed, a new local
// scale; the sprite's quad is never rebuilt. Called by BGScaler after its fit.
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

namespace Lumora::Engine {
class SpriteRenderer;
}

namespace Lumora {

class BGCover : public Engine::Component {
public:
    Engine::Handle<Engine::SpriteRenderer> sr; // Simple mode; found on the object when not set

    // Scales the object so that the sprite covers `view` (world units), assuming
    // the parent's world scale is 1 (the camera's).
    void Cover(Engine::Vec2 view);
    // The even scale at which a sprite of `size` covers `view`; 0 when either is empty.
    static float CoverScale(Engine::Vec2 size, Engine::Vec2 view);
};

} // namespace Lumora
