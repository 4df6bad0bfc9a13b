#pragma once

#include "base/Published.h"

namespace nuvora {

// The three permissions the program needs, for the onboarding and settings
// windows.
class SystemPermissionsService final {
public:
    SystemPermissionsService();
    SystemPermissionsService(const SystemPermissionsService&) = delete;
    SystemPermissionsService& operator=(const SystemPermissionsService&) = delete;

    static SystemPermissionsService& shared();

    Published<bool> isAccessibilityGranted{false};
    Published<bool> isAutomationGranted{false};
    Published<bool> isScreenRecordingGranted{false};

    // Re-reads the permission states; returns at once. Never fails visibly.
    void refreshStatuses();
};

}  // namespace nuvora
