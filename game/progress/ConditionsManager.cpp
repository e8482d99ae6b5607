/*
 * Loads the condition records once and tests them against the player's statistics. Instance builds
 * the manager on first use, takes the folder from the data asset and fills conditionsList.
 * UpdateConditions then asks statSource for the statistic of each unfinished condition and writes
 * progress and completion through ConditionData to the preference store. The lookups by id and the
 * progress queries read that stored state and do not call statSource.
 */
#include "game/progress/ConditionsManager.h"

#include <algorithm>
#include <memory>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"

namespace Lumora::Data {

using Engine::Log;

namespace {
std::unique_ptr<ConditionsManager>& Loaded() {
    static std::unique_ptr<ConditionsManager> loaded;
    return loaded;
}
} // namespace

void from_json(const JsonFields::Json& j, ConditionsManager& m) {
    JsonFields::RequireObject(j);
    JsonFields::Field(j, "conditionsResourcePath", m.conditionsResourcePath);
}

ConditionsManager& ConditionsManager::Instance() {
    auto& loaded = Loaded();
    if (!loaded) {
        loaded = std::make_unique<ConditionsManager>();
        // Only the path is taken from the asset. Without the asset the default path stays in
        // place, and the load below still runs with it.
        if (auto* asset = Engine::Resources::LoadAsset<ConditionsManager>(kResourcePath))
            loaded->conditionsResourcePath = asset->conditionsResourcePath;
        else
            Log::Error("No conditions manager at " + kResourcePath);
        loaded->LoadConditionsFromResources();
    }
    return *loaded;
}

void ConditionsManager::ResetInstance() { Loaded().reset(); }

void ConditionsManager::LoadConditionsFromResources() {
    // Clearing the list invalidates every pointer that Find or UpdateConditions handed out
    // earlier.
    conditionsList.clear();
    for (const auto& res : Engine::Resources::LoadAllTexts(conditionsResourcePath)) {
        try {
            auto c = JsonFields::ParseRecord<ConditionData>(res.text);
            if (c.id.empty()) throw JsonFields::ReadError("id", "a condition needs an id");
            // Find sees only the records accepted so far, so of two records with one id the first
            // in load order stays and the later one is skipped.
            if (Find(c.id)) throw JsonFields::ReadError("id", "\"" + c.id + "\" is used twice");
            conditionsList.push_back(std::move(c));
        } catch (const JsonFields::ReadError& e) {
            Log::Error("Condition " + res.path + " skipped: " + e.what());
        }
    }
}

int ConditionsManager::Statistic(const ConditionData& condition) {
    return statSource ? statSource(condition.statId) : 0;
}

bool ConditionsManager::CheckCondition(const ConditionData& condition, int& progress) {
    progress = Statistic(condition);
    return condition.IsComplete(progress);
}

std::vector<const ConditionData*> ConditionsManager::UpdateConditions() {
    std::vector<const ConditionData*> changed;
    for (const ConditionData& c : conditionsList) {
        // A completed condition is not tested again, so it stays completed even if its statistic
        // later falls back.
        if (c.DidComplete()) continue;
        int progress = 0;
        bool met = CheckCondition(c, progress);
        int stored = c.MaxProgress();
        // A negative stored value is reported once and reset to 0. With -1 stored and an unmet
        // statistic of 3, the condition is listed, and 3 is then stored as its progress.
        if (stored < 0) {
            changed.push_back(&c);
            c.MaxProgress(0);
            stored = 0;
        }
        if (met) {
            // The condition may already be listed because of its negative progress; this keeps it
            // from appearing twice.
            if (std::find(changed.begin(), changed.end(), &c) == changed.end()) changed.push_back(&c);
            // Stores the target and not the statistic: a GTE condition with value 10 met at 14
            // stores 10.
            c.MaxProgress(c.value);
            c.DidComplete(true);
        } else if (progress > stored) {
            c.MaxProgress(progress);
        }
    }
    return changed;
}

const ConditionData* ConditionsManager::Find(std::string_view conditionId) const {
    auto it = std::find_if(conditionsList.begin(), conditionsList.end(),
                           [&](const ConditionData& c) { return c.id == conditionId; });
    return it == conditionsList.end() ? nullptr : &*it;
}

bool ConditionsManager::IsComplete(std::string_view conditionId) const {
    if (const ConditionData* c = Find(conditionId)) return c->DidComplete();
    Log::Error("Can't find condition with id: " + std::string(conditionId));
    return false;
}

std::pair<int, int> ConditionsManager::GetConditionProgress(const ConditionData& condition) {
    if (condition.DidComplete()) return {condition.value, condition.value};
    return {condition.MaxProgress(), condition.value};
}

std::pair<int, int> ConditionsManager::CalculateConditionProgress(const ConditionData& condition) {
    if (condition.op == ConditionData::Operator::EQ || condition.op == ConditionData::Operator::NE) return {0, 0};
    return {0, condition.value};
}

} // namespace Lumora::Data
