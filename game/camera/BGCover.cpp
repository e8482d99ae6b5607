/*
 * Scales a sprite evenly until it covers the view, writing the scale only when it changed.
 */
#include "game/camera/BGCover.h"

#include <algorithm>

#include "engine/render/Sprite.h"

namespace Lumora {

using namespace Engine;

float BGCover::CoverScale(Vec2 size, Vec2 view) {
    if (!(size.x > 0) || !(size.y > 0) || !(view.x > 0) || !(view.y > 0)) return 0;
    // The larger ratio wins: a 10 by 10 sprite in a 9 by 21 view gets 2.1, not 0.9.
    return std::max(view.x / size.x, view.y / size.y);
}

void BGCover::Cover(Vec2 view) {
    if (!sr) sr = gameObject().GetComponent<SpriteRenderer>();
    SpriteRenderer* r = sr.Get();
    if (!r || !r->sprite) return;
    float s = CoverScale(r->sprite->Size(), view);
    if (s > 0 && !(gameObject().LocalScale() == Vec2{s, s})) gameObject().SetLocalScale(s);
}

} // namespace Lumora
