/*
 * Imports a shared code into the store, then loads the stored entry back and passes its text and
 * name to the run plan, so what is played is what was saved.
 */
#include "game/editor/OpenCode.h"

#include <cstdio>

#include "game/editor/MyLevels.h"
#include "game/level/LevelData.h"

namespace Lumora::Game {

bool OpenSharedLevel(const std::string& code, RunPlan& plan, std::string& why) {
    MyLevels store;
    auto id = store.Import(code, &why);
    if (!id) return false;
    const MyLevelEntry* entry = store.Find(*id);
    auto level = store.Load(*id, &why);
    if (!entry || !level) return false;
    std::fprintf(stderr, "Added to My levels as \"%s\" (%s)\n", entry->name.c_str(), id->c_str());
    plan.levelText = WriteGameLevelData(*level);
    plan.levelName = entry->name;
    return UseLevelText(entry->name, plan, why);
}

} // namespace Lumora::Game
