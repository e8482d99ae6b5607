#pragma once
// Blocks by position in a uniform grid, for the camera's "nearest unlit block
// to the ball" without measuring every block each frame. The grid is built
// once per change of the block set and kept from the level's move reports:
// a moved block changes cell in constant time. Nearest looks at rings of
// cells around the point, nearest first, and stops once no farther ring can
// hold anything closer; ties go to the lower place in the level's list, as a
// stable sort of the level's order by distance would have it.
//
// Costs: Build is n log n in the blocks and allocates only to grow; Move
// (log n), Remove (n) and Nearest allocate nothing. Nearest measures from each candidate's current
// position, so a move not yet reported only makes the search look in the
// wrong cell for that block, never return a block that is gone.
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace Lumora::Game {
class BlockController;
}

namespace Lumora {

class BlockGrid {
public:
    struct Item {
        Engine::Handle<Game::BlockController> block; // a block gone unreported is skipped
        uint32_t levelIndex; // the order among equal distances
        Engine::Vec2 position;
    };
    // Replaces the contents; the cell size follows the blocks' spread.
    void Build(const std::vector<Item>& items);
    void Clear();
    bool Empty() const { return _live == 0; }
    // A block listed by Build now sits at `position`; others are ignored.
    void Move(const Game::BlockController* block, Engine::Vec2 position);
    void Remove(const Game::BlockController* block);
    // The block nearest to `p` (by its current position), or null when empty.
    Game::BlockController* Nearest(Engine::Vec2 p) const;
    float CellSize() const { return _cell; }

private:
    struct Cell {
        int32_t x, y;
        bool operator==(const Cell& o) const { return x == o.x && y == o.y; }
    };
    struct Entry {
        Item item;
        Cell cell;
        int32_t prev = -1, next = -1; // within its bucket
        bool live = false;
    };
    Cell CellOf(Engine::Vec2 p) const;
    uint32_t Bucket(Cell c) const;
    void Link(int32_t slot);
    void Unlink(int32_t slot);
    void Grow(Cell c);
    // Every entry of one cell: (distance, level place) compared with the best so far.
    void Visit(Cell c, Engine::Vec2 p, Game::BlockController*& best, float& bestDistance, uint32_t& bestIndex) const;

    float _cell = 1;
    std::vector<Entry> _entries;
    std::vector<int32_t> _buckets; // heads, a power of two of them
    // Slot of each block, sorted by address: rebuilt without allocating once
    // it has had room for the level's blocks.
    std::vector<std::pair<const Game::BlockController*, int32_t>> _slots;
    int32_t SlotOf(const Game::BlockController* block) const;
    Cell _min{0, 0}, _max{-1, -1}; // occupied cells so far (grown, never shrunk)
    size_t _live = 0;
};

} // namespace Lumora
