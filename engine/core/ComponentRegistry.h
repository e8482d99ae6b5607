#pragma once
// Per-type lists of a world's enabled components, so systems reach every
// enabled Camera, Renderer or Animator without scanning the world.
//
// A list for T is made on the first World::EnabledComponents<T>() call (one
// scan of the world then) and kept from there on: a component joins the lists
// of all its types when its OnEnable runs and leaves them when its OnDisable
// runs or it is destroyed. Joining costs one push per list; leaving only marks
// the entry, which the end of the frame drops. Entries are in creation order,
// as World::FindObjectsOfType returns them.
//
// Iterating is safe while callbacks enable, disable or destroy components:
// the loop covers the entries that existed when it began, skips those that are
// no longer enabled, and components enabled meanwhile wait for the next loop.
#include <cstdint>
#include <vector>

#include "engine/core/GameObject.h"

namespace Lumora::Engine {

struct ComponentRegistry {
    std::vector<Component*> entries;
    bool (*matches)(const Component*) = nullptr;
    // Bumped whenever a component joins or leaves.
    uint64_t version = 0;
    // One value a caller derives from the list (the main camera), valid while
    // memoVersion equals version.
    Component* memo = nullptr;
    uint64_t memoVersion = ~0ull;
    int iterating = 0;
    bool unsorted = false; // a re-enabled component was appended out of creation order
    bool dirty = false;    // holds entries that are no longer enabled

    // Restores creation order; only between loops, so no loop sees entries move.
    void SortIfNeeded();
    // Drops entries no longer enabled; returns whether any was dropped.
    void Compact();
};

// The enabled components of one type, in creation order; see the top of the file.
template <class T>
class ComponentList {
public:
    explicit ComponentList(ComponentRegistry& r) : _r(&r), _end(r.entries.size()) {
        _r->SortIfNeeded();
        ++_r->iterating;
    }
    ~ComponentList() { --_r->iterating; }
    ComponentList(const ComponentList&) = delete;
    ComponentList& operator=(const ComponentList&) = delete;

    class Iterator {
    public:
        Iterator(const ComponentRegistry* r, size_t i, size_t end) : _r(r), _i(i), _end(end) { Skip(); }
        T* operator*() const { return static_cast<T*>(_r->entries[_i]); }
        Iterator& operator++() {
            ++_i;
            Skip();
            return *this;
        }
        bool operator!=(const Iterator& o) const { return _i != o._i; }

    private:
        void Skip() {
            while (_i < _end && !_r->entries[_i]->IsEnabledInScene()) ++_i;
        }
        const ComponentRegistry* _r;
        size_t _i, _end;
    };
    Iterator begin() const { return Iterator(_r, 0, _end); }
    Iterator end() const { return Iterator(_r, _end, _end); }
    // The first enabled one, or nullptr.
    T* First() const {
        for (T* t : *this) return t;
        return nullptr;
    }
    ComponentRegistry& Registry() const { return *_r; }

private:
    ComponentRegistry* _r;
    size_t _end;
};

} // namespace Lumora::Engine
