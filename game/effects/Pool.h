#pragma once
// A pool of ready, inactive copies of one object template. Items are handed out
// first-free first-reused and come back parked under the pool's pivot; the pool
// only grows and never destroys an item.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "engine/core/TypeName.h"
#include "engine/core/World.h"

namespace Lumora::HyperCasual {

// Base of every pooled item: activation and deactivation are the pool's hooks.
class PooledObject : public Lumora::Engine::Component {
public:
    virtual void OnInitPoolObj() { gameObject().SetActive(true); }
    virtual void OnReturnedPoolObj() { gameObject().SetActive(false); }
};

template <class T>
class ObjectPool {
public:
    // `templatePath` names the item template; `pivot` parks the free items.
    ObjectPool(std::string templatePath, int startCount, Lumora::Engine::GameObject* pivot)
        : _templatePath(std::move(templatePath)), _pivot(pivot) {
        // Handing out and taking back the first startCount items then never allocates.
        unusedObjects.reserve(static_cast<size_t>(std::max(startCount, 0)));
        usedObjects.reserve(static_cast<size_t>(std::max(startCount, 0)));
        for (int i = 0; i < startCount; ++i)
            if (T* item = CreateObj()) unusedObjects.push_back(item);
    }

    T* CreateObj() {
        using namespace Lumora::Engine;
        T* item = Templates::Instantiate<T>(_templatePath, {}, 0, _pivot.Get());
        if (!item) {
            Log::Error("Pool template " + _templatePath + " has no " + ShortTypeName<T>());
            return nullptr;
        }
        item->OnReturnedPoolObj();
        return item;
    }

    T* GetObject() {
        Prune();
        T* item = nullptr;
        if (unusedObjects.empty()) {
            item = CreateObj();
            if (!item) return nullptr;
        } else {
            item = unusedObjects.front().Get();
            unusedObjects.erase(unusedObjects.begin());
        }
        usedObjects.push_back(item);
        item->gameObject().SetParent(nullptr);
        item->OnInitPoolObj();
        return item;
    }

    void ReturnObject(T* obj) {
        using namespace Lumora::Engine;
        if (!obj || !obj->IsAlive()) return;
        if (!Contains(usedObjects, obj)) {
            if (Contains(unusedObjects, obj)) {
                Log::Error("Returned object already in unused?");
            } else {
                Log::Error("Returned object does not belong to this pool?");
                usedObjects.push_back(obj);
            }
            Log::RequestDebugBreak();
        }
        obj->gameObject().SetParent(_pivot.Get(), false);
        obj->OnReturnedPoolObj();
        std::erase_if(usedObjects, [obj](auto& h) { return h.Get() == obj; });
        if (!Contains(unusedObjects, obj)) unusedObjects.push_back(obj);
    }

    size_t Size() const { return unusedObjects.size() + usedObjects.size(); }

    std::vector<Lumora::Engine::Handle<T>> unusedObjects;
    std::vector<Lumora::Engine::Handle<T>> usedObjects;

private:
    static bool Contains(const std::vector<Lumora::Engine::Handle<T>>& v, T* obj) {
        return std::any_of(v.begin(), v.end(), [obj](auto& h) { return h.Get() == obj; });
    }
    // Items destroyed with their user (a burst on a removed block) are gone.
    void Prune() {
        std::erase_if(unusedObjects, [](auto& h) { return !h; });
        std::erase_if(usedObjects, [](auto& h) { return !h; });
    }

    std::string _templatePath;
    Lumora::Engine::Handle<Lumora::Engine::GameObject> _pivot;
};

} // namespace Lumora::HyperCasual
