/*
 * Covers three things about skins: which one counts as current, what unlocks the others, and
 * whether the shipped catalogue is complete. The cases that call Use run on a small made-up set of
 * conditions and skins; the last one reads the catalogue as SkinsData loads it. Conditions compare
 * entries of the stats map, SkinsState turns newly met ones into unlocks, and the results land in
 * Prefs, so the tests change a stat or a stored key and then check both the objects and the prefs.
 */
#include "support/SkinsTestSupport.h"

#include <set>

#include "engine/core/Templates.h"
#include "engine/io/Prefs.h"
#include "game/player/BallArt.h"
#include "game/player/BallLook.h"
#include "game/player/PlayerTemplates.h"
#include "game/ui/Localization.h"

namespace Lumora::SkinsTests {

using Engine::Prefs;

TEST_F(SkinsFixture, FirstFreeSkinBecomesCurrentAndIsStoredAtOnce) {
    // "locked" comes first but names a condition, so the default is the first skin without one:
    // "free" at index 1, ahead of "free2".
    Use({Condition("c", "s", Op::GTE, 1)}, {Skin("locked", "c"), Skin("free"), Skin("free2")});
    EXPECT_EQ(SkinsData::CurrentSkinId(), "");
    EXPECT_EQ(SkinsData::Instance().CurrentSkin()->id, "free");
    // Nothing here selects or saves a skin; resolving the default is enough to write the key.
    EXPECT_EQ(Prefs::GetString("current_skin_id"), "free");
    EXPECT_EQ(SkinsData::Instance().CurrentSkinIndex(), 1);
}

TEST_F(SkinsFixture, WithEverySkinBehindAConditionTheFirstIsCurrent) {
    Use({Condition("c", "s", Op::GTE, 1)}, {Skin("a", "c"), Skin("b", "c")});
    EXPECT_EQ(SkinsData::Instance().CurrentSkin()->id, "a");
}

TEST_F(SkinsFixture, UnknownStoredIdFallsBackToTheDefaultWithOneLogLine) {
    Use({}, {Skin("glow"), Skin("mint")});
    // Must be stored before the lookups below, which resolve the id.
    Prefs::SetString("current_skin_id", "long-gone");
    auto& data = SkinsData::Instance();
    EXPECT_EQ(data.CurrentSkin()->id, "glow");
    EXPECT_EQ(data.GetCurrentSkinResourcePath(), "glow");
    EXPECT_EQ(data.CurrentSkinIndex(), 0);
    // Three lookups met the unknown id by now, yet it is logged once.
    EXPECT_EQ(log.Count("Unknown skin id \"long-gone\""), 1);
    // The stored choice is not overwritten by the fallback.
    EXPECT_EQ(Prefs::GetString("current_skin_id"), "long-gone");
}

TEST_F(SkinsFixture, UnlockedByConditionStoredFlagOrDebugSwitch) {
    Use({Condition("c", "s", Op::GTE, 1)}, {Skin("free"), Skin("cond", "c"), Skin("video", "c"), Skin("broken", "gone")});
    auto& data = SkinsData::Instance();
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "Skin broken names a missing condition: gone"));
    EXPECT_EQ(data.UnlockedCount(), 1);
    // The stored flag belongs to one skin: "video" opens while "cond", which shares its condition,
    // stays locked.
    data.Find("video")->Unlocked(true);
    EXPECT_EQ(Prefs::GetInt("skin_video"), 1);
    // Completing the condition adds "cond", so free, video and cond make 3. "broken" has no
    // condition that could ever be met and stays locked.
    data.Find("cond")->condition->DidComplete(true);
    EXPECT_TRUE(data.Find("cond")->Unlocked());
    EXPECT_FALSE(data.Find("broken")->Unlocked());
    EXPECT_EQ(data.UnlockedCount(), 3);
    Data::SkinUnlockToggle::IsOn = true;
    EXPECT_EQ(data.UnlockedCount(), 4);
}

