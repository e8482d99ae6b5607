#pragma once
// One level played in this process, frame by frame, exactly as `lumora --headless
// --level-file` plays it from a tap script (same start-up, same frame clock, same
// tap injection through LevelRun), but stepped by the caller and never drawn.
//
// The game's services are process-wide (one world, one player record, static
// singletons: the game runs on one thread by design), so there is one LevelSim
// per process. The search forks the process to branch a run: a fork is a
// complete snapshot of the world at that frame, for the cost of copying page
// tables.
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

    // Runs one frame, with a tap on the given side first when tap is set. Costs one
    // frame of game logic and physics; nothing is drawn and nothing allocates per
    // frame beyond what the game itself does.
    void Step(bool tap = false, bool right = false);
    // Level frame of the next Step (0 before the first one).
    long long Frame() const { return frame_; }

    // Cheap per-frame read-outs.
    RunPhase Phase() const;
    bool BallRiding() const; // the ball is a child of a block or wall
    // Landings of the ball since the level was built (or restarted), from the
    // ball's own landing event, and the outcome of the last one. A landing
    // that launches the ball leaves it in the air, so riding alone misses it.
    long long Landings() const { return landings_; }
    Game::LandingOutcome::Kind LastLanding() const { return lastLanding_; }
    bool CanJump() const;
    int JumpsSpent() const;
    // The full state (walks the level's blocks and stars; call at events only).
    SimState State() const;
    // The result line of `lumora --taps`, for the final check.
    LevelRunResult Result() const { return run_->Result(); }

    const Game::GameLevelData& Record() const { return record_; }
    // Blocks move, spin, orbit or burst: where and when the ball lands both matter.
    bool HasMotion() const { return hasMotion_; }

private:
    LevelSim() = default;
    bool BuildTables(std::string& error);
    int SurfaceId() const;

    std::unique_ptr<Engine::App> app_;
    std::unique_ptr<LevelRun> run_;
    std::string name_;
    Game::GameLevelData record_;
    bool hasMotion_ = false;
    long long frame_ = 0;
    long long landings_ = 0;
    Game::LandingOutcome::Kind lastLanding_ = Game::LandingOutcome::Kind::Ride;
    struct Tables;
    std::unique_ptr<Tables> tables_;
};

} // namespace Lumora::Solver
