// The level's ball is built from the current skin's template.
#include "support/LevelWorld.h"

#include "game/player/AnimationController.h"
#include "game/progress/SkinsData.h"

namespace Lumora::LevelTests {

namespace {
// A single block below the origin; these tests need a level to be built, not played.
GameLevelData OneBlock() {
    GameLevelData d;
    d.blockData = {Box({0, -2}, {4, 1})};
    return d;
}

// A missing level, ball or animation controller gives a text that matches no expected look, so the
// test fails readably instead of reading null.
std::string WornLook(GameLevel* level) {
    auto* ball = level ? level->PlayerAs<Game::PlayerController>() : nullptr;
    auto* anim = ball ? ball->animC.Get() : nullptr;
    return anim ? anim->look.name : "(no ball)";
}
} // namespace

class SkinnedBall : public LevelWorld {
protected:
    void SetUp() override {
        LevelWorld::SetUp();
        // The skins are a singleton and one test edits its list, so it is dropped before and after
        // each test.
        Data::SkinsData::ResetInstance();
    }
    void TearDown() override {
        Data::SkinsData::ResetInstance();
        LevelWorld::TearDown();
    }
};

TEST_F(SkinnedBall, WearsTheCurrentSkin) {
    struct Case {
        const char* stored;
        const char* look;
    } cases[] = {{"", "Default"}, {"ember", "Ember"}, {"nebula", "Nebula"}, {"no-such-skin", "Default"}};
    for (const Case& c : cases) {
        // Stored before the build, since the ball gets its look while the level is made. Empty and
        // unknown ids both end at Default.
        Prefs::SetString("current_skin_id", c.stored);
        GameLevel* level = Build(OneBlock());
        EXPECT_EQ(WornLook(level), c.look) << "stored \"" << c.stored << "\"";
        if (level) Destroy(&level->gameObject());
        Frame();
    }
}

TEST_F(SkinnedBall, AModelTheGameLacksStillGetsTheDefaultBall) {
    auto& skins = Data::SkinsData::Instance();
    // The next line wears this same entry, so the build has to ask for the missing model and fall
    // back.
    skins.list.front().modelResourcePath = "Missing";
    Prefs::SetString("current_skin_id", skins.list.front().id);
    GameLevel* level = Build(OneBlock());
    EXPECT_EQ(WornLook(level), "Default");
    EXPECT_TRUE(log.Contains(LogLevel::Error, "No player in SkinModels/Missing; using SkinModels/Default"));
}

} // namespace Lumora::LevelTests
