#pragma once
// The switch that turns boosters on. It starts off and the game itself never
// sets it; an A/B test answer or the debug menu may.
namespace Lumora::Data {

struct BoosterABTestConfig {
    static inline bool AreBoostersActive = false;
};

} // namespace Lumora::Data
