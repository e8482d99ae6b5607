#pragma once
// Position of each touching pair in a flat list, by the pair's two ids: an
// open-addressing table (linear probing, backward-shift removal, no
// tombstones). A level where hundreds of blocks start piled up has hundreds of
// thousands of touching pairs; looking each one up by a scan of the list made
// every new contact cost as much as all the others together.
//
// Find, Set and Erase are O(1) on average. The table only allocates when it
// grows (at half full, doubling), so a steady scene allocates nothing.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Lumora::Engine::PhysicsDetail {

class PairIndex {
public:
    static constexpr size_t npos = SIZE_MAX;

    size_t Find(uint64_t a, uint64_t b) const {
        if (_slots.empty()) return npos;
        for (size_t i = Home(a, b);; i = Next(i)) {
            const Slot& s = _slots[i];
            if (s.value == npos) return npos;
            if (s.a == a && s.b == b) return s.value;
        }
    }

    // Adds the pair or changes its value.
    void Set(uint64_t a, uint64_t b, size_t value) {
        if ((_count + 1) * 2 > _slots.size()) Grow();
        for (size_t i = Home(a, b);; i = Next(i)) {
            Slot& s = _slots[i];
            if (s.value == npos) {
                s = {a, b, value};
                ++_count;
                return;
            }
            if (s.a == a && s.b == b) {
                s.value = value;
                return;
            }
        }
    }

    void Erase(uint64_t a, uint64_t b) {
        if (_slots.empty()) return;
        size_t i = Home(a, b);
        for (;; i = Next(i)) {
            if (_slots[i].value == npos) return;
            if (_slots[i].a == a && _slots[i].b == b) break;
        }
        // Pull later entries of the same run back so that no probe stops early.
        for (size_t j = Next(i);; j = Next(j)) {
            Slot& s = _slots[j];
            if (s.value == npos) break;
            size_t home = Home(s.a, s.b);
            bool between = i <= j ? (i < home && home <= j) : (i < home || home <= j);
            if (between) continue;
            _slots[i] = s;
            i = j;
        }
        _slots[i].value = npos;
        --_count;
    }

    void Clear() {
        for (Slot& s : _slots) s.value = npos;
        _count = 0;
    }
    size_t Size() const { return _count; }

private:
    struct Slot {
        uint64_t a = 0, b = 0;
        size_t value = npos;
    };

    size_t Home(uint64_t a, uint64_t b) const {
        uint64_t h = a * 0x9E3779B97F4A7C15ull ^ (b + 0x632BE59BD9B4E019ull) * 0xC2B2AE3D27D4EB4Full;
        h ^= h >> 29;
        return static_cast<size_t>(h) & (_slots.size() - 1);
    }
    size_t Next(size_t i) const { return (i + 1) & (_slots.size() - 1); }

    void Grow() {
        std::vector<Slot> old;
        old.swap(_slots);
        _slots.assign(old.empty() ? 64 : old.size() * 2, Slot{});
        _count = 0;
        for (const Slot& s : old)
            if (s.value != npos) Set(s.a, s.b, s.value);
    }

    std::vector<Slot> _slots;
    size_t _count = 0;
};

} // namespace Lumora::Engine::PhysicsDetail
