#pragma once
// Data-asset services: the one object of T is the JSON data asset at the resource
// root named after the class ("GameSettings", "GameLevelAssets", ...).
#include <string>
#include <string_view>

#include "engine/core/Resources.h"
#include "engine/core/TypeName.h"

namespace Lumora::Singletons {

template <class T>
class SingletonAsset {
public:
    virtual ~SingletonAsset() = default;

    static T* Instance() {
        if (!instance) instance = Engine::Resources::LoadAsset<T>(classnameWithoutNamespace());
        return instance;
    }
    static std::string classnameWithoutNamespace() { return Engine::ShortTypeName<T>(); }
    static bool Verbose();
    // Forgets the loaded asset so the next access loads it again (tests).
    static void ResetInstance() { instance = nullptr; }

    static inline T* instance = nullptr;
};

} // namespace Lumora::Singletons

#include "engine/core/BuildInfo.h"
template <class T>
bool Lumora::Singletons::SingletonAsset<T>::Verbose() { return Lumora::Engine::BuildInfo::IsDebugBuild(); }
