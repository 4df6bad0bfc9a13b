#include "system/BatteryMonitor.h"

#include <algorithm>
#include <cmath>

#include "base/Scheduler.h"
#include "base/Shared.h"
#include "platform/PowerSupplySource.h"

namespace nuvora {

BatteryMonitor& BatteryMonitor::shared() { return Shared<BatteryMonitor>::get(); }

BatteryMonitor::BatteryMonitor(PowerSupplySource& power, Scheduler& scheduler) : power_(power), scheduler_(scheduler) {
    updateBatteryStatus(false);
    // Each tick reads on a later turn of the main loop.
    pollTimer_ = scheduler_.everySeconds(pollInterval, lifetime_.guard([this] {
        scheduler_.post(lifetime_.guard([this] { updateBatteryStatus(true); }));
    }));
}

void BatteryMonitor::updateBatteryStatus(bool notify) {
    const std::vector<PowerSource> sources = power_.batteries();
    if (sources.empty()) {
        hasBattery = false;
        return;
    }
    const auto usable = std::find_if(sources.begin(), sources.end(), [](const PowerSource& s) {
        return s.currentCapacity && s.maxCapacity && *s.maxCapacity >= 1;
    });
    // A battery that gives no capacities changes nothing.
    if (usable == sources.end()) return;

    const double ratio = static_cast<double>(*usable->currentCapacity) / static_cast<double>(*usable->maxCapacity);
    const int percent = static_cast<int>(std::clamp(std::trunc(ratio * 100.0), 0.0, 100.0));
    const bool charging = usable->isCharging || usable->onMainsPower;

    hasBattery = true;
    percentage = percent;
    isCharging = charging;

    if (notify && lastChargingState_ && *lastChargingState_ != charging && onChargingChanged) {
        onChargingChanged(percent, charging);
    }
    lastChargingState_ = charging;

    // A charge no reading saw (the machine slept on the charger) still
    // re-arms the milestones once the battery reads well above them.
    if (charging || percent >= rearmPercent) {
        lastLowBatteryMilestone_.reset();
        if (charging) return;
    }
    if (!notify) return;
    // Milestones only move down within one discharge: a reading that wobbles
    // back above 10 % does not announce 20 % again.
    if (percent <= lastMilestone && lastLowBatteryMilestone_ != lastMilestone) {
        lastLowBatteryMilestone_ = lastMilestone;
        if (onLowBatteryAlert) onLowBatteryAlert(percent);
    } else if (percent <= firstMilestone && percent > lastMilestone && !lastLowBatteryMilestone_) {
        lastLowBatteryMilestone_ = firstMilestone;
        if (onLowBatteryAlert) onLowBatteryAlert(percent);
    }
}

}  // namespace nuvora
