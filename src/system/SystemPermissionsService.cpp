#include "system/SystemPermissionsService.h"

#include "base/Shared.h"

namespace nuvora {

SystemPermissionsService::SystemPermissionsService() : SystemPermissionsService(nullptr, nullptr) {}

SystemPermissionsService::SystemPermissionsService(std::function<bool()> isAccessibilityTrusted,
                                                   std::function<void()> startKeyInterception)
    : isAccessibilityTrusted_(std::move(isAccessibilityTrusted)),
      startKeyInterception_(std::move(startKeyInterception)) {
    refreshStatuses();
}

SystemPermissionsService& SystemPermissionsService::shared() { return Shared<SystemPermissionsService>::get(); }

// The capture and automation probes arrive with the permission backend; until
// then those two read as not granted.
void SystemPermissionsService::refreshStatuses() {
    const bool trusted = isAccessibilityTrusted_ && isAccessibilityTrusted_();
    if (trusted != isAccessibilityGranted.get()) isAccessibilityGranted = trusted;
    // On every refresh that finds trust, so the keys are taken at the first
    // refresh after access is granted.
    if (trusted && startKeyInterception_) startKeyInterception_();
}

}  // namespace nuvora
