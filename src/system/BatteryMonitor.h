#pragma once

#include <functional>
#include <optional>

#include "base/Lifetime.h"
#include "base/Published.h"
#include "base/Task.h"

namespace nuvora {

class PowerSupplySource;
class Scheduler;

// Follows the battery and the charger every 1.5 s: publishes the charge and
// whether the machine charges, reports charger changes and the low-battery
// milestones (20 % and 10 %, each once per discharge). Polls for the life of
// the program; the constructor's reading raises nothing.
class BatteryMonitor final {
public:
    BatteryMonitor(PowerSupplySource& power, Scheduler& scheduler);
    BatteryMonitor(const BatteryMonitor&) = delete;
    BatteryMonitor& operator=(const BatteryMonitor&) = delete;

    static BatteryMonitor& shared();

    Published<int> percentage{100};    // 0...100
    Published<bool> isCharging{false};  // charging, or on mains power
    Published<bool> hasBattery{false};

    // A reading whose charging state differs from the previous reading's.
    std::function<void(int percent, bool isCharging)> onChargingChanged;
    // A low-battery milestone reached while discharging.
    std::function<void(int percent)> onLowBatteryAlert;

    // One reading; notify is false only for the constructor's.
    void updateBatteryStatus(bool notify);

    static constexpr double pollInterval = 1.5;
    static constexpr int firstMilestone = 20;
    static constexpr int lastMilestone = 10;
    // Readings at or above this re-arm both milestones.
    static constexpr int rearmPercent = 26;

private:
    PowerSupplySource& power_;
    Scheduler& scheduler_;
    std::optional<bool> lastChargingState_;
    std::optional<int> lastLowBatteryMilestone_;
    TaskSlot pollTimer_;
    Lifetime lifetime_;
};

}  // namespace nuvora
