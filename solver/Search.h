#pragma once
// The level solver: a search over tap scripts on the real, deterministic
// simulation, for the script that wins with the fewest jumps (then the earliest
// finish, then the first script in tap order).
//
// A search state is a moment where the ball has just landed (or has just come out
// of its portal); from each one the search tries every decision of its move set
// (solver/Moves.h, listed in docs/levels.md). States are merged by what decides
// the future (Moves.h: StateKey); of the states with one key the search keeps the
// first in its order (fewer jumps, earlier frame, taps in order), never the first
// to arrive. It expands states in that order, in rounds of a fixed number taken
// from the front of the queue: a round is played in parallel, and its outcomes
// are taken in round order once the round is complete. So the answer, the states
// searched and the script are the same for any worker count and on every run.
// A decision never takes back a jump and always takes frames, so once the front
// of the queue cannot beat the best win, nothing can: the search is exhaustive
// when it ends that way (or with the queue empty), within the move set and the
// merging of states; stopped by a bound, it says which.
//
// Snapshots: the search runs in a forked host process that builds the level once
// and never plays it. A round's states are split into batches of neighbours in
// tap order, the dearest first; each batch forks the pristine host and runs in
// parallel with the others, up to `workers` at once. In a batch, each state is
// reached by a restart and a replay of its script, and so is the moment of each
// decision but the last: the simulation is deterministic, so a replay is an
// exact copy of the world. (With `forkDecisions`, a batch instead plays its
// scripts as a tree, shared prefixes once, and forks at every decision; same
// answers, but on this machine a fork costs more than a replay of a few hundred
// frames: it duplicates some 480 memory areas, most of them the 85 shared
// libraries the game links, and takes about 270 copy-on-write faults.) The
// game's services are process-wide by design, so processes, not threads, give
// each worker its own world. A replay that does not reach the state it was
// queued with is reported as a fault of the simulation. Where there is no fork
// (the browser), everything runs in the calling process, one batch after
// another.
//
// Cost: per state, a replay of its script, and per decision a replay to the
// decision's moment plus the decision's own frames (tens of frames; a frame is
// about 0.02 to 0.07 ms), one fork per batch.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "game/flow/TapScript.h"

namespace Lumora::Solver {

struct SearchBounds {
    double maxSeconds = 60;       // wall-clock time of the search
    long long maxStates = 200000; // decisions played
    int maxJumps = 40;            // no path longer than this
    double levelSeconds = 90;     // game time of one attempt (CTest's --seconds)
    int workers = 0;              // 0: one per core, at most 8
    bool allStars = false;        // a win must also collect every star
    // Each decision from a forked copy of the world instead of a restart and a
    // replay. Same answers; on this machine about 1.6 to 2 times slower (a fork
    // copies some 480 memory areas' page tables, a replay of a few hundred
    // frames costs less). Never in the browser, which has no fork.
    bool forkDecisions = false;
    // Called after each round of the search with the decisions played so far
    // and the seconds since it began. Runs in the search's host process (a fork
    // of the caller), so it may only write to files or pipes, not to memory the
    // caller reads.
    std::function<void(long long states, double seconds)> onRound;

    // Empty when the bounds are sane, else what is wrong with them.
    std::string Check() const;
};

struct SearchResult {
    bool ok = false;              // false: the level could not be played (see error)
    std::string error;
    bool found = false;           // a win within the bounds
    TapScript script;             // the best win: first tap starts the level
    int jumps = 0;
    long long finishFrame = 0;
    int stars = 0;                // stars the best win collects
    int starCount = 0;            // stars in the level
    std::string resultLine;       // the result line of replaying the best script
    long long states = 0;         // decisions played
    bool exhaustive = false;      // every state that could beat the best win was searched
    std::string stoppedBy;        // "time" or "states" when not exhaustive
    double seconds = 0;
    double firstWinSeconds = 0;   // when the first win was found
    int firstWinJumps = 0;
    // Reach, over everything the search played: blocks ever lit (bit i: block i of
    // the record, the first 64) and stars ever collected.
    uint64_t blocksEverLit = 0;
    uint32_t starsEverCollected = 0;
};

// Searches the level text. Runs in a child process; the caller's process is left
// as it was, so it may search many levels in turn.
SearchResult Search(const std::string& levelText, const std::string& levelName, const SearchBounds& bounds);

// Plays one script on the level (in a child process) and reports how it ended:
// `found` when it wins, with the stars and blocks lit at the end.
SearchResult Replay(const std::string& levelText, const std::string& levelName, const TapScript& script,
                    double levelSeconds = 90);

// For each tap of a winning script, how many frames in a row the tap may fall on
// (its own among them, the other taps kept) with the script still winning,
// counted up to `cap`; -1 for the first tap, which only starts the level. Empty
// when the level cannot be played. Plays the script about twice per frame of
// window per tap, each in its own forked copy of the level.
std::vector<int> TapWindows(const std::string& levelText, const std::string& levelName, const TapScript& script,
                            int cap, double levelSeconds = 90);

// The script as a tap file, with the figures as '#' comment lines.
std::string FormatTapFile(const SearchResult& r, const std::string& levelName);

} // namespace Lumora::Solver
