#pragma once
// A stable sort that needs no memory and is linear on input that is already
// nearly in order: for lists sorted again every frame (the interface's
// canvases, the camera's blocks by distance), where std::stable_sort would ask
// for a temporary buffer each time.
#include <iterator>
#include <utility>

namespace Lumora::Engine {

// Returns whether anything moved.
template <class It, class Less>
bool StableInsertionSort(It first, It last, Less less) {
    bool moved = false;
    if (first == last) return moved;
    for (It i = std::next(first); i != last; ++i) {
        if (!less(*i, *std::prev(i))) continue; // already in place
        moved = true;
        auto value = std::move(*i);
        It j = i;
        for (; j != first && less(value, *std::prev(j)); --j) *j = std::move(*std::prev(j));
        *j = std::move(value);
    }
    return moved;
}

} // namespace Lumora::Engine
