#pragma once
// Shared fixture of the ball tests: a fresh World with its physics, the ball
// from its template, plain engine colliders or the block template for surfaces,
// fixed 1/60 s frames and injected taps. Sounds are observed through a silent
// sound manager with an empty catalogue: every request logs
// "No clipData with name <name>", which the fixture collects in order.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioSystem.h"
#include "engine/audio/Haptics.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Templates.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/io/Files.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Camera.h"
#include "game/audio/AudioTemplates.h"
#include "game/audio/SoundManager.h"
#include "game/camera/CameraFocus.h"
#include "game/effects/ObjectPool.h"
#include "game/level/BlockController.h"
#include "game/level/BlockParts.h"
#include "game/level/CollectibleController.h"
#include "game/level/GameLevel.h"
#include "game/level/LevelTemplates.h"
#include "game/level/PlayerDummy.h"
#include "game/level/Wall.h"
#include "game/level/WinConditionChecker.h"
#include "game/player/AnimationController.h"
#include "game/player/PlayerController.h"
#include "game/player/PlayerTemplates.h"
#include "game/progress/PlayerData.h"
#include "support/TempGameData.h"

namespace Lumora::PlayerTests {

namespace fs = std::filesystem;
using namespace Engine;
using Game::BlockController;
using Game::PlayerController;

inline constexpr std::string_view kNoClip = "No clipData with name ";

class PlayerTest : public ::testing::Test {
public:
    static constexpr double kFrame = 1.0 / 60.0;

    void SetUp() override {
        AudioSystem::UseSilentBackend();
        // Data assets stay loaded for the run (their singletons keep them).
        Resources::SetRoot(LUMORA_SOURCE_RESOURCES);
        dataDir = _tempData.emplace("player").Dir();
        Data::GameDataBase::Reset();
        Haptics::ClearRecent();
        Input::Reset();
        Input::SetScreenSize({1080, 1920});
        Input::SetPointerOverUIQuery(nullptr);
        PlayerController::StateChangedEvent.Clear();
        Game::WinConditionChecker::Reset();

        Sound::RegisterAudioTemplates();
        // A manager that knows no clip, so every request shows up in the log.
        Templates::Register(Sound::kSoundManagerTemplate, [](GameObject& root) {
            root.AddComponent<Sound::SoundManager>().audioSourcePrefab = Sound::kAudioSourceCtrlTemplate;
        });
        RegisterEffectTemplates();
        Game::RegisterLevelTemplates();
        Game::RegisterPlayerTemplates();
        RegisterCameraFocus();

        log = std::make_unique<LogCapture>();
        world = std::make_unique<World>();
        GameObject& cam = world->CreateObject("Main Camera");
        cam.tag = "MainCamera";
        cam.AddComponent<Camera>().orthographicSize = 10;
    }

    void TearDown() override {
        world.reset();
        log.reset();
        Input::Reset();
        PlayerController::StateChangedEvent.Clear();
        Game::WinConditionChecker::Reset();
        Data::GameDataBase::Reset();
        _tempData.reset();
    }

