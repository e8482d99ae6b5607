/*
 * Evaluates keyframed float curves and colour gradients. Both keep their keys sorted as they are
 * added, and evaluation relies on that order to find the two keys around a time. Outside the key
 * range the nearest end value is held. A curve segment takes its interpolation from its left key,
 * while a gradient samples colour and alpha from separate key lists and joins them at the end.
 */
#include "engine/render/Curve.h"

#include <algorithm>

namespace Lumora::Engine {

Curve::Curve(std::vector<Keyframe> keys) : _keys(std::move(keys)) {
    // The sort is stable, so keys sharing a time keep the order given, and that order decides
    // which one Evaluate uses.
    std::stable_sort(_keys.begin(), _keys.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

Curve Curve::Constant(float v) { return Curve({Keyframe{0, v, KeyInterp::Linear}}); }

Curve Curve::Linear(float t0, float v0, float t1, float v1) {
    return Curve({Keyframe{t0, v0, KeyInterp::Linear}, Keyframe{t1, v1, KeyInterp::Linear}});
}

Curve Curve::EaseInOut(float t0, float v0, float t1, float v1) {
    return Curve({Keyframe{t0, v0, KeyInterp::Smooth}, Keyframe{t1, v1, KeyInterp::Smooth}});
}

Curve& Curve::Add(float time, float value, KeyInterp interp) { return Add(Keyframe{time, value, interp}); }

Curve& Curve::Add(const Keyframe& k) {
    // Inserts after keys of equal time. Two keys at one time in the middle of a curve make a jump,
    // and the later one gives the value at that exact time.
    auto it = std::upper_bound(_keys.begin(), _keys.end(), k.time,
                               [](float t, const Keyframe& key) { return t < key.time; });
    _keys.insert(it, k);
    return *this;
}

// Works on the keys present now, so call it after the last Add. It overwrites tangents that were
// set by hand.
Curve& Curve::AutoTangents() {
    for (size_t i = 0; i < _keys.size(); ++i) {
        if (i == 0 || i + 1 == _keys.size()) {
            _keys[i].inTangent = _keys[i].outTangent = 0;
            continue;
        }
        float dt = _keys[i + 1].time - _keys[i - 1].time;
        // The slope runs between the two neighbours and ignores the key's own value: neighbours
        // (0, 0) and (3, 6) give 6 / 3 = 2.
        float s = dt > 0 ? (_keys[i + 1].value - _keys[i - 1].value) / dt : 0.f;
        _keys[i].inTangent = _keys[i].outTangent = s;
    }
    return *this;
}

float Curve::Evaluate(float t) const {
    if (_keys.empty()) return 0;
    if (t <= _keys.front().time) return _keys.front().value;
    if (t >= _keys.back().time) return _keys.back().value;
    // The end checks above leave t strictly between the first and last key, so the result is
    // neither begin nor end and the key before it exists.
    auto it = std::upper_bound(_keys.begin(), _keys.end(), t, [](float x, const Keyframe& k) { return x < k.time; });
    const Keyframe& b = *it;
    const Keyframe& a = *(it - 1);
    float dt = b.time - a.time;
    if (dt <= 0) return b.value;
    float s = (t - a.time) / dt;
    switch (a.interp) {
    case KeyInterp::Step: return a.value;
    case KeyInterp::Linear: return a.value + (b.value - a.value) * s;
    case KeyInterp::Smooth: break;
    }
    float s2 = s * s, s3 = s2 * s;
    // Hermite weights. Tangents are slopes per second while s runs 0 to 1, hence the factor dt.
    // From 0 to 10 with flat tangents, s = 0.25 gives h01 = 0.15625 and a value of 1.5625, against
    // 2.5 for Linear.
    float h00 = 2 * s3 - 3 * s2 + 1, h10 = s3 - 2 * s2 + s, h01 = -2 * s3 + 3 * s2, h11 = s3 - s2;
    return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

Gradient::Gradient(Color from, Color to) {
    AddColor(0, from);
    AddColor(1, to);
    // Alpha keys must be added separately, because Evaluate ignores the alpha stored in colour
    // keys.
    AddAlpha(0, from.a);
    AddAlpha(1, to.a);
}

Gradient& Gradient::AddColor(float t, Color c) {
    _colors.emplace_back(t, c);
    std::stable_sort(_colors.begin(), _colors.end(), [](auto& a, auto& b) { return a.first < b.first; });
    return *this;
}

Gradient& Gradient::AddAlpha(float t, float a) {
    _alphas.emplace_back(t, a);
    std::stable_sort(_alphas.begin(), _alphas.end(), [](auto& a, auto& b) { return a.first < b.first; });
    return *this;
}

namespace {
template <class V, class L>
V Sample(const std::vector<std::pair<float, V>>& keys, float t, V none, L lerp) {
    // An empty list yields the fallback: white for colours, 1 for alpha.
    if (keys.empty()) return none;
    if (t <= keys.front().first) return keys.front().second;
    if (t >= keys.back().first) return keys.back().second;
    for (size_t i = 1; i < keys.size(); ++i)
        if (t <= keys[i].first) {
            float span = keys[i].first - keys[i - 1].first;
            float s = span > 0 ? (t - keys[i - 1].first) / span : 1.f;
            return lerp(keys[i - 1].second, keys[i].second, s);
        }
    return keys.back().second;
}
} // namespace

Color Gradient::Evaluate(float t) const {
    Color c = Sample(_colors, t, Color::White(), [](const Color& a, const Color& b, float s) { return Color::Lerp(a, b, s); });
    float a = Sample(_alphas, t, 1.f, [](float x, float y, float s) { return x + (y - x) * s; });
    return c.WithAlpha(a);
}

} // namespace Lumora::Engine
