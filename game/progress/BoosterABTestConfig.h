#pragma once
// The switch that turns boosters on. It starts off and the game itself never
// sets it; an A/B test answer, or a development toggle (the debug panel,
// `--boosters on`), may.
#include <string>
#include "game/shared/ProcessState.h"

namespace Lumora::Data {

struct BoosterABTestConfig {
    static inline bool AreBoostersActiveDefault = true;
    static inline bool AreBoostersActive = false;

    // The booster test's answer: its three "on" groups switch boosters on, any
    // other answer gives the default.
    static void HandleResponse(const std::string& result) {
        AreBoostersActive = result == "Update5_IAPOn_B" || result == "Update5_DefaulteIAP_OffA" ||
                            result == "DDNA control group" || AreBoostersActiveDefault;
    }
    // The development toggle's hook.
    static void SetActive(bool on) { AreBoostersActive = on; }
    static void Toggle() { AreBoostersActive = !AreBoostersActive; }

private:
    // Back to these start values on ProcessState::ResetAll (tests, a restart).
    static inline const bool _kept = ::Lumora::ProcessState::Keep("BoosterABTestConfig", AreBoostersActiveDefault, AreBoostersActive);
};

} // namespace Lumora::Data