    // One frame; input injected before it holds for it alone.
    void Frame() {
        world->Tick(kFrame);
        Input::BeginFrame();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    // Frames until `seconds` more of unscaled time have passed.
    void Advance(double seconds) {
        double until = world->unscaledTime() + seconds - 1e-9;
        while (world->unscaledTime() < until) Frame();
    }

    // A tap on the right or left half of the screen, in its own frame.
    void Tap(bool right) {
        Input::InjectTap({right ? 900.f : 100.f, 800.f});
        Frame();
    }
    void Key(Engine::Key k) {
        Input::InjectKeyDown(k);
        Frame();
        Input::InjectKeyUp(k);
    }

    // The ball from its template, out of its portal and past the first moments
    // in which taps are ignored.
    PlayerController& SpawnBall(Vec2 at, GameObject* parent = nullptr, bool enter = true) {
        auto* p = Templates::Instantiate<PlayerController>(Game::kPlayerTemplatePath, at, 0, parent);
        EXPECT_NE(p, nullptr);
        ball = p;
        auto* d = Templates::Instantiate<Game::PlayerDummy>(Game::kPlayerDummyTemplatePath, at, 0, parent);
        EXPECT_NE(d, nullptr);
        p->dummyPlayer = &d->gameObject();
        d->player = p;
        d->gameObject().SetActive(false);
        dummy = d;
        Frame();
        while (world->timeSinceLevelLoad() < 0.12) Frame();
        if (enter) p->PlayPortalAnimation();
        return *p;
    }

    // A block from the level's own template: a box `size` wide and high.
    BlockController& MakeBlock(Vec2 at, Vec2 size, bool kinematic = true, GameObject* parent = nullptr,
                               Game::BlockData extra = {}) {
        auto* b = Templates::Instantiate<BlockController>(Game::LevelTemplatePaths::Block, {}, 0, parent);
        EXPECT_NE(b, nullptr);
        extra.position = at;
        extra.boxSize = size;
        extra.shape = Game::ShapeType::Box;
        extra.isKinematic = kinematic;
        b->Load(extra);
        return *b;
    }

    // A plain static box collider with a component of type T on it.
    template <class T>
    T& MakeStatic(Vec2 at, Vec2 size, const std::string& name = "Static") {
        GameObject& go = world->CreateObject(name);
        go.SetPosition(at);
        go.AddComponent<BoxCollider2D>().SetSize(size);
        return go.AddComponent<T>();
    }

    Game::Wall& MakeWall(Vec2 at, Vec2 size, bool disableOnJump = false) {
        GameObject& go = world->CreateObject("Wall");
        go.SetPosition(at);
        go.AddComponent<BoxCollider2D>();
        auto& w = go.AddComponent<Game::Wall>();
        Game::WallData data;
        data.position = at;
        data.size = size;
        data.disableOnJump = disableOnJump;
        w.Load(data);
        return w;
    }

    // Frames (at most `limit`) until the ball has landed on something.
    bool LandWithin(int limit) {
        for (int i = 0; i < limit; ++i) {
            Frame();
            if (ball && ball->gameObject().Parent()) return true;
        }
        return false;
    }

    // The ball's sounds requested since the last call, in order (the notes a
    // block plays as it lights are left out).
    std::vector<std::string> Sounds() {
        std::vector<std::string> out;
        for (size_t i = soundsSeen; i < log->Lines().size(); ++i) {
            const std::string& t = log->Lines()[i].text;
            if (t.rfind(kNoClip, 0) != 0) continue;
            std::string name = t.substr(kNoClip.size());
            if (name.rfind("Note_", 0) != 0) out.push_back(name);
        }
        soundsSeen = log->Lines().size();
        return out;
    }

    Vec2 BallPos() const { return ball->gameObject().Position(); }
    Vec2 BallVelocity() const { return ball->Body()->Velocity(); }
    // How much one step of the ball's gravity changes its vertical speed.
    float GravityStep() const {
        return Physics2D::Gravity().y * ball->Body()->GravityScale() * static_cast<float>(kFrame);
    }

    std::optional<Testing::TempGameData> _tempData;
    fs::path dataDir; // the temporary data folder
    std::unique_ptr<LogCapture> log;
    std::unique_ptr<World> world;
    Handle<PlayerController> ball;
    Handle<Game::PlayerDummy> dummy;
    size_t soundsSeen = 0;
};

// A level root with a GameLevel, so the ball finds its fall-out height.
class LevelPlayerTest : public PlayerTest {
protected:
    Game::GameLevel& MakeLevel(int levelIdx = 1) {
        GameObject& root = world->CreateObject("Level");
        auto& lvl = root.AddComponent<Game::GameLevel>();
        lvl.levelIdx = levelIdx;
        level = &lvl;
        return lvl;
    }
    BlockController& AddBlock(Vec2 at, Vec2 size = {4, 1}) {
        BlockController& b = MakeBlock(at, size, true, &level->gameObject());
        level->blocks.push_back(&b);
        return b;
    }
    void AddWallBelow() {
        Game::Wall& w = MakeWall({0, -30}, {4, 1});
        w.gameObject().SetParent(&level->gameObject());
        level->walls.push_back(&w);
    }
    Handle<Game::GameLevel> level;
};

} // namespace Lumora::PlayerTests
