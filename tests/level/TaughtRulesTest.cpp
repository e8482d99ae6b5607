// Rules a player can only guess are taught where they are first needed: the
// shipped levels are played in catalogue order from their tap scripts, and the
// first level whose winning script relies on a rule must have shown that
// rule's hint before the moment it is relied on. The hints live on the level
// records, so the check follows a level wherever the catalogue puts it.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>

#include "engine/app/App.h"
#include "engine/core/World.h"
#include "engine/io/Files.h"
#include "engine/render/Text.h"
#include "game/effects/ObjectPool.h"
#include "game/flow/LevelRun.h"
#include "game/level/BlockController.h"
#include "game/level/GameLevel.h"
#include "game/level/GameLevelAssets.h"
#include "game/level/LevelEvents.h"
#include "game/level/LevelHost.h"
#include "game/player/PlayerController.h"
#include "support/HeadlessGame.h"
#include "support/TempGameData.h"

using namespace Lumora;
using namespace Lumora::Engine;

namespace {

// How far a circle's centre is from a rectangle (0 inside it).
float Gap(Vec2 p, const Rect& r) {
    float dx = std::max({r.min.x - p.x, 0.f, p.x - r.max.x});
    float dy = std::max({r.min.y - p.y, 0.f, p.y - r.max.y});
    return std::sqrt(dx * dx + dy * dy);
}

// What a run showed and relied on, frame by frame.
struct RunWatch {
    std::set<std::string> hintsSeen;           // captions on screen so far, one line each
    std::optional<std::string> fromBelowHints; // hints seen when the ball first lit a block from below
    std::optional<std::string> onItsOwnHints;  // hints seen when the winning block lit without the ball
    long long frameOfBallLight = -1;           // last frame in which the ball lit a block
    std::string Seen() const {
        std::string s;
        for (auto& h : hintsSeen) s += "'" + h + "' ";
        return s;
    }
};

struct Rule {
    const char* what;
    const char* hint; // the hint's text as the level record writes it
    std::optional<std::string> RunWatch::*usedWith;
};

const Rule kRules[] = {
    {"lighting a block by touching it from below", "Hit a block from below to light it", &RunWatch::fromBelowHints},
    {"a lit moving block lighting the last block on its own", "Wait: lit blocks that move light what they hit",
     &RunWatch::onItsOwnHints},
};

// Plays one catalogue level from its script and reports what it relied on.
RunWatch Play(const Engine::TextResource& level, std::string& failure) {
    RunWatch watch;
    auto taps = Files::ReadFile(std::string(LUMORA_TEST_DIR) + "/taps/" + level.name + ".taps");
    if (!taps) {
        failure = level.name + ": no tap script";
        return watch;
    }
    std::string err;
    auto script = TapScript::Parse(*taps, err);
    if (!script) {
        failure = level.name + ": " + err;
        return watch;
    }
    AppConfig cfg = Testing::HeadlessConfig(100 * 60, 540, 960);
    cfg.seconds = 90;
    App app(cfg);
    if (!Testing::OpenGameScene(app, err)) {
        failure = err;
        return watch;
    }
    LevelRun run(0, level.text, level.name, *script);
    if (!run.Start(app, err)) {
        failure = err;
        return watch;
    }

    auto ball = [] {
        Game::GameLevel* lvl = Game::CurrentLevel();
        return lvl ? lvl->PlayerAs<Game::PlayerController>() : nullptr;
    };
    auto seen = [&watch] { return std::optional<std::string>(watch.Seen()); };
    std::optional<std::string> lastCounted;
    auto lit = Game::LevelEvents::blockLit.Listen([&](Game::BlockController& block) {
        Game::PlayerController* p = ball();
        if (!p) return;
        Vec2 at = p->gameObject().Position();
        Rect r = block.worldRect();
        bool byBall = Gap(at, r) <= Game::PlayerController::kRadius + 0.15f;
        if (byBall) {
            if (block.mustBeListToWin) lastCounted.reset();
            watch.frameOfBallLight = Time::frameCount();
            if (at.y < r.min.y && at.x >= r.min.x && at.x <= r.max.x && !watch.fromBelowHints)
                watch.fromBelowHints = seen();
            return;
        }
        // Lit neither by the ball nor in the cascade of a block the ball lit
        // this frame: something moving and lit touched it. Kept for the last
        // block that counts, the one that wins the level.
        if (block.mustBeListToWin) {
            bool onItsOwn = watch.frameOfBallLight != Time::frameCount();
            lastCounted = onItsOwn ? seen() : std::nullopt;
        }
    });
    app.SetShouldStop([&] {
        for (auto* t : World::Current().EnabledComponents<TutorialText>())
            if (TextRenderer* tr = t->tutorialText.Get(); tr && tr->Enabled() && !tr->text.empty()) {
                std::string line = tr->text;
                std::replace(line.begin(), line.end(), '\n', ' ');
                watch.hintsSeen.insert(line);
            }
        return run.Finished();
    });
    app.Run();
    if (run.Result().result != "won") failure = level.name + ": the script no longer wins";
    watch.onItsOwnHints = lastCounted;
    return watch;
}

TEST(TaughtRules, TheFirstLevelThatReliesOnARuleShowsItsHintFirst) {
    Testing::TempGameData data{"taught"};
    std::vector<std::shared_ptr<const Engine::TextResource>> levels;
    {
        std::string err;
        App app(Testing::HeadlessConfig(1, 540, 960));
        ASSERT_TRUE(Testing::OpenGameScene(app, err)) << err;
        auto* catalogue = Data::GameLevelAssets::Instance();
        ASSERT_NE(catalogue, nullptr);
        catalogue->UpdateAllLevels();
        for (auto& t : catalogue->allLevels)
            if (t) levels.push_back(t);
    }
    ASSERT_FALSE(levels.empty());

    std::vector<const Rule*> open;
    for (const Rule& r : kRules) open.push_back(&r);
    for (size_t i = 0; i < levels.size() && !open.empty(); ++i) {
        std::string failure;
        RunWatch watch = Play(*levels[i], failure);
        ASSERT_TRUE(failure.empty()) << failure;
        for (auto it = open.begin(); it != open.end();) {
            const Rule& rule = **it;
            const std::optional<std::string>& used = watch.*rule.usedWith;
            if (!used) {
                ++it;
                continue;
            }
            // Shown in the player's language: the English table gives it back as written.
            EXPECT_NE(used->find(std::string("'") + rule.hint + "'"), std::string::npos)
                << "level " << i + 1 << " (" << levels[i]->name << ") is the first to rely on " << rule.what
                << ", but by then it had shown only: " << (used->empty() ? "no hint" : *used);
            it = open.erase(it);
        }
        Data::GameDataBase::Reset();
    }
    for (const Rule* r : open) ADD_FAILURE() << "no shipped level relies on " << r->what << ": is its check blind?";
}

} // namespace
