#include "services/DownloadMonitor.h"

#include "base/Shared.h"

namespace nuvora {

DownloadMonitor& DownloadMonitor::shared() { return Shared<DownloadMonitor>::get(); }

}  // namespace nuvora
