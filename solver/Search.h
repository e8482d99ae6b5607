#pragma once
// The level solver: a best-first search over tap scripts on the real, deterministic
// simulation, for the script that wins with the fewest jumps (then the earliest
// finish).
//
// A search state is a moment where the ball has just landed (or has just come out
// of its portal). From each state the search tries the decisions a player has: wait
// a few frames (only where blocks move, since then the moment matters), jump left
// or right, and optionally jump again in the air after one of a set of gaps. Each
// decision is played forward until the ball lands again, dies, wins or stalls.
// States are merged by what decides the future: the surface the ball rides, the
// set of lit blocks and parts, the ball's position in quarter units and, where
// blocks move, the time in quarter seconds. The queue is ordered by jumps spent
// plus blocks still unlit (each landing lights at most one), so wins with few
// jumps come first.
//
// Snapshots: the search runs in a forked host process that builds the level once
// and never plays it; every expansion forks that pristine image, replays the path
// to its state and forks again at every branch, so each decision is simulated from
// an exact copy of the world. Expansions run in parallel worker processes, one per
// core up to `workers`. The game's services are process-wide by design, so
// processes, not threads, give each worker its own world. A replay that does not
// reach the state it was queued with is reported as a fault of the simulation.
//
// Cost: one expansion simulates its path once plus each decision's frames (tens of
// frames at about 0.07 ms each) and forks once per decision.
#include <cstdint>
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
    bool exhaustive = false;      // every state within the bounds was searched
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

// The script as a tap file, with the figures as '#' comment lines.
std::string FormatTapFile(const SearchResult& r, const std::string& levelName);

} // namespace Lumora::Solver
