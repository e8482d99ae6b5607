#pragma once
// A fresh preference store with a small catalogue of skins and conditions the
// test writes, and statistics it sets by hand.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "game/progress/ConditionsManager.h"
#include "game/progress/SkinUnlockToggle.h"
#include "game/progress/SkinsData.h"
#include "game/progress/SkinsState.h"
#include "game/ui/Localization.h"
#include "support/TempGameData.h"

namespace Lumora::SkinsTests {

using Data::ConditionData;
using Data::ConditionsManager;
using Data::SkinConfig;
using Data::SkinsData;
using Data::SkinsState;
using Op = ConditionData::Operator;

inline ConditionData Condition(std::string id, std::string stat, Op op, int value) {
    ConditionData c;
    c.id = std::move(id);
    c.statId = std::move(stat);
    c.op = op;
    c.value = value;
    return c;
}

inline SkinConfig Skin(std::string id, std::string condition = {}) {
    SkinConfig s;
    s.id = id;
    s.conditionId = std::move(condition);
    s.modelResourcePath = id;
    return s;
}

class SkinsFixture : public ::testing::Test {
protected:
    void SetUp() override {
        _data.emplace("skins");
        Engine::Resources::SetRoot(LUMORA_SOURCE_RESOURCES);
        ConditionsManager::ResetInstance();
        SkinsData::ResetInstance();
        Data::SkinUnlockToggle::IsOn = false;
        ConditionsManager::statSource = [this](std::string_view id) {
            auto it = stats.find(std::string(id));
            return it == stats.end() ? 0 : it->second;
        };
    }
    void TearDown() override {
        // Tests may load the localization asset; its cached pointer must not
        // outlive a fixture that unloads every asset.
        UI::Localization::ResetInstance();
        ConditionsManager::statSource = nullptr;
        ConditionsManager::ResetInstance();
        SkinsData::ResetInstance();
        Data::SkinUnlockToggle::IsOn = false;
        _data.reset();
    }

    // Replaces the shipped catalogue with these records.
    void Use(std::vector<ConditionData> conditions, std::vector<SkinConfig> skins) {
        SkinsData& data = SkinsData::Instance(); // the shipped one first, resolved against its own conditions
        ConditionsManager::Instance().conditionsList = std::move(conditions);
        data.list = std::move(skins);
        data.ResolveConditions();
    }

    std::map<std::string, int> stats;
    Engine::LogCapture log;

private:
    std::optional<Testing::TempGameData> _data;
};

} // namespace Lumora::SkinsTests
