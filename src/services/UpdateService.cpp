#include "services/UpdateService.h"

#include "base/Shared.h"

namespace nuvora {

UpdateService& UpdateService::shared() { return Shared<UpdateService>::get(); }

void UpdateService::checkForUpdates(bool /*showHUDIfNew*/, bool /*manual*/) {
    if (isChecking.get()) return;
    // The feed fetch and its notices arrive with the web client; until then a
    // check has nothing to fetch and ends before it starts.
}

void UpdateService::openDirectDownload() {}

}  // namespace nuvora
