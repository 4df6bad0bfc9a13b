#include "system/BrightnessMonitor.h"

#include "base/Shared.h"

namespace nuvora {

BrightnessMonitor& BrightnessMonitor::shared() { return Shared<BrightnessMonitor>::get(); }

}  // namespace nuvora
