/*
 * Tests a statistic against a condition's target, keeps completion and best progress in the
 * preference store under keys built from the id, and reads conditions from JSON, refusing an
 * unknown operator.
 */
#include "game/progress/ConditionData.h"

#include "engine/io/Prefs.h"

namespace Lumora::Data {

using Engine::Prefs;

bool ConditionData::IsComplete(int checkValue) const {
    switch (op) {
    case Operator::EQ: return checkValue == value;
    case Operator::NE: return checkValue != value;
    case Operator::LT: return checkValue < value;
    case Operator::LTE: return checkValue <= value;
    case Operator::GT: return checkValue > value;
    case Operator::GTE: return checkValue >= value;
    }
    return false;
}

bool ConditionData::DidComplete() const { return Prefs::GetInt(completeKeyPrefix + id, 0) > 0; }
void ConditionData::DidComplete(bool done) const { Prefs::SetInt(completeKeyPrefix + id, done ? 1 : 0); }
int ConditionData::MaxProgress() const { return Prefs::GetInt(progressKeyprefix + id, 0); }
void ConditionData::MaxProgress(int progress) const { Prefs::SetInt(progressKeyprefix + id, progress); }

std::string ConditionData::GeneratedId() const { return statId + "_" + std::to_string(value); }

void ReadValue(const JsonFields::Json& j, ConditionData& c) {
    JsonFields::ReadMembers(j, c);
    int op = static_cast<int>(c.op);
    // A number such as 6 would match no case in IsComplete, so the condition could not be met; the
    // record is refused instead.
    if (op < 0 || op > static_cast<int>(ConditionData::Operator::GTE))
        throw JsonFields::ReadError("op", "operator " + std::to_string(op) + " is not one of 0 to 5");
    // Comes after the members are read, since the id is built from them: statId "jumps" with value
    // 50 gives "jumps_50", replacing an id in the record.
    if (c.autoGenrateId) c.id = c.GeneratedId();
}

void from_json(const JsonFields::Json& j, ConditionData& c) { ReadValue(j, c); }

} // namespace Lumora::Data
