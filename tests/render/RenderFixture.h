#pragma once
// A world with a main camera and an offscreen software screen, for pixel tests.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Offscreen.h"
#include "engine/render/RenderSystem.h"

namespace Lumora::Engine::Testing {

inline bool Near(const Color& a, const Color& b, float tol = 0.03f) {
    return std::fabs(a.r - b.r) <= tol && std::fabs(a.g - b.g) <= tol && std::fabs(a.b - b.b) <= tol;
}
inline float Brightness(const Color& c) { return (c.r + c.g + c.b) / 3.f; }

inline std::string Str(const Color& c) {
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ", " +
           std::to_string(c.a) + ")";
}

// 200 x 200 pixels showing world -5..5 in both axes (20 pixels per unit), black background.
class RenderTest : public ::testing::Test {
protected:
    explicit RenderTest(int w = 200, int h = 200) : screen(w, h) {
        auto& camObj = world.CreateObject("Main Camera");
        camObj.tag = "MainCamera";
        camera = &camObj.AddComponent<Camera>();
        camera->orthographicSize = 5;
        camera->backgroundColor = Color::Black();
    }
    RenderStats Draw() { return screen.DrawWorld(world); }
    void Frame(double dt = 1.0 / 60.0) { world.Tick(dt); }

    World world;
    Offscreen screen;
    Camera* camera = nullptr;
};

} // namespace Lumora::Engine::Testing
