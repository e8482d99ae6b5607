#pragma once
// Hostile level texts, made on the fly (some are megabytes): the shapes of the
// inputs that once crashed the physics engine or hung the game.
#include <cmath>
#include <filesystem>
#include <string>

namespace Lumora::RobustnessTests {

inline std::filesystem::path ShippedLevelsDir() {
    return std::filesystem::path(LUMORA_SOURCE_RESOURCES) / "GameLevels";
}

inline std::string Point(double x, double y) {
    return "{\"x\":" + std::to_string(x) + ",\"y\":" + std::to_string(y) + "}";
}

// `n` corners on a circle of radius 3, in outline order.
inline std::string PolygonPoints(int n) {
    std::string pts;
    for (int i = 0; i < n; ++i) {
        double a = -2 * M_PI * i / n;
        pts += (i ? "," : "") + Point(3 * std::cos(a), 3 * std::sin(a));
    }
    return pts;
}

inline std::string PolygonLevel(int corners) {
    return R"({"player":{"x":0,"y":6},"blockData":[{"shape":2,"isKinematic":true,"polygonPoints":[)" +
           PolygonPoints(corners) + "]}]}";
}

// `count` polygon blocks of `corners` corners each, side by side.
inline std::string PolygonsLevel(int count, int corners) {
    std::string blocks;
    for (int i = 0; i < count; ++i)
        blocks += std::string(i ? "," : "") + R"({"shape":2,"isKinematic":true,"position":)" + Point(i * 8, 0) +
                  ",\"polygonPoints\":[" + PolygonPoints(corners) + "]}";
    return R"({"player":{"x":0,"y":6},"blockData":[)" + blocks + "]}";
}

// One exploding 4 x 2 box with `points` burst points spread inside it.
inline std::string BurstLevel(int points) {
    std::string pts;
    for (int i = 0; i < points; ++i) pts += (i ? "," : "") + Point(-1.8 + 3.6 * ((i * 37) % 101) / 100.0, -0.8 + 1.6 * ((i * 53) % 97) / 96.0);
    return R"({"player":{"x":0,"y":4},"blockData":[{"isKinematic":true,"useExplode":true,"boxSize":{"x":4,"y":2},)"
           R"("explodePoints":[)" + pts + "]}]}";
}

// `count` 4 x 1 boxes: piled onto nearly one spot (dynamic, as a mutated level
// would have them), or spread on a grid (kinematic).
inline std::string BoxesLevel(int count, bool piled) {
    std::string blocks;
    for (int i = 0; i < count; ++i) {
        std::string pos = piled ? Point(i * 0.001, i * 0.001) : Point((i % 50) * 6.0, (i / 50) * 3.0);
        blocks += std::string(i ? "," : "") + "{\"boxSize\":{\"x\":4,\"y\":1},\"isKinematic\":" +
                  (piled ? "false" : "true") + ",\"position\":" + pos + "}";
    }
    return R"({"player":{"x":0,"y":6},"blockData":[)" + blocks + "]}";
}

// The largest shapes the validator lets through, all on screen at the start:
// a 10,000-unit box, a circle and a 256-corner polygon 18,000 units across; the
// block the ball lands on holds a field 10,000 units wide. (Tiled walls have a
// test of their own.)
inline std::string HugeShapesLevel() {
    std::string ring;
    for (int i = 0; i < 256; ++i) {
        double a = -2 * M_PI * i / 256;
        ring += (i ? "," : "") + Point(9000 * std::cos(a), 9000 * std::sin(a));
    }
    return R"({"player":{"x":0,"y":3},"blockData":[)"
           R"({"boxSize":{"x":4,"y":1},"useEffector":true,"effectorRadius":10000,"effectorPower":-1},)"
           R"({"isKinematic":true,"position":{"x":0,"y":-6000},"boxSize":{"x":10000,"y":10000}},)"
           R"({"isKinematic":true,"shape":1,"position":{"x":-9500,"y":0},"circleRadius":9000},)"
           R"({"isKinematic":true,"shape":2,"position":{"x":9500,"y":0},"polygonPoints":[)" + ring + "]}]}";
}

} // namespace Lumora::RobustnessTests
