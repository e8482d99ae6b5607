// The rectangle arithmetic of the camera framing: sizes for screens of any
// shape, blends that must not overshoot, and the margins.
#include <gtest/gtest.h>

#include "game/camera/CameraFocus.h"

using Lumora::CameraFocus;
using Lumora::Engine::Rect;
using Lumora::Engine::Vec2;

namespace {

Rect R(float x, float y, float w, float h) { return {{x, y}, {x + w, y + h}}; }

void ExpectRect(const Rect& got, const Rect& want) {
    EXPECT_NEAR(got.min.x, want.min.x, 1e-4f);
    EXPECT_NEAR(got.min.y, want.min.y, 1e-4f);
    EXPECT_NEAR(got.max.x, want.max.x, 1e-4f);
    EXPECT_NEAR(got.max.y, want.max.y, 1e-4f);
}

struct SizeCase {
    const char* name;
    Vec2 screen; // pixels
    Rect rect;
    float want;
    friend void PrintTo(const SizeCase& c, std::ostream* os) { *os << c.name; }
};

class SizeForRect : public ::testing::TestWithParam<SizeCase> {};

TEST_P(SizeForRect, ShowsTheWholeRectangleButNeverLessThanTheMinimum) {
    const auto& c = GetParam();
    EXPECT_NEAR(CameraFocus::SizeForRect(c.rect, c.screen.x / c.screen.y, 10.f), c.want, 0.01f) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Screens, SizeForRect,
    ::testing::Values(
        // Portrait phone: a wide rectangle is bound by its width (1920/1080 x 15).
        SizeCase{"portrait wide", {1080, 1920}, R(-15, 0, 30, 10), 26.67f},
        SizeCase{"portrait tall", {1080, 1920}, R(0, 0, 10, 30), 15.f},
        SizeCase{"portrait small", {1080, 1920}, R(0, 0, 4, 4), 10.f},
        // Landscape: the same wide rectangle fits in the minimum size.
        SizeCase{"landscape wide", {1920, 1080}, R(-15, 0, 30, 10), 10.f},
        SizeCase{"landscape very wide", {1920, 1080}, R(0, 0, 60, 10), 16.875f},
        SizeCase{"square", {1000, 1000}, R(0, 0, 40, 24), 20.f},
        SizeCase{"tablet 3:4 tall", {1536, 2048}, R(0, 0, 12, 40), 20.f}),
    [](const auto& info) {
        std::string n = info.param.name;
        for (auto& ch : n)
            if (ch == ' ' || ch == ':') ch = '_';
        return n;
    });

TEST(SizeForRectDegenerate, AZeroSizedScreenFallsBackToASquareView) {
    EXPECT_NEAR(CameraFocus::SizeForRect(R(0, 0, 30, 10), 0.f, 10.f), 15.f, 1e-4f);
    EXPECT_NEAR(CameraFocus::SizeForRect(R(0, 0, 30, 10), 1.f / 0.f, 10.f), 15.f, 1e-4f);
}

struct BlendCase {
    float t;
    Rect want;
    friend void PrintTo(const BlendCase& c, std::ostream* os) { *os << c.t; }
};

class BlendClamp : public ::testing::TestWithParam<BlendCase> {};

// Curves may overshoot 0..1; the blend must not push the view past either end.
TEST_P(BlendClamp, InterpolatesBothCornersWithTClampedToZeroOne) {
    Rect a = R(0, 0, 10, 10), b = R(10, 20, 30, 40);
    ExpectRect(CameraFocus::Blend(a, b, GetParam().t), GetParam().want);
}

INSTANTIATE_TEST_SUITE_P(Ts, BlendClamp,
                         ::testing::Values(BlendCase{-0.5f, R(0, 0, 10, 10)}, BlendCase{0.f, R(0, 0, 10, 10)},
                                           BlendCase{0.5f, {{5, 10}, {25, 35}}}, BlendCase{1.f, R(10, 20, 30, 40)},
                                           BlendCase{1.7f, R(10, 20, 30, 40)}));

TEST(RectOps, ExpandGrowsEverySideAndIncludeTakesTheHull) {
    ExpectRect(CameraFocus::Expand(R(1, 2, 3, 4), 5), {{-4, -3}, {9, 11}});
    ExpectRect(CameraFocus::Expand(R(1, 2, 3, 4), 0), R(1, 2, 3, 4));
    ExpectRect(CameraFocus::Include(R(0, 0, 1, 1), R(5, -3, 1, 1)), {{0, -3}, {6, 1}});
    // A rectangle inside another leaves it unchanged.
    ExpectRect(CameraFocus::Include(R(0, 0, 10, 10), R(2, 2, 1, 1)), R(0, 0, 10, 10));
}

} // namespace
