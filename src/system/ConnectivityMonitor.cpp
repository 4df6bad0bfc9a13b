#include "system/ConnectivityMonitor.h"

#include "base/Shared.h"

namespace nuvora {

ConnectivityMonitor& ConnectivityMonitor::shared() { return Shared<ConnectivityMonitor>::get(); }

}  // namespace nuvora
