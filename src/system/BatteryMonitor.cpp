#include "system/BatteryMonitor.h"

#include "base/Shared.h"

namespace nuvora {

BatteryMonitor& BatteryMonitor::shared() { return Shared<BatteryMonitor>::get(); }

}  // namespace nuvora