TEST_F(SkinsFixture, NewlyMetConditionsUnlockTheirSkinsOnce) {
    Use({Condition("won_1", "levels_won", Op::GTE, 1), Condition("won_2", "levels_won", Op::GTE, 2)},
        {Skin("glow"), Skin("ember", "won_1"), Skin("frost", "won_2"), Skin("also", "won_1")});
    EXPECT_TRUE(SkinsState::CheckConditionsForNewSkins().empty());
    EXPECT_FALSE(SkinsState::HasNewSkins());

    stats["levels_won"] = 1;
    auto skins = SkinsState::CheckConditionsForNewSkins();
    // One condition can open several skins. They come back in catalogue order, and "frost" waits
    // for a second win.
    ASSERT_EQ(skins.size(), 2u);
    EXPECT_EQ(skins[0]->id, "ember");
    EXPECT_EQ(skins[1]->id, "also");
    EXPECT_EQ(Prefs::GetInt("skin_ember"), 1);
    EXPECT_TRUE(SkinsState::HasNewSkins());
    EXPECT_FALSE(SkinsData::Instance().Find("frost")->Unlocked());

    SkinsState::HasNewSkins(false);
    // The stat still meets won_1, but a condition already handled neither returns its skins again
    // nor raises the flag.
    EXPECT_TRUE(SkinsState::CheckConditionsForNewSkins().empty());
    EXPECT_FALSE(SkinsState::HasNewSkins());
}

TEST_F(SkinsFixture, AMetConditionNoSkinUsesStillRaisesTheNewSkinsFlag) {
    Use({Condition("orphan", "levels_won", Op::GTE, 1)}, {Skin("glow")});
    stats["levels_won"] = 5;
    // The flag follows newly met conditions, not the returned list, which is empty here.
    EXPECT_TRUE(SkinsState::CheckConditionsForNewSkins().empty());
    EXPECT_EQ(Prefs::GetInt("has_new_skins"), 1);
}

// The shipped catalogue: every entry resolves to a condition, a ball template,
// icons and texts in both languages, and the looks differ.
TEST_F(SkinsFixture, ShippedCatalogueIsComplete) {
    auto& data = SkinsData::Instance();
    ASSERT_GE(data.Count(), 8);
    Game::RegisterPlayerTemplates();
    auto* loc = UI::Localization::Instance();
    ASSERT_NE(loc, nullptr);
    int free = 0, byCondition = 0, byVideo = 0;
    std::set<std::string> models;
    for (const SkinConfig& skin : data.list) {
        SCOPED_TRACE(skin.id);
        EXPECT_TRUE(Engine::Templates::Exists(std::string(Game::kSkinModelsFolder) + skin.modelResourcePath));
        // insert reports false for a path already in the set, so two skins sharing a model fail
        // here.
        EXPECT_TRUE(models.insert(skin.modelResourcePath).second);
        for (const std::string* icon : {&skin.icon, &skin.iconHighlighted, &skin.iconCircle})
            EXPECT_NE(Game::BallArt::IconByName(*icon), nullptr) << *icon;
        std::vector<std::string> keys = {skin.description};
        if (!skin.HasCondition()) ++free;
        else {
            // ASSERT rather than EXPECT, because the next lines dereference the pointer.
            ASSERT_NE(skin.condition, nullptr);
            keys.push_back(skin.condition->description);
            (skin.condition->statId == "video" ? byVideo : byCondition)++;
        }
        for (const char* lang : {"en", "zh"}) {
            UI::Localization::UseLanguage(lang);
            // A result equal to the key counts as a missing text.
            for (const auto& key : keys) EXPECT_NE(UI::Localization::GetString(key), key) << lang << " " << key;
        }
    }
    UI::Localization::UseLanguage("en");
    EXPECT_GE(free, 2);
    EXPECT_GE(byCondition, 3);
    EXPECT_GE(byVideo, 1);
    EXPECT_FALSE(log.Contains(Engine::LogLevel::Error, ""));
}

} // namespace Lumora::SkinsTests
