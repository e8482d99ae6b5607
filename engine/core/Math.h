#pragma once
// Small value types shared by every layer: vectors, colours, rectangles, a 2D
// affine transform and the quaternions that level records store rotations in.
#include <algorithm>
#include <cmath>

namespace Lumora::Engine {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kDeg2Rad = kPi / 180.f;
constexpr float kRad2Deg = 180.f / kPi;

struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float _x, float _y) : x(_x), y(_y) {}
    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    constexpr Vec2& operator+=(Vec2 o) { x += o.x; y += o.y; return *this; }
    constexpr Vec2& operator-=(Vec2 o) { x -= o.x; y -= o.y; return *this; }
    constexpr Vec2& operator*=(float s) { x *= s; y *= s; return *this; }
    constexpr bool operator==(const Vec2&) const = default;
    float Length() const { return std::sqrt(x * x + y * y); }
    constexpr float SqrLength() const { return x * x + y * y; }
    Vec2 Normalized() const {
        float l = Length();
        return l > 1e-6f ? Vec2{x / l, y / l} : Vec2{};
    }
    static constexpr float Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
    static constexpr float Cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }
    static float Distance(Vec2 a, Vec2 b) { return (a - b).Length(); }
    static constexpr Vec2 Lerp(Vec2 a, Vec2 b, float t) { return a + (b - a) * t; }
    static Vec2 Rotate(Vec2 v, float degrees) {
        float r = degrees * kDeg2Rad, c = std::cos(r), s = std::sin(r);
        return {v.x * c - v.y * s, v.x * s + v.y * c};
    }
    static constexpr Vec2 Scale(Vec2 a, Vec2 b) { return {a.x * b.x, a.y * b.y}; }
};
constexpr Vec2 operator*(float s, Vec2 v) { return v * s; }

struct Vec3 {
    float x = 0, y = 0, z = 0;
    constexpr Vec3() = default;
    constexpr Vec3(float _x, float _y, float _z = 0) : x(_x), y(_y), z(_z) {}
    constexpr Vec3(Vec2 v, float _z = 0) : x(v.x), y(v.y), z(_z) {}
    constexpr Vec2 xy() const { return {x, y}; }
    constexpr bool operator==(const Vec3&) const = default;
};

// Rotation as stored by level records. Only the rotation about z matters in 2D;
// the all-zero quaternion (what a record without a rotation holds) is no rotation.
struct Quat {
    float x = 0, y = 0, z = 0, w = 1;
    bool operator==(const Quat&) const = default;
    // The unit quaternion of the same rotation; one without length (the all-zero
    // record, or a value that is not a number) is no rotation.
    Quat Normalized() const {
        float len = std::sqrt(x * x + y * y + z * z + w * w);
        if (!(len > 1e-12f) || !std::isfinite(len)) return {};
        return {x / len, y / len, z / len, w / len};
    }
    // The turn about z of the rotation seen in the xy plane, in degrees.
    float ZDegrees() const {
        Quat q = Normalized();
        float m00 = 1.f - 2.f * (q.y * q.y + q.z * q.z);
        float m10 = 2.f * (q.x * q.y + q.w * q.z);
        return std::atan2(m10, m00) * kRad2Deg;
    }
    // True when the rotation, seen in the xy plane, turns the plane over (a half
    // turn about an axis in the plane): it is then the ZDegrees turn of the plane
    // mirrored across its local x axis.
    bool MirrorsPlane() const {
        Quat q = Normalized();
        float m00 = 1.f - 2.f * (q.y * q.y + q.z * q.z);
        float m01 = 2.f * (q.x * q.y - q.w * q.z);
        float m10 = 2.f * (q.x * q.y + q.w * q.z);
        float m11 = 1.f - 2.f * (q.x * q.x + q.z * q.z);
        return m00 * m11 - m01 * m10 < -1e-6f;
    }
    static Quat FromZDegrees(float deg) {
        float h = deg * kDeg2Rad * 0.5f;
        return {0, 0, std::sin(h), std::cos(h)};
    }
};

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float _r, float _g, float _b, float _a = 1) : r(_r), g(_g), b(_b), a(_a) {}
    constexpr bool operator==(const Color&) const = default;
    constexpr Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    constexpr Color WithAlpha(float na) const { return {r, g, b, na}; }
    static constexpr Color Lerp(const Color& p, const Color& q, float t) {
        return {p.r + (q.r - p.r) * t, p.g + (q.g - p.g) * t, p.b + (q.b - p.b) * t, p.a + (q.a - p.a) * t};
    }
    static Color FromHex(unsigned rgb, float alpha = 1) {
        return {((rgb >> 16) & 0xff) / 255.f, ((rgb >> 8) & 0xff) / 255.f, (rgb & 0xff) / 255.f, alpha};
    }
    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
};

