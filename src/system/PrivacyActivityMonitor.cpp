#include "system/PrivacyActivityMonitor.h"

#include "base/Shared.h"

namespace nuvora {

PrivacyActivityMonitor& PrivacyActivityMonitor::shared() { return Shared<PrivacyActivityMonitor>::get(); }

std::vector<PrivacyIndicatorKind> PrivacyActivityMonitor::activeIndicators(bool showPrivacy,
                                                                           bool showRecording) const {
    std::vector<PrivacyIndicatorKind> kinds;
    if (showRecording && isScreenRecording.get()) kinds.push_back(PrivacyIndicatorKind::screenRecording);
    if (showPrivacy) {
        if (isCameraActive.get()) kinds.push_back(PrivacyIndicatorKind::camera);
        if (isMicActive.get()) kinds.push_back(PrivacyIndicatorKind::mic);
        if (isLocationActive.get()) kinds.push_back(PrivacyIndicatorKind::location);
    }
    return kinds;
}

// No accessory-battery source exists before the Bluetooth backend: no answer.
std::optional<int> PrivacyActivityMonitor::queryBluetoothBattery(const QString& /*matching*/) const {
    return std::nullopt;
}

}  // namespace nuvora
