// The skins screen driven by an interface script from a fresh data folder, as
// `lumora --script` runs it: a free skin picked there is what the next level's
// ball wears, and the skin that winning the first level unlocks is announced
// by the level end once, then by the menu's badge until the screen is seen.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/app/App.h"
#include "engine/audio/AudioSystem.h"
#include "engine/io/Files.h"
#include "engine/io/Prefs.h"
#include "game/flow/Boot.h"
#include "game/flow/Notice.h"
#include "game/flow/ScriptRun.h"
#include "game/progress/ConditionsManager.h"
#include "game/progress/SkinsData.h"
#include "game/ui/Localization.h"
#include "support/ScriptedGame.h"
#include "support/TempGameData.h"

using namespace Lumora;
using namespace Lumora::Engine;

namespace {

bool Shows(const nlohmann::json& dump, const char* label) {
    for (auto& e : dump["elements"])
        if (e["label"] == label) return true;
    return false;
}

TEST(SkinsFlow, PickedSkinIsWornAndAWinUnlocksAndAnnouncesOnce) {
    Testing::TempGameData data{"skins-flow"};
    Data::SkinsData::ResetInstance();
    Data::ConditionsManager::ResetInstance();
    UI::Localization::ResetInstance();
    auto dir = Files::DataDir();
    auto at = [&](const char* name) { return (dir / name).string(); };
    // Level 1 is won by a start tap and one jump 56 frames later.
    std::string script = "2 press SkinsButton\n30 dump " + at("skins.json") +      //
                         "\n31 press mint\n40 dump " + at("picked.json") +        //
                         "\n41 press mint\n80 dump " + at("level.json") +         // the worn skin starts play
                         "\n100 R\n156 R\n480 dump " + at("won.json") +           //
                         "\n482 press ReplayButton\n540 R\n596 R\n920 dump " + at("again.json") +
                         "\n921 press MenuButton\n960 dump " + at("menu.json") +  //
                         "\n962 press SkinsButton\n990 dump " + at("seen.json") + //
                         "\n991 key Escape\n1020 dump " + at("back.json") + "\n";
    std::string failure = Lumora::Testing::RunScript(script, 1030, false);
    ASSERT_EQ(failure, "");

    auto read = [&](const char* file) {
        std::ifstream in(at(file));
        auto j = nlohmann::json::parse(in, nullptr, false);
        EXPECT_FALSE(j.is_discarded()) << file;
        return j;
    };
    auto skins = read("skins.json");
    EXPECT_EQ(skins["panel"], "Skins");
    EXPECT_TRUE(Shows(skins, "2/10")) << "two free skins of ten";
    EXPECT_EQ(read("picked.json")["panel"], "Skins") << "picking a skin stays on the screen";
    auto level = read("level.json");
    EXPECT_EQ(level["panel"], "Game");
    EXPECT_EQ(level["ball"], "Mint");

    auto won = read("won.json");
    EXPECT_EQ(won["popup"], "GameEnded");
    EXPECT_TRUE(Shows(won, "New skin unlocked!"));
    EXPECT_TRUE(Shows(won, "Ember"));
    auto again = read("again.json");
    EXPECT_EQ(again["popup"], "GameEnded");
    EXPECT_FALSE(Shows(again, "New skin unlocked!")) << "announced once";

    EXPECT_TRUE(Shows(read("menu.json"), "NEW")) << "the menu's badge waits for the skins screen";
    auto seen = read("seen.json");
    EXPECT_TRUE(Shows(seen, "3/10")) << "Ember is unlocked";
    auto back = read("back.json");
    EXPECT_EQ(back["panel"], "Menu") << "the back key leaves the skins screen";
    EXPECT_FALSE(Shows(back, "NEW"));
    EXPECT_EQ(Prefs::GetString("current_skin_id"), "mint");
    EXPECT_EQ(Prefs::GetInt("skin_ember"), 1);
    Data::SkinsData::ResetInstance();
    Data::ConditionsManager::ResetInstance();
}

} // namespace
