#pragma once

#include <functional>

namespace nuvora {

// Follows the battery and the charger. The power-source readings and the
// 1.5 s timer arrive with the power-supply backend; until then no callback
// fires.
class BatteryMonitor final {
public:
    BatteryMonitor() = default;
    BatteryMonitor(const BatteryMonitor&) = delete;
    BatteryMonitor& operator=(const BatteryMonitor&) = delete;

    static BatteryMonitor& shared();

    // A reading whose charging state differs from the previous reading's.
    std::function<void(int percent, bool isCharging)> onChargingChanged;
    // A low-battery milestone reached while discharging.
    std::function<void(int percent)> onLowBatteryAlert;
};

}  // namespace nuvora
