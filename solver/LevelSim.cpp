/*
 * Plays one level headless in fixed frames of 1/60 s and reads the world back as small values that
 * a search can compare. Start brings up the app and the level, and BuildTables then notes the
 * level's blocks, walls, stars and ball, which the read-outs go by. Time advances only in Step,
 * which also records the taps; Restart rebuilds level and tables, and Rewind is a restart followed
 * by a replay. The read-outs go through the tables, so they need a successful BuildTables first.
 */
#include "solver/LevelSim.h"

#include "engine/audio/AudioSystem.h"
#include "engine/app/App.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/io/Files.h"
#include "game/flow/Boot.h"
#include "game/flow/GameManager.h"
#include "game/level/BlockController.h"
#include "game/level/CollectibleController.h"
#include "game/level/GameLevel.h"
#include "game/level/Wall.h"
#include "game/level/WinConditionChecker.h"
#include "game/level/LevelBall.h"
#include "game/player/PlayerController.h"
#include "game/shared/GameSettings.h"
#include "engine/physics/Rigidbody2D.h"

namespace Lumora::Solver {

using namespace Engine;

// What was built at the start, so ids stay put while blocks burst and stars go.
struct LevelSim::Tables {
    // An object that is gone gives null from its handle while its index stays taken. Parts of
    // burst blocks are not listed here; they are read from the level's explodeParts.
    std::vector<Handle<Game::BlockController>> blocks;
    std::vector<Handle<Game::Wall>> walls;
    std::vector<Handle<Game::CollectibleController>> stars;
    Handle<Game::GameLevel> level;
    Handle<Game::LevelBall> player;
    // Needed to take the listener off this ball when the tables are replaced.
    int landedListener = 0;
};

namespace {
// Offsets that keep surface ids apart while each list is shorter than 1000: block 3 is 3, wall 3
// is 1003, part 3 is 2003.
constexpr int kWallIds = 1000, kPartIds = 2000, kUnknownSurface = 3000;

uint64_t Mix(uint64_t h, uint64_t v) {
    // FNV-1a over the value's bytes.
    for (int i = 0; i < 8; ++i) {
        h ^= (v >> (8 * i)) & 0xff;
        h *= 1099511628211ull;
    }
    return h;
}
} // namespace

std::unique_ptr<LevelSim> LevelSim::Start(const std::string& levelText, const std::string& levelName,
                                          const std::string& dataDir, std::string& error) {
    // The constructor is private, so make_unique cannot call it.
    std::unique_ptr<LevelSim> sim(new LevelSim());
    auto parsed = Game::ParseGameLevelData(levelText, levelName);
    if (!parsed) {
        error = "Could not read level " + levelName;
        return nullptr;
    }
    sim->_record = *parsed;
    // Starts true only without revive zones; the loop can then only clear it. A sliding block does
    // not clear it, because FallIsFinal allows for its speed through _fastestBlock.
    sim->_fallsAreFinal = sim->_record.noReviveZonesData.empty();
    for (auto& b : sim->_record.blockData) {
        sim->_hasMotion |= b.useMove || b.useRotation || b.usePivotRotation || b.useExplode;
        sim->_fallsAreFinal &= !b.useEffector && !b.useRotation && !b.usePivotRotation && !b.useExplode;
        if (b.useMove) sim->_fastestBlock = std::max(sim->_fastestBlock, b.direction.Length());
    }
    for (auto& h : sim->_record.blackHoleData) sim->_hasMotion |= h.Orbits();

    Files::SetDataDir(dataDir);
    Log::SetStderrLevel(LogLevel::Error);
    AudioSystem::UseSilentBackend();
    AppConfig cfg;
    cfg.headless = true;
    cfg.width = 216; // the size CTest plays the shipped levels at
    cfg.height = 384;
    sim->_app = std::make_unique<App>(cfg);
    if (!sim->_app->Init(error)) return nullptr;
    RegisterGame();
    sim->_app->world().LoadSceneNow(kGameScene);
    // The script is empty because the taps come from Step.
    sim->_run = std::make_unique<LevelRun>(0, levelText, levelName, TapScript{});
    if (!sim->_run->Start(*sim->_app, error)) return nullptr;

    sim->_name = levelName;
    if (!sim->BuildTables(error)) return nullptr;
    return sim;
}

bool LevelSim::BuildTables(std::string& error) {
    auto t = std::make_unique<Tables>();
    auto* gm = Data::GameManager::Instance();
    t->level = gm ? gm->currentLevel.Get() : nullptr;
    if (!t->level || !t->level->player) {
        error = "The level " + _name + " did not build";
        return false;
    }
    t->blocks = t->level->blocks;
    t->walls = t->level->walls;
    t->stars = t->level->spawnedStars;
    t->player = t->level->player;
    // The old ball may still exist, and its listener would go on counting into this object's
    // landings.
    if (_tables)
        if (auto* old = _tables->player.Get()) old->landed.Remove(_tables->landedListener);
    _landings = 0;
    _lastLanding = Game::LandingOutcome::Kind::Ride;
    t->landedListener = t->player->landed.Add([this](const Game::BallLanding& landing) {
        ++_landings;
        _lastLanding = landing.outcome.kind;
    });
    _tables = std::move(t);
    return true;
}

bool LevelSim::Restart(std::string& error) {
    if (!_run->Start(*_app, error)) return false;
    _frame = 0;
    _played.clear();
    return BuildTables(error);
}

bool LevelSim::Rewind(const std::vector<Tap>& taps, long long frame) {
    std::string error;
    if (!Restart(error)) return false;
    std::vector<Tap> script = taps; // `taps` may be Played() itself
    size_t next = 0;
    // Replays frames 0 to frame - 1. With taps at 10 and 40 and frame 60, the loop stops with
    // _frame at 60 and that frame not yet run. Taps must be in frame order; a second tap on the
    // same frame is passed over, and taps at or after `frame` are not played.
    while (_frame < frame) {
        bool tap = next < script.size() && script[next].frame == _frame;
        Step(tap, tap && script[next].right);
        while (next < script.size() && script[next].frame < _frame) ++next;
    }
    return true;
}

// Defined here because App and Tables are incomplete types in the header, and unique_ptr needs
// them complete to delete them.
LevelSim::~LevelSim() = default;

void LevelSim::Step(bool tap, bool right) {
    // The order of App::Run: a new input frame, the script's taps, the tick.
    Input::BeginFrame();
    if (tap) {
        LevelRun::InjectTap(right);
        // Stored with the frame number before the increment, the one Rewind compares with.
        _played.push_back({_frame, right});
    }
    _app->world().Tick(1.0 / 60.0);
    ++_frame;
}

RunPhase LevelSim::Phase() const {
    // Asked first, so a win stands even if the ball has failed or is gone.
    if (Game::WinConditionChecker::GameOver()) return RunPhase::Won;
    auto* p = _tables->player.Get();
    if (!p) return RunPhase::Failed;
    if (p->state == Game::LevelBall::State::Fail) return RunPhase::Failed;
    // Once the level has started, a ball that takes no taps still counts as playing.
    return p->canInteract || _tables->level->hasStarted ? RunPhase::Playing : RunPhase::Waiting;
}

bool LevelSim::BallRiding() const {
    auto* p = _tables->player.Get();
    return p && p->gameObject().Parent() != &_tables->level->gameObject() && p->gameObject().Parent();
}

bool LevelSim::CanJump() const {
    auto* p = _tables->player.Get();
    return p && p->canInteract;
}

bool LevelSim::FallIsFinal() const {
    if (!_fallsAreFinal) return false;
    auto* p = dynamic_cast<Game::PlayerController*>(_tables->player.Get());
    auto* level = _tables->level.Get();
    Rigidbody2D* body = p ? p->Body() : nullptr;
    if (!body || !level) return false;
    // The game's fall-out height sits killPlayerY below the lowest block or wall
    // bottom and follows blocks as they move; a ball radius of margin on top.
    float lowestBottom = level->lowestY + Data::GameSettings::Player().killPlayerY;
    constexpr float kMargin = 1.f;
    Vec2 v = body->Velocity();
    // With lowestBottom at -12 and the fastest block at 3, the ball must be below -13 and fall
    // faster than 4 units per second.
    if (!(p->gameObject().Position().y < lowestBottom - kMargin && v.y < -(_fastestBlock + 1.f)) || BallRiding())
        return false;
    // Blocks light each other when they meet: only a still level (besides blocks
    // that slide on their rails) cannot light anything more while the ball falls.
    for (auto& h : _tables->blocks) {
        auto* block = h.Get();
        Rigidbody2D* rb = block ? block->rb2d() : nullptr;
        if (!rb || !rb->IsDynamic()) continue;
        // The first limit is a squared speed: 1e-4 means 0.01 units per second.
        if (rb->Velocity().SqrLength() > 1e-4f || std::fabs(rb->AngularVelocity()) > 1e-2f) return false;
    }
    return true;
}

int LevelSim::JumpsSpent() const { return Data::GameDataBase::PlayerData().jumpCount(); }

int LevelSim::SurfaceId() const {
    auto* p = _tables->player.Get();
    GameObject* parent = p ? p->gameObject().Parent() : nullptr;
    if (!parent || parent == &_tables->level->gameObject()) return -1;
    if (auto* block = parent->GetComponentInParent<Game::BlockController>()) {
        for (size_t i = 0; i < _tables->blocks.size(); ++i)
            if (_tables->blocks[i].Get() == block) return static_cast<int>(i);
        // Parts are BlockControllers too, so one that is not among the built blocks is looked up
        // here.
        auto& parts = _tables->level->explodeParts;
        for (size_t i = 0; i < parts.size(); ++i)
            if (parts[i].Get() == block) return kPartIds + static_cast<int>(i);
    }
    if (auto* wall = parent->GetComponentInParent<Game::Wall>())
        for (size_t i = 0; i < _tables->walls.size(); ++i)
            if (_tables->walls[i].Get() == wall) return kWallIds + static_cast<int>(i);
    return kUnknownSurface;
}

SimState LevelSim::State() const {
    SimState s;
    s.phase = Phase();
    s.canJump = CanJump();
    s.surface = SurfaceId();
    uint64_t h = 1469598103934665603ull;
    for (size_t i = 0; i < _tables->blocks.size(); ++i) {
        auto* block = _tables->blocks[i].Get();
        // Dark, lit and gone give 0, 1 and 2, so a burst changes the hash as well. Blocks past the
        // first 64 show in the hash but not in litBits.
        h = Mix(h, block ? (block->IsLit() ? 1 : 0) : 2);
        if (block && block->IsLit() && i < 64) s.litBits |= 1ull << i;
        if (block && block->mustBeListToWin) {
            ++s.total;
            s.lit += block->IsLit() ? 1 : 0;
        }
    }
    for (auto& part : _tables->level->explodeParts) {
        auto* block = part.Get();
        h = Mix(h, block ? (block->IsLit() ? 3 : 4) : 5);
        if (block) {
            // Every part that still exists counts, while a block counts only with mustBeListToWin.
            // A block that is gone leaves the total.
            ++s.total;
            s.lit += block->IsLit() ? 1 : 0;
        }
    }
    s.litHash = h;
    // A star counts from the touch, as the game's result counts it: a win can
    // end the run while a touched star is still flying to the ball.
    for (size_t i = 0; i < _tables->stars.size(); ++i) {
        const Game::CollectibleController* star = _tables->stars[i].Get();
        // A star that is gone was collected: star 0 in flight and star 2 gone give 1 + 4 = 5.
        if (!star || star->IsFlying()) s.starMask |= 1u << i;
    }
    s.jumps = JumpsSpent();
    if (auto* p = _tables->player.Get()) s.ball = p->gameObject().Position();
    return s;
}

} // namespace Lumora::Solver
