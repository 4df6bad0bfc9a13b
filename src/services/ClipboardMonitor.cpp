#include "services/ClipboardMonitor.h"

#include "base/Shared.h"

namespace nuvora {

ClipboardMonitor& ClipboardMonitor::shared() { return Shared<ClipboardMonitor>::get(); }

}  // namespace nuvora
