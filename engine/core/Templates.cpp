/*
 * Keeps a process-wide map from path to builder function and creates objects from it. Register
 * fills the map, replacing a builder already held under the same path, and Instantiate runs the
 * matching one on a new object in the current World.
 */
#include "engine/core/Templates.h"

#include <map>

#include "engine/core/Log.h"

namespace Lumora::Engine {
namespace {
// std::less<> lets find take a string_view without building a std::string.
std::map<std::string, Templates::Builder, std::less<>>& Registry() {
    static std::map<std::string, Templates::Builder, std::less<>> r;
    return r;
}
std::string LastPiece(std::string_view path) {
    auto p = path.rfind('/');
    return std::string(p == std::string_view::npos ? path : path.substr(p + 1));
}
} // namespace

void Templates::Register(const std::string& path, Builder build) { Registry()[path] = std::move(build); }
bool Templates::Exists(std::string_view path) { return Registry().find(path) != Registry().end(); }
void Templates::Clear() { Registry().clear(); }

GameObject* Templates::Instantiate(std::string_view path, Vec2 position, float rotation, GameObject* parent) {
    auto it = Registry().find(path);
    if (it == Registry().end()) {
        Log::Error("No template at " + std::string(path));
        return nullptr;
    }
    World& w = World::Current();
    w.BeginConstruction();
    // "UI/Button" gives an object named "Button(Clone)".
    GameObject& go = w.CreateObject(LastPiece(path) + "(Clone)", parent);
    it->second(go);
    // Placed after the builder has run, so the caller's position and rotation win over the
    // builder's.
    go.SetPositionAndRotation(position, rotation);
    w.EndConstruction();
    return &go;
}

} // namespace Lumora::Engine
