#pragma once
// One unlock condition: a statistic of the player's (statId) compared with a
// value. Completion and the best progress seen live in the preference store
// ("completed_condition_" + id, "progress_condition_" + id), so they survive a
// lost save file and are shared by every skin that names the condition.
#include <string>
#include <string_view>

#include "game/shared/JsonFields.h"

namespace Lumora::Data {

struct ConditionData {
    enum class Operator { EQ = 0, NE = 1, LT = 2, LTE = 3, GT = 4, GTE = 5 };
    // How the statistic is counted; kept for the records, no check reads it.
    enum class Type { InRun = 0, InRow = 1, Total = 2 };

    std::string id;
    std::string statId;
    Operator op = Operator::GTE;
    Type type = Type::Total;
    int value = 0;
    std::string description; // a localization key
    bool autoGenrateId = false;

    static inline const std::string completeKeyPrefix = "completed_condition_";
    static inline const std::string progressKeyprefix = "progress_condition_";

    // checkValue compared with value by op.
    bool IsComplete(int checkValue) const;

    // Preference-backed; each read or write is one look-up in the store.
    bool DidComplete() const;
    void DidComplete(bool done) const;
    int MaxProgress() const;
    void MaxProgress(int progress) const;

    // statId + "_" + value: what the designers' validation writes into id when
    // autoGenrateId is set (the loader does the same).
    std::string GeneratedId() const;
};

constexpr auto Members(JsonFields::Tag<ConditionData>) {
    using R = ConditionData;
    using JsonFields::Member;
    return std::make_tuple(Member("id", &R::id), Member("statId", &R::statId), Member("op", &R::op),
                           Member("type", &R::type), Member("value", &R::value), Member("description", &R::description),
                           Member("autoGenrateId", &R::autoGenrateId));
}

// Reads the member table; an autoGenrateId record gets its generated id, and an
// operator outside EQ..GTE is an error naming "op".
void ReadValue(const JsonFields::Json& j, ConditionData& c);
void from_json(const JsonFields::Json& j, ConditionData& c);

} // namespace Lumora::Data
