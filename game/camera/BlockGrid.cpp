/*
 * Hashes blocks into square cells, where each bucket is a doubly linked list threaded through the
 * entries by index. A table of block addresses, kept sorted, leads from a block to its entry, so
 * moving or removing one starts with a binary search. Build fills everything first; Move and
 * Remove then relink single entries, and Nearest reads the buckets ring by ring inside the box of
 * cells occupied so far. Entries are not erased between builds, so an index stays valid as a link.
 */
#include "game/camera/BlockGrid.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/GameObject.h"
#include "game/level/BlockController.h"

namespace Lumora {

using namespace Engine;

namespace {
// Cells are kept to a sane range: a block far outside any level still lands
// in an edge cell rather than overflowing the coordinates.
constexpr float kMaxCellCoordinate = 1 << 20;
} // namespace

void BlockGrid::Clear() {
    _entries.clear();
    _slots.clear();
    // The bucket array keeps its size. With nothing live, Nearest returns before it reads a
    // bucket, which also covers a grid never built, whose bucket array is empty.
    std::fill(_buckets.begin(), _buckets.end(), -1);
    _min = {0, 0};
    // A maximum below the minimum marks the box as empty; Grow tests for this.
    _max = {-1, -1};
    _live = 0;
}

void BlockGrid::Build(const std::vector<Item>& items) {
    Clear();
    if (items.empty()) return;
    // About one block per cell: the side of the square each block would have
    // if they were spread evenly over their bounding box.
    Vec2 lo = items.front().position, hi = lo;
    for (const Item& it : items) {
        lo = {std::min(lo.x, it.position.x), std::min(lo.y, it.position.y)};
        hi = {std::max(hi.x, it.position.x), std::max(hi.y, it.position.y)};
    }
    // Each side counts as at least 1, so blocks in a line or on one point still give an area. 100
    // blocks over 40 by 10 give cells of sqrt(400 / 100) = 2 units.
    float area = std::max(hi.x - lo.x, 1.f) * std::max(hi.y - lo.y, 1.f);
    float side = std::sqrt(area / static_cast<float>(items.size()));
    _cell = std::isfinite(side) ? std::clamp(side, 1.f, 64.f) : 8.f;
    // Bucket masks with the size minus one, so the size must be a power of two. 100 items double
    // 16 up to 256.
    size_t buckets = 16;
    while (buckets < items.size() * 2) buckets *= 2;
    _buckets.assign(buckets, -1);
    _entries.reserve(items.size());
    _slots.reserve(items.size());
    for (const Item& it : items) {
        if (!it.block) continue;
        auto slot = static_cast<int32_t>(_entries.size());
        _entries.push_back({it, CellOf(it.position)});
        _slots.emplace_back(it.block.Get(), slot);
    }
    // Pairs order by address and then slot, which puts a repeated block's first listing ahead for
    // unique to keep.
    std::sort(_slots.begin(), _slots.end());
    // A block listed twice is indexed once, at its first listing.
    auto dup = std::unique(_slots.begin(), _slots.end(), [](auto& a, auto& b) { return a.first == b.first; });
    _slots.erase(dup, _slots.end());
    // Only the surviving slots are linked. The entry of a repeated listing stays in _entries, but
    // no bucket reaches it.
    for (auto& [block, slot] : _slots) {
        Link(slot);
        ++_live;
    }
}

int32_t BlockGrid::SlotOf(const Game::BlockController* block) const {
    auto it = std::lower_bound(_slots.begin(), _slots.end(), block, [](auto& e, auto* b) { return e.first < b; });
    return it != _slots.end() && it->first == block ? it->second : -1;
}

BlockGrid::Cell BlockGrid::CellOf(Vec2 p) const {
    auto coord = [this](float v) {
        // Rounding down keeps the cells even across zero: -0.5 falls in cell -1, where truncation
        // would put it in 0. The clamp comes before the cast because converting a float that does
        // not fit an int32_t is undefined.
        float c = std::floor(v / _cell);
        if (!std::isfinite(c)) c = 0;
        return static_cast<int32_t>(std::clamp(c, -kMaxCellCoordinate, kMaxCellCoordinate));
    };
    return {coord(p.x), coord(p.y)};
}

// Unsigned arithmetic lets the products wrap. Different cells can share a bucket, so readers must
// compare the cell as well.
uint32_t BlockGrid::Bucket(Cell c) const {
    uint32_t h = static_cast<uint32_t>(c.x) * 73856093u ^ static_cast<uint32_t>(c.y) * 19349663u;
    return h & static_cast<uint32_t>(_buckets.size() - 1);
}

void BlockGrid::Grow(Cell c) {
    if (_max.x < _min.x) {
        _min = _max = c;
        return;
    }
    _min = {std::min(_min.x, c.x), std::min(_min.y, c.y)};
    _max = {std::max(_max.x, c.x), std::max(_max.y, c.y)};
}

void BlockGrid::Link(int32_t slot) {
    Entry& e = _entries[static_cast<size_t>(slot)];
    int32_t& head = _buckets[Bucket(e.cell)];
    e.prev = -1;
    e.next = head;
    if (head >= 0) _entries[static_cast<size_t>(head)].prev = slot;
    head = slot;
    e.live = true;
    Grow(e.cell);
}

void BlockGrid::Unlink(int32_t slot) {
    Entry& e = _entries[static_cast<size_t>(slot)];
    if (e.prev >= 0) _entries[static_cast<size_t>(e.prev)].next = e.next;
    else _buckets[Bucket(e.cell)] = e.next;
    if (e.next >= 0) _entries[static_cast<size_t>(e.next)].prev = e.prev;
    e.prev = e.next = -1;
    e.live = false;
}

void BlockGrid::Move(const Game::BlockController* block, Vec2 position) {
    int32_t slot = SlotOf(block);
    if (slot < 0) return;
    Entry& e = _entries[static_cast<size_t>(slot)];
    e.item.position = position;
    if (!e.live) return;
    Cell c = CellOf(position);
    if (c == e.cell) return;
    // Unlink finds the list head through e.cell, so the old cell must stay in place until the
    // entry is out.
    Unlink(slot);
    e.cell = c;
    Link(slot);
}

void BlockGrid::Remove(const Game::BlockController* block) {
    int32_t slot = SlotOf(block);
    if (slot < 0) return;
    if (_entries[static_cast<size_t>(slot)].live) {
        Unlink(slot);
        --_live;
    }
    // Only the address is dropped, which keeps the table sorted and the other slots unchanged. A
    // later Move of this block finds no slot and does nothing.
    _slots.erase(std::find_if(_slots.begin(), _slots.end(), [block](auto& e) { return e.first == block; }));
}

void BlockGrid::Visit(Cell c, Vec2 p, Game::BlockController*& best, float& bestDistance, uint32_t& bestIndex) const {
    for (int32_t s = _buckets[Bucket(c)]; s >= 0; s = _entries[static_cast<size_t>(s)].next) {
        const Entry& e = _entries[static_cast<size_t>(s)];
        if (!(e.cell == c)) continue;
        Game::BlockController* b = e.item.block.Get();
        if (!b) continue;
        float d = Vec2::Distance(b->gameObject().Position(), p);
        // The level index settles equal distances, so the result does not depend on the order
        // within a bucket.
        if (!best || d < bestDistance || (d == bestDistance && e.item.levelIndex < bestIndex)) {
            best = b;
            bestDistance = d;
            bestIndex = e.item.levelIndex;
        }
    }
}

Game::BlockController* BlockGrid::Nearest(Vec2 p) const {
    if (_live == 0) return nullptr;
    Cell c = CellOf(p);
    Game::BlockController* best = nullptr;
    float bestDistance = std::numeric_limits<float>::max();
    uint32_t bestIndex = 0;
    // Rings of cells at growing Chebyshev distance r, clipped to the occupied
    // box. A block r rings out lies at least (r - 1) cells away along one axis.
    int32_t far = std::max({c.x - _min.x, _max.x - c.x, c.y - _min.y, _max.y - c.y});
    // Zero when the point's cell is inside the box, otherwise the gap to it, so a search from
    // outside skips the empty rings. In a single row with cells 0 to 4 occupied and the point in
    // cell 7, the rings run from 3 to 7.
    int32_t near = std::max({_min.x - c.x, c.x - _max.x, _min.y - c.y, c.y - _max.y, 0});
    for (int32_t r = near; r <= far; ++r) {
        // With cells of 2 and a best distance of 3, ring 2 is still searched (2 is not above 3)
        // and ring 3 stops the loop (4 is). The strict comparison lets an equally distant block
        // with a lower index still win.
        if (best && r >= 1 && static_cast<float>(r - 1) * _cell > bestDistance) break;
        int32_t x0 = std::max(c.x - r, _min.x), x1 = std::min(c.x + r, _max.x);
        int32_t y0 = std::max(c.y - r, _min.y), y1 = std::min(c.y + r, _max.y);
        if (r == 0) {
            Visit(c, p, best, bestDistance, bestIndex);
            continue;
        }
        if (c.y - r >= _min.y)
            for (int32_t x = x0; x <= x1; ++x) Visit({x, c.y - r}, p, best, bestDistance, bestIndex);
        if (c.y + r <= _max.y)
            for (int32_t x = x0; x <= x1; ++x) Visit({x, c.y + r}, p, best, bestDistance, bestIndex);
        // The rows above already took the corners, so the side columns leave them out and no cell
        // is visited twice.
        int32_t ya = std::max(c.y - r + 1, y0), yb = std::min(c.y + r - 1, y1);
        if (c.x - r >= _min.x)
            for (int32_t y = ya; y <= yb; ++y) Visit({c.x - r, y}, p, best, bestDistance, bestIndex);
        if (c.x + r <= _max.x)
            for (int32_t y = ya; y <= yb; ++y) Visit({c.x + r, y}, p, best, bestDistance, bestIndex);
    }
    return best;
}

} // namespace Lumora
