#include "system/SystemHUDInterceptor.h"

#include "base/Shared.h"
#include "core/AppSettings.h"

namespace nuvora {

SystemHUDInterceptor::SystemHUDInterceptor(AppSettings& settings) : settings_(settings) {}

SystemHUDInterceptor& SystemHUDInterceptor::shared() { return Shared<SystemHUDInterceptor>::get(); }

void SystemHUDInterceptor::start() {
    syncSettings();
    // Installing the key interception (and retrying it) needs the key backend.
}

void SystemHUDInterceptor::syncSettings() {
    interceptVolumeEnabled_ = settings_.showVolumeHUD();
    interceptBrightnessEnabled_ = settings_.showBrightnessHUD();
}

}  // namespace nuvora
