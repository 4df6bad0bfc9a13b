#include "system/SystemPermissionsService.h"

#include "base/Shared.h"

namespace nuvora {

SystemPermissionsService::SystemPermissionsService() { refreshStatuses(); }

SystemPermissionsService& SystemPermissionsService::shared() { return Shared<SystemPermissionsService>::get(); }

// The trust, capture and automation probes arrive with the permission backend;
// until then nothing reads as granted, so nothing changes and the key
// interception is not started from here.
void SystemPermissionsService::refreshStatuses() {}

}  // namespace nuvora
