#include "platform/linux/PulseMicrophoneActivity.h"

#include <algorithm>

#include "platform/linux/PulseSources.h"

namespace nuvora {

bool PulseMicrophoneActivity::isInUse() {
    std::lock_guard lock(mutex_);
    const auto sources = pulse::listSources(timeoutMs);
    return sources && std::any_of(sources->begin(), sources->end(), [](const pulse::SourceState& s) {
               return !s.isMonitor && s.isRunning;
           });
}

}  // namespace nuvora
