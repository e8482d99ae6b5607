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

namespace Lumora::Solver {

using namespace Engine;

// What was built at the start, so ids stay put while blocks burst and stars go.
struct LevelSim::Tables {
    std::vector<Handle<Game::BlockController>> blocks;
    std::vector<Handle<Game::Wall>> walls;
    std::vector<Handle<Game::CollectibleController>> stars;
    Handle<Game::GameLevel> level;
    Handle<Game::LevelBall> player;
    int landedListener = 0;
};

namespace {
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
    std::unique_ptr<LevelSim> sim(new LevelSim());
    auto parsed = Game::ParseGameLevelData(levelText, levelName);
    if (!parsed) {
        error = "Could not read level " + levelName;
        return nullptr;
    }
    sim->record_ = *parsed;
    for (auto& b : sim->record_.blockData)
        sim->hasMotion_ |= b.useMove || b.useRotation || b.usePivotRotation || b.useExplode;

    Files::SetDataDir(dataDir);
    Log::SetStderrLevel(LogLevel::Error);
    AudioSystem::UseSilentBackend();
    AppConfig cfg;
    cfg.headless = true;
    cfg.width = 216; // the size CTest plays the shipped levels at
    cfg.height = 384;
    sim->app_ = std::make_unique<App>(cfg);
    if (!sim->app_->Init(error)) return nullptr;
    RegisterGame();
    sim->app_->world().LoadSceneNow(kGameScene);
    sim->run_ = std::make_unique<LevelRun>(0, levelText, levelName, TapScript{});
    if (!sim->run_->Start(*sim->app_, error)) return nullptr;

    sim->name_ = levelName;
    if (!sim->BuildTables(error)) return nullptr;
    return sim;
}

bool LevelSim::BuildTables(std::string& error) {
    auto t = std::make_unique<Tables>();
    auto* gm = Data::GameManager::Instance();
    t->level = gm ? gm->currentLevel.Get() : nullptr;
    if (!t->level || !t->level->player) {
        error = "The level " + name_ + " did not build";
        return false;
    }
    t->blocks = t->level->blocks;
    t->walls = t->level->walls;
    t->stars = t->level->spawnedStars;
    t->player = t->level->player;
    if (tables_)
        if (auto* old = tables_->player.Get()) old->landed.Remove(tables_->landedListener);
    landings_ = 0;
    lastLanding_ = Game::LandingOutcome::Kind::Ride;
    t->landedListener = t->player->landed.Add([this](const Game::BallLanding& landing) {
        ++landings_;
        lastLanding_ = landing.outcome.kind;
    });
    tables_ = std::move(t);
    return true;
}

bool LevelSim::Restart(std::string& error) {
    if (!run_->Start(*app_, error)) return false;
    frame_ = 0;
    return BuildTables(error);
}

LevelSim::~LevelSim() = default;

void LevelSim::Step(bool tap, bool right) {
    // The order of App::Run: a new input frame, the script's taps, the tick.
    Input::BeginFrame();
    if (tap) LevelRun::InjectTap(right);
    app_->world().Tick(1.0 / 60.0);
    ++frame_;
}

RunPhase LevelSim::Phase() const {
    if (Game::WinConditionChecker::GameOver()) return RunPhase::Won;
    auto* p = tables_->player.Get();
    if (!p) return RunPhase::Failed;
    if (p->state == Game::LevelBall::State::Fail) return RunPhase::Failed;
    return p->canInteract || tables_->level->hasStarted ? RunPhase::Playing : RunPhase::Waiting;
}

bool LevelSim::BallRiding() const {
    auto* p = tables_->player.Get();
    return p && p->gameObject().Parent() != &tables_->level->gameObject() && p->gameObject().Parent();
}

bool LevelSim::CanJump() const {
    auto* p = tables_->player.Get();
    return p && p->canInteract;
}

int LevelSim::JumpsSpent() const { return Data::GameDataBase::PlayerData().jumpCount(); }

int LevelSim::SurfaceId() const {
    auto* p = tables_->player.Get();
    GameObject* parent = p ? p->gameObject().Parent() : nullptr;
    if (!parent || parent == &tables_->level->gameObject()) return -1;
    if (auto* block = parent->GetComponentInParent<Game::BlockController>()) {
        for (size_t i = 0; i < tables_->blocks.size(); ++i)
            if (tables_->blocks[i].Get() == block) return static_cast<int>(i);
        auto& parts = tables_->level->explodeParts;
        for (size_t i = 0; i < parts.size(); ++i)
            if (parts[i].Get() == block) return kPartIds + static_cast<int>(i);
    }
    if (auto* wall = parent->GetComponentInParent<Game::Wall>())
        for (size_t i = 0; i < tables_->walls.size(); ++i)
            if (tables_->walls[i].Get() == wall) return kWallIds + static_cast<int>(i);
    return kUnknownSurface;
}

SimState LevelSim::State() const {
    SimState s;
    s.phase = Phase();
    s.canJump = CanJump();
    s.surface = SurfaceId();
    uint64_t h = 1469598103934665603ull;
    for (size_t i = 0; i < tables_->blocks.size(); ++i) {
        auto* block = tables_->blocks[i].Get();
        h = Mix(h, block ? (block->IsLit() ? 1 : 0) : 2);
        if (block && block->IsLit() && i < 64) s.litBits |= 1ull << i;
        if (block && block->mustBeListToWin) {
            ++s.total;
            s.lit += block->IsLit() ? 1 : 0;
        }
    }
    for (auto& part : tables_->level->explodeParts) {
        auto* block = part.Get();
        h = Mix(h, block ? (block->IsLit() ? 3 : 4) : 5);
        if (block) {
            ++s.total;
            s.lit += block->IsLit() ? 1 : 0;
        }
    }
    s.litHash = h;
    for (size_t i = 0; i < tables_->stars.size(); ++i)
        if (!tables_->stars[i]) s.starMask |= 1u << i;
    s.jumps = JumpsSpent();
    if (auto* p = tables_->player.Get()) s.ball = p->gameObject().Position();
    return s;
}

} // namespace Lumora::Solver
