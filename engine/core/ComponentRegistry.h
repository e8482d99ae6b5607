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
    explicit ComponentList(ComponentRegistry& r) : r_(&r), end_(r.entries.size()) {
        r_->SortIfNeeded();
        ++r_->iterating;
    }
    ~ComponentList() { --r_->iterating; }
    ComponentList(const ComponentList&) = delete;
    ComponentList& operator=(const ComponentList&) = delete;

    class Iterator {
    public:
        Iterator(const ComponentRegistry* r, size_t i, size_t end) : r_(r), i_(i), end_(end) { Skip(); }
        T* operator*() const { return static_cast<T*>(r_->entries[i_]); }
        Iterator& operator++() {
            ++i_;
            Skip();
            return *this;
        }
        bool operator!=(const Iterator& o) const { return i_ != o.i_; }

    private:
        void Skip() {
            while (i_ < end_ && !r_->entries[i_]->IsEnabledInScene()) ++i_;
        }
        const ComponentRegistry* r_;
        size_t i_, end_;
    };
    Iterator begin() const { return Iterator(r_, 0, end_); }
    Iterator end() const { return Iterator(r_, end_, end_); }
    // The first enabled one, or nullptr.
    T* First() const {
        for (T* t : *this) return t;
        return nullptr;
    }
    ComponentRegistry& Registry() const { return *r_; }

private:
    ComponentRegistry* r_;
    size_t end_;
};

} // namespace Lumora::Engine
