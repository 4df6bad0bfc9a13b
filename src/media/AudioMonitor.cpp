#include "media/AudioMonitor.h"

#include "base/Shared.h"

namespace nuvora {

AudioMonitor& AudioMonitor::shared() { return Shared<AudioMonitor>::get(); }

}  // namespace nuvora
