#pragma once

#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

#include "base/Published.h"
#include "model/PrivacyIndicatorKind.h"

namespace nuvora {

// Follows what the privacy dots stand for (camera, microphone, location,
// screen recording), the assistant and call applications. The 1.2 s sampling
// loop arrives with the hardware and process backends; until then every flag
// keeps its initial value and no callback fires.
class PrivacyActivityMonitor final {
public:
    PrivacyActivityMonitor() = default;
    PrivacyActivityMonitor(const PrivacyActivityMonitor&) = delete;
    PrivacyActivityMonitor& operator=(const PrivacyActivityMonitor&) = delete;

    static PrivacyActivityMonitor& shared();

    Published<bool> isMicActive{false};
    Published<bool> isCameraActive{false};
    Published<bool> isLocationActive{false};
    Published<bool> isScreenRecording{false};
    // When isScreenRecording last turned true; none while it is false.
    Published<std::optional<QDateTime>> screenRecordingStartDate;
    // Only ever set true here; the view model clears it when its glow ends.
    Published<bool> isSiriActive{false};

    // Called after the new value and its start date are published.
    std::function<void(bool isRecording)> onScreenRecordingChanged;
    std::function<void(const QString& appName)> onCallAppDetected;
    std::function<void()> onCallAppEnded;

    // The dots to draw, in drawing order: recording first, then camera,
    // microphone and location when privacy dots are shown.
    std::vector<PrivacyIndicatorKind> activeIndicators(bool showPrivacy, bool showRecording) const;

    // Battery percentage (at most 100) of the accessory whose name matches;
    // may block, so it is called off the main thread and reads no state.
    std::optional<int> queryBluetoothBattery(const QString& matching) const;
};

}  // namespace nuvora
