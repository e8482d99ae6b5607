#pragma once
// Service singletons found in the scene, created on demand, or loaded from a
// template under "Singletons/". Each T derives from one kind and reaches its one
// object through T::Instance().
#include <string>

#include "engine/core/BuildInfo.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "engine/core/TypeName.h"
#include "engine/core/World.h"
#include "game/shared/SingletonAsset.h"

namespace Lumora::Singletons {

namespace detail {
// Base step shared by the component kinds: register, or reject a duplicate.
template <class T>
bool RegisterOrReject(Engine::Component& self, Engine::Handle<T>& instance, const std::string& errorMessage,
                      bool surviveLoads) {
    T* mine = self.gameObject().template GetComponent<T>();
    if (instance && instance.Get() != mine) {
        Engine::Log::Error(errorMessage + Engine::FullTypeName<T>());
        Engine::Destroy(&self.gameObject());
        return false;
    }
    instance = mine;
    if (surviveLoads) self.gameObject().world().MarkDontDestroyOnLoad(self.gameObject());
    return true;
}

// Keeps the first, destroys the others' objects and logs once.
template <class T>
T* KeepFirst(const std::string& errorMessage, const std::string& nameInMessage) {
    auto all = Engine::World::Current().FindObjectsOfType<T>();
    if (all.empty()) return nullptr;
    if (all.size() > 1) {
        for (size_t i = 1; i < all.size(); ++i) Engine::Destroy(&all[i]->gameObject());
        Engine::Log::Error(errorMessage + nameInMessage);
    }
    return all.front();
}

// The registered instance; else the first in the scene (the others destroyed),
// else what `make` brings about. `nameInMessage` is called only on the slow
// path, so the fast one allocates nothing.
template <class T, class Make>
T* FindOrMake(Engine::Handle<T>& instance, const std::string& errorMessage, std::string (*nameInMessage)(),
              Make make) {
    if (instance) return instance.Get();
    if (T* found = KeepFirst<T>(errorMessage, nameInMessage())) {
        instance = found;
        return found;
    }
    make();
    return instance.Get();
}
} // namespace detail

template <class T>
class SingletonCreate : public Engine::Component {
public:
    static inline const std::string errorMessage = "More than 1 singleton exists: ";
    static bool Verbose() { return Engine::BuildInfo::IsDebugBuild(); }
    static std::string classnameWithoutNamespace() { return Engine::ShortTypeName<T>(); }

    static T* Instance() {
        return detail::FindOrMake<T>(instance, errorMessage, &Engine::FullTypeName<T>, [] {
            if (Verbose()) Engine::Log::Info("SingletonCreate: Create " + classnameWithoutNamespace());
            auto& go = Engine::World::Current().CreateObject(classnameWithoutNamespace());
            go.AddComponent<T>(); // its creation step registers it
        });
    }

    void Awake() override { OnCreate(); }
    // Subclasses extend this and call the base first.
    virtual bool OnCreate() { return detail::RegisterOrReject<T>(*this, instance, errorMessage, true); }

    static inline Engine::Handle<T> instance;
};

template <class T>
class SingletonLoad : public Engine::Component {
public:
    static inline const std::string errorMessage = "More than 1 singleton exists: ";
    static bool Verbose() { return Engine::BuildInfo::IsDebugBuild(); }
    static std::string classnameWithoutNamespace() { return Engine::ShortTypeName<T>(); }

    static T* Instance() {
        return detail::FindOrMake<T>(instance, errorMessage, &classnameWithoutNamespace, [] {
            std::string path = "Singletons/" + classnameWithoutNamespace();
            if (Verbose()) Engine::Log::Info("SingletonLoad: Load " + path);
            if (Engine::Templates::Exists(path)) {
                if (T* made = Engine::Templates::Instantiate<T>(path)) {
                    instance = made;
                    made->gameObject().name = classnameWithoutNamespace();
                }
            }
            if (!instance) Engine::Log::Error("Could not find singleton prefab " + path);
        });
    }

    void Awake() override { OnCreate(); }
    virtual bool OnCreate() { return detail::RegisterOrReject<T>(*this, instance, errorMessage, true); }

    static inline Engine::Handle<T> instance;
};

template <class T>
class SingletonScene : public Engine::Component {
public:
    static inline const std::string errorMessage = "More than 1 singleton exists: ";
    static bool Verbose() { return Engine::BuildInfo::IsDebugBuild(); }

    static T* Instance() {
        if (instance) return instance.Get();
        auto all = Engine::World::Current().FindObjectsOfType<T>();
        if (all.size() > 1) {
            for (size_t i = 1; i < all.size(); ++i) Engine::Destroy(&all[i]->gameObject());
            Engine::Log::Error(errorMessage + Engine::FullTypeName<T>());
            instance = all.front();
        } else if (all.size() == 1) {
            if (Verbose()) Engine::Log::Info("SingletonScene: Found " + Engine::FullTypeName<T>() + " in the scene");
            instance = all.front();
        } else {
            Engine::Log::Error("Could not find singleton of type: " + Engine::FullTypeName<T>());
        }
        return instance.Get();
    }

    void Awake() override { OnCreate(); }
    virtual bool OnCreate() { return detail::RegisterOrReject<T>(*this, instance, errorMessage, false); }

    static inline Engine::Handle<T> instance;
};

} // namespace Lumora::Singletons
