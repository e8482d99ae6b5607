#pragma once
// A small number per type, handed out on first use and the same in every world
// and thread; it indexes a world's per-type tables (component lists, systems)
// where a hash of the type's name would cost a string walk per look-up.
#include <atomic>
#include <cstdint>

namespace Lumora::Engine {

namespace detail {
inline uint32_t NextTypeSlot() {
    static std::atomic<uint32_t> next{0};
    return next.fetch_add(1, std::memory_order_relaxed);
}
} // namespace detail

template <class T>
uint32_t TypeSlot() {
    static const uint32_t slot = detail::NextTypeSlot();
    return slot;
}

} // namespace Lumora::Engine
