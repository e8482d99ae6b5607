#pragma once
// The unlock conditions of the game, loaded on first use from the data asset
// "Data/ConditionsManager"; its conditions are the records in the folder
// conditionsResourcePath ("Data/Conditions"), one file each, in name order.
//
// A condition compares one statistic of the player with its value. The
// statistics come from statSource (the flow layer reads the player's record:
// levels won, stars, jumps); without one, or for a statistic it does not know,
// the check value is 0. Checks cost one preference look-up per condition and
// call statSource once per unfinished condition.
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/progress/ConditionData.h"
#include "game/shared/ProcessState.h"

namespace Lumora::Data {

class ConditionsManager {
public:
    static inline const std::string kResourcePath = "Data/ConditionsManager";

    std::vector<ConditionData> conditionsList;
    std::string conditionsResourcePath = "Data/Conditions";

    // The statistic named by a condition's statId; set by the flow at start-up.
    static inline std::function<int(std::string_view statId)> statSource;

    // The manager, loaded once; an empty one (logged) when the asset is missing.
    static ConditionsManager& Instance();
    // Drops the loaded manager (tests, a data folder change).
    static void ResetInstance();

    // Conditions that changed in this check, in list order: newly met ones
    // (completed and their progress set to the target) and ones whose stored
    // progress was below 0. Progress towards an unmet condition is raised to
    // the statistic when that is higher.
    std::vector<const ConditionData*> UpdateConditions();
    // DidComplete of the condition; false and the error "Can't find condition
    // with id: " + id when there is none.
    bool IsComplete(std::string_view conditionId) const;
    const ConditionData* Find(std::string_view conditionId) const;
    // (progress, target): (value, value) once completed, else (MaxProgress, value).
    static std::pair<int, int> GetConditionProgress(const ConditionData& condition);
    // (0, 0) for EQ and NE (no way to show progress), else (0, value).
    static std::pair<int, int> CalculateConditionProgress(const ConditionData& condition);
    // Whether the statistic meets the condition now; progress is the statistic.
    static bool CheckCondition(const ConditionData& condition, int& progress);
    // conditionsList = every condition record under conditionsResourcePath; a
    // record that does not read is logged and skipped.
    void LoadConditionsFromResources();

private:
    static int Statistic(const ConditionData& condition);

private:
    // Back to these start values on ProcessState::ResetAll (tests, a restart).
    static inline const bool _kept = ::Lumora::ProcessState::Keep("ConditionsManager", statSource);
};

void from_json(const JsonFields::Json& j, ConditionsManager& m);

} // namespace Lumora::Data
