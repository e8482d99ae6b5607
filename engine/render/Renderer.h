#pragma once
// Base of every component that draws: sorting layer, order in layer, a colour
// and world bounds. The RenderSystem asks each enabled renderer of an active
// object to add its triangles to the frame's DrawList (see README.md in this
// folder for how to add a renderer).
#include <string>
#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/render/DrawList.h"

namespace Lumora::Engine {

// Anything whose colour an animation can drive (renderers; interface widgets may
// implement it too).
class ColorTarget {
public:
    virtual ~ColorTarget() = default;
    virtual Color GetColor() const = 0;
    virtual void SetColor(const Color& c) = 0;
};

class Renderer : public Component, public ColorTarget {
public:
    int sortingOrder = 0;

    void SetSortingLayer(std::string_view name) { _sortingLayer = SortingLayers::Id(name); }
    void SetSortingLayerId(int id) { _sortingLayer = id; }
    int SortingLayerId() const { return _sortingLayer; }
    const std::string& SortingLayerName() const { return SortingLayers::Name(_sortingLayer); }

    // The axis-aligned world rectangle of what is drawn.
    virtual Rect Bounds() const = 0;
    // Adds this frame's triangles. Called only while active and enabled.
    virtual void Collect(DrawList& list, const RenderView& view) = 0;

protected:
    DrawKey Key() const {
        return {SortingLayers::Rank(_sortingLayer), sortingOrder, gameObject().Z(), InstanceId()};
    }
    // Object-to-screen transform for the view.
    Affine2 ToScreen(const RenderView& view) const { return view.worldToScreen * gameObject().LocalToWorld(); }

private:
    int _sortingLayer = SortingLayers::DefaultId();
};

// Bounds of points after a transform.
Rect TransformedBounds(const Affine2& m, const Rect& local);

} // namespace Lumora::Engine
