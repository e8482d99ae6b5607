#pragma once
// The solver's move set and how a batch of search states is played: internal to
// the solver (solver/Search.cpp schedules, this plays).
//
// A search state is a moment where the ball has just landed (or has just come out
// of its portal), reached by a tap script. From a state the move set tries:
//   - at the root, the first tap (right, at frame 10): it only starts the level;
//   - out of the portal, a jump after a wait of 0, 6, 12, 20 or 30 frames, or none;
//   - after a landing, a jump after 2 frames; where blocks move, spin, orbit or
//     burst, also after 15, 35 or 60 frames (the moment matters there);
//   - each jump to the left or the right, then no air jump or one to either side
//     after 6, 11, 16, 22, 29, 38 or 48 frames.
// Each decision is played forward until the ball lands again, dies, wins or
// stalls (no landing for 300 frames). Waiting on a surface that carries the ball
// elsewhere (a landing on something else, a win, a fall) is an outcome too.
//
// Snapshots are replays: a state is reached by a restart and its script, and
// each decision comes back to its moment the same way (LevelSim::Rewind). Or
// forks: the caller's process holds the level at frame 0 and never plays it; a
// batch forks it, walks the batch's scripts as a tree (a shared prefix is played
// once, the process forks where scripts part) and forks again at every decision.
// Either way each decision is played from an exact copy of the world.
#include <cstdint>
#include <functional>
#include <vector>

#include "game/flow/TapScript.h"

namespace Lumora::Solver {

class LevelSim;

enum class NodeKind : int32_t { Root, Airborne, Landed };
// Landed: the ball rides what it landed on; Launched: a landing threw it back
// into the air (its jumps restored), a state like Spawned.
enum class LeafKind : int32_t { Spawned, Landed, Launched, Won, Failed, Refused, Stalled, Diverged };

// A search state, as the script that reaches it.
struct Node {
    std::vector<Tap> taps;
    long long frame = 0; // frames run when the state was reached
    int jumps = 0;
    int unlit = 0;
    int missing = 0; // stars still to collect, when a win needs them all
    NodeKind kind = NodeKind::Root;
    uint64_t key = 0;
};

// One played decision, written whole to a pipe (well under PIPE_BUF, so a write
// is never split).
struct LeafRecord {
    int32_t node; // index of the state in its batch
    LeafKind kind;
    int32_t tapCount;
    int32_t tapRight[2];
    int64_t tapFrame[2];
    int64_t frame;
    int32_t surface, lit, total, jumps;
    uint64_t litHash, litBits;
    uint32_t starMask;
    float x, y;
};
static_assert(sizeof(LeafRecord) < 512);

// What tells states apart: the surface the ball rides, the lit blocks and parts,
// the ball's position in half units, the collected stars when a win needs them,
// and where blocks move the time in quarter seconds.
uint64_t StateKey(const LeafRecord& r, bool motion, bool withStars, NodeKind kind);

struct Batch {
    std::vector<Node> nodes;      // sorted by their taps
    std::vector<int> jumpBudget;  // per node: the most jumps one decision may add
    long long lastFrame = 0;      // an attempt's last frame
    bool allStars = false;        // the key tells collected stars apart
};

// Where a batch's outcomes go.
using RecordSink = std::function<void(const LeafRecord&)>;
// Writes each record whole to a pipe (from any of the batch's processes).
RecordSink PipeSink(int fd);

// Plays the batch from the level at frame 0 in `sim` (which it changes: with
// `fork`, call it in a child process), giving each decision's outcome to `sink`.
// Each record names its state; one state's records come together and in move-set
// order, so what the caller makes of them does not depend on timing. A replay
// that does not reach the state it was queued with is a Diverged record.
// Cost with `fork`: the frames of the scripts' tree plus every decision's
// frames, and one fork per decision and per parting of scripts. Without (where
// there is no fork): no process at all, but each state is replayed from a
// restart, and so is the moment of each decision but the last: about
// (decisions x the state's frame) frames more.
void PlayBatch(LevelSim& sim, const Batch& batch, const RecordSink& sink, bool fork);

// Called first in a forked child: the child is killed when `parent` (the
// process that forked it) ends, so stopping a search's top process stops all of
// them, and a child whose parent is already gone ends at once. Linux only; a
// no-op elsewhere. Two system calls.
void DieWithParent(int parent);

} // namespace Lumora::Solver