// Axis-aligned rectangle by its corners.
struct Rect {
    Vec2 min{}, max{};
    constexpr Rect() = default;
    constexpr Rect(Vec2 mn, Vec2 mx) : min(mn), max(mx) {}
    static constexpr Rect FromCenterSize(Vec2 c, Vec2 s) { return {c - s * 0.5f, c + s * 0.5f}; }
    constexpr Vec2 Center() const { return (min + max) * 0.5f; }
    constexpr Vec2 Size() const { return max - min; }
    constexpr float Width() const { return max.x - min.x; }
    constexpr float Height() const { return max.y - min.y; }
    constexpr bool Contains(Vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
    constexpr bool Overlaps(const Rect& o) const {
        return min.x <= o.max.x && max.x >= o.min.x && min.y <= o.max.y && max.y >= o.min.y;
    }
    void Encapsulate(Vec2 p) {
        min = {std::min(min.x, p.x), std::min(min.y, p.y)};
        max = {std::max(max.x, p.x), std::max(max.y, p.y)};
    }
    void Encapsulate(const Rect& r) {
        Encapsulate(r.min);
        Encapsulate(r.max);
    }
    constexpr bool operator==(const Rect&) const = default;
};

// 2D affine transform: p' = (a c; b d) p + (tx, ty).
struct Affine2 {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    static Affine2 TRS(Vec2 t, float degrees, Vec2 s) {
        float r = degrees * kDeg2Rad, cs = std::cos(r), sn = std::sin(r);
        return {cs * s.x, sn * s.x, -sn * s.y, cs * s.y, t.x, t.y};
    }
    constexpr Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    constexpr Vec2 ApplyVector(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
    constexpr Affine2 operator*(const Affine2& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d, b * o.c + d * o.d,
                a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    Affine2 Inverse() const {
        float det = a * d - b * c;
        if (std::fabs(det) < 1e-12f) return {};
        float id = 1.f / det;
        Affine2 r{d * id, -b * id, -c * id, a * id, 0, 0};
        Vec2 t = r.ApplyVector({-tx, -ty});
        r.tx = t.x;
        r.ty = t.y;
        return r;
    }
};

namespace Mathf {
inline float Clamp(float v, float lo, float hi) { return std::max(lo, std::min(hi, v)); }
inline float Clamp01(float v) { return Clamp(v, 0.f, 1.f); }
inline float Lerp(float a, float b, float t) { return a + (b - a) * t; }
inline float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
inline float InverseLerp(float a, float b, float v) { return a == b ? 0.f : Clamp01((v - a) / (b - a)); }
inline float MoveTowards(float cur, float target, float maxDelta) {
    if (std::fabs(target - cur) <= maxDelta) return target;
    return cur + (target > cur ? maxDelta : -maxDelta);
}
// Shortest signed difference between two angles in degrees, in (-180, 180].
inline float DeltaAngle(float from, float to) {
    float d = std::fmod(to - from, 360.f);
    if (d > 180.f) d -= 360.f;
    if (d <= -180.f) d += 360.f;
    return d;
}
} // namespace Mathf

} // namespace Lumora::Engine
