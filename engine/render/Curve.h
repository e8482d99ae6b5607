#pragma once
// Keyframed curves and colour gradients, shared by animation clips and particles.
#include <vector>

#include "engine/core/Math.h"

namespace Lumora::Engine {

enum class KeyInterp {
    Linear, // straight to the next key
    Smooth, // cubic Hermite with the keys' tangents (0 tangents: ease in and out)
    Step,   // holds the value until the next key
};

struct Keyframe {
    float time = 0, value = 0;
    KeyInterp interp = KeyInterp::Smooth; // how the segment after this key runs
    float inTangent = 0, outTangent = 0;  // slopes, value per second
};

class Curve {
public:
    Curve() = default;
    explicit Curve(std::vector<Keyframe> keys);
    static Curve Constant(float v);
    static Curve Linear(float t0, float v0, float t1, float v1);
    // Flat tangents at both ends: eases in and out.
    static Curve EaseInOut(float t0, float v0, float t1, float v1);

    Curve& Add(float time, float value, KeyInterp interp = KeyInterp::Smooth);
    Curve& Add(const Keyframe& k);
    // Sets tangents of Smooth keys from their neighbours (Catmull-Rom), ends flat.
    Curve& AutoTangents();

    // Before the first key: its value; after the last: the last value.
    float Evaluate(float t) const;
    bool Empty() const { return _keys.empty(); }
    float Duration() const { return _keys.empty() ? 0.f : _keys.back().time; }
    const std::vector<Keyframe>& Keys() const { return _keys; }

private:
    std::vector<Keyframe> _keys; // sorted by time
};

// Colour over 0..1: colour keys and alpha keys, each interpolated linearly.
class Gradient {
public:
    Gradient() = default;
    Gradient(Color from, Color to);
    Gradient& AddColor(float t, Color c);
    Gradient& AddAlpha(float t, float a);
    Color Evaluate(float t) const;

private:
    std::vector<std::pair<float, Color>> _colors;
    std::vector<std::pair<float, float>> _alphas;
};

} // namespace Lumora::Engine
