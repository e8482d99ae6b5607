#pragma once
// One level played in this process, frame by frame, exactly as `lumora --headless
// --level-file` plays it from a tap script (same start-up, same frame clock, same
// tap injection through LevelRun), but stepped by the caller and never drawn.
//
// The game's services are process-wide (one world, one player record, static
// singletons: the game runs on one thread by design), so there is one LevelSim
// per process. The search branches a run by replaying it from a restart
// (Rewind: the simulation is deterministic, so that is the same world) or by
// forking the process (a complete snapshot, for the cost of copying page tables).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "game/flow/LevelRun.h"
#include "game/level/BallLanding.h"
#include "game/level/LevelData.h"

namespace Lumora::Engine {
class App;
}

namespace Lumora::Solver {

// How a run stands after a frame.
enum class RunPhase : int { Waiting = 0, Playing = 1, Won = 2, Failed = 3 };

// What the search needs to know about the ball and the level after a frame.
struct SimState {
    RunPhase phase = RunPhase::Waiting;
    bool canJump = false;     // the ball is out of its portal and takes taps
    int surface = -1;         // what the ball rides: a block, wall or part id, -1 in the air
    uint64_t litHash = 0;     // which blocks and parts are lit, hashed
    uint64_t litBits = 0;     // bit i: block i of the record is lit (the first 64)
    uint32_t starMask = 0;    // bit i: star i was collected
    int lit = 0, total = 0;   // lit blocks and parts that count, of all that count
    int jumps = 0;            // jumps spent
    Engine::Vec2 ball{};      // ball position
};

class LevelSim {
public:
    // Starts the game headless (no window, no audio device, data in dataDir) and
    // builds the level. Only one per process; false with a reason.
    static std::unique_ptr<LevelSim> Start(const std::string& levelText, const std::string& levelName,
                                           const std::string& dataDir, std::string& error);
    ~LevelSim();
    // Builds the level afresh in this process, as a retry does, and starts again at
    // frame 0. False with a reason.
    bool Restart(std::string& error);
    // The taps played since the level was built or restarted, in frame order.
    const std::vector<Tap>& Played() const { return _played; }
    // The world as it was at `frame` when `taps` were played: a restart and a
    // replay (costs the frames), for where there is no fork. False when the
    // level could not be built again.
    bool Rewind(const std::vector<Tap>& taps, long long frame);

    // Runs one frame, with a tap on the given side first when tap is set. Costs one
    // frame of game logic and physics; nothing is drawn and nothing allocates per
    // frame beyond what the game itself does.
    void Step(bool tap = false, bool right = false);
    // Level frame of the next Step (0 before the first one).
    long long Frame() const { return _frame; }

    // Cheap per-frame read-outs.
    RunPhase Phase() const;
    bool BallRiding() const; // the ball is a child of a block or wall
    // Landings of the ball since the level was built (or restarted), from the
    // ball's own landing event, and the outcome of the last one. A landing
    // that launches the ball leaves it in the air, so riding alone misses it.
    long long Landings() const { return _landings; }
    Game::LandingOutcome::Kind LastLanding() const { return _lastLanding; }
    bool CanJump() const;
    // The ball is below everything it could land on and falls faster than any block
    // moves, in a level with no field, burst, spin, orbit or revive zone to save it:
    // the fall can only end at the fall-out height. Lets a search stop playing a
    // fall early; false wherever it could not be sure.
    bool FallIsFinal() const;
    int JumpsSpent() const;
    // The full state (walks the level's blocks and stars; call at events only).
    SimState State() const;
    // The result line of `lumora --taps`, for the final check.
    LevelRunResult Result() const { return _run->Result(); }

    const Game::GameLevelData& Record() const { return _record; }
    // Blocks move, spin, orbit or burst: where and when the ball lands both matter.
    bool HasMotion() const { return _hasMotion; }

private:
    LevelSim() = default;
    bool BuildTables(std::string& error);
    int SurfaceId() const;

    std::unique_ptr<Engine::App> _app;
    std::unique_ptr<LevelRun> _run;
    std::string _name;
    Game::GameLevelData _record;
    bool _hasMotion = false;
    bool _fallsAreFinal = false; // nothing in the level can catch or lift a falling ball
    float _fastestBlock = 0;     // units per second
    long long _frame = 0;
    std::vector<Tap> _played;
    long long _landings = 0;
    Game::LandingOutcome::Kind _lastLanding = Game::LandingOutcome::Kind::Ride;
    struct Tables;
    std::unique_ptr<Tables> _tables;
};

} // namespace Lumora::Solver
