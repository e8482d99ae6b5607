#pragma once
// A stable sort that needs no memory and is linear on input that is already
// nearly in order: for lists sorted again every frame (the interface's
// canvases, the camera's blocks by distance), where std::stable_sort would ask
// for a temporary buffer each time.
#include <iterator>
#include <utility>

namespace Lumora::Engine {

template <class It, class Less>
void StableInsertionSort(It first, It last, Less less) {
    if (first == last) return;
    for (It i = std::next(first); i != last; ++i) {
        auto value = std::move(*i);
        It j = i;
        for (; j != first && less(value, *std::prev(j)); --j) *j = std::move(*std::prev(j));
        *j = std::move(value);
    }
}

} // namespace Lumora::Engine
