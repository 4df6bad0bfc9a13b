#pragma once

#include <functional>

#include "base/Published.h"

namespace nuvora {

// The three permissions the program needs, for the onboarding and settings
// windows.
class SystemPermissionsService final {
public:
    // Nothing reads as granted and nothing is started.
    SystemPermissionsService();
    // isAccessibilityTrusted: whether the system lets this process watch and
    // take input; each refresh that finds it calls startKeyInterception.
    SystemPermissionsService(std::function<bool()> isAccessibilityTrusted, std::function<void()> startKeyInterception);
    SystemPermissionsService(const SystemPermissionsService&) = delete;
    SystemPermissionsService& operator=(const SystemPermissionsService&) = delete;

    static SystemPermissionsService& shared();

    Published<bool> isAccessibilityGranted{false};
    Published<bool> isAutomationGranted{false};
    Published<bool> isScreenRecordingGranted{false};

    // Re-reads the permission states; returns at once. Never fails visibly.
    void refreshStatuses();

private:
    std::function<bool()> isAccessibilityTrusted_;
    std::function<void()> startKeyInterception_;
};

}  // namespace nuvora
