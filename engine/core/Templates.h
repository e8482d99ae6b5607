#pragma once
// Object templates: named builders that make a ready object tree, addressed by
// resource path ("Singletons/ObjectPool", "SkinModels/Default"). A template is
// C++ code rather than a data file because components have no reflection here;
// its data can still come from a JSON resource of the same path, read by the
// builder. Components made by a builder wake (Awake/OnEnable) only once the whole
// tree is built, so the builder can set their fields first.
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/World.h"

namespace Lumora::Engine {

class Templates {
public:
    using Builder = std::function<void(GameObject& root)>;

    static void Register(const std::string& path, Builder build);
    static bool Exists(std::string_view path);
    // Makes the template's tree at a world position and rotation, under parent.
    // nullptr (and an error line) when no template has that path.
    static GameObject* Instantiate(std::string_view path, Vec2 position = {}, float rotation = 0,
                                   GameObject* parent = nullptr);
    template <class T>
    static T* Instantiate(std::string_view path, Vec2 position = {}, float rotation = 0,
                          GameObject* parent = nullptr) {
        GameObject* go = Instantiate(path, position, rotation, parent);
        return go ? go->GetComponent<T>() : nullptr;
    }
    static void Clear();
};

} // namespace Lumora::Engine
