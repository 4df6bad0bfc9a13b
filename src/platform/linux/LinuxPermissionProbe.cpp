#include "platform/linux/LinuxPermissionProbe.h"

#include <xcb/xcb.h>

#include <algorithm>

#include "platform/linux/PulseSources.h"
#include "platform/linux/XcbDisplay.h"

namespace nuvora {

// The display is asked once: a session does not gain or lose its X server.
LinuxPermissionProbe::LinuxPermissionProbe(QString displayName) {
    if (auto display = connectToDisplay(displayName)) {
        displayReachable_ = true;
        xcb_disconnect(display->connection);
    }
}

bool LinuxPermissionProbe::shareableContentHasDisplay() {
    if (!displayReachable_) return false;
    const auto sources = pulse::listSources();
    return sources &&
           std::any_of(sources->begin(), sources->end(), [](const pulse::SourceState& s) { return s.isMonitor; });
}

bool LinuxPermissionProbe::mayAutomate(const QString&, bool) { return displayReachable_; }

}  // namespace nuvora
