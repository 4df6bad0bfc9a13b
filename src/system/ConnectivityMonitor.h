#pragma once

#include <QString>

#include <functional>
#include <optional>

namespace nuvora {

// Follows Wi-Fi, Bluetooth, focus mode, AirDrop and screen sharing. The 1 s
// snapshot loop arrives with the network, Bluetooth and display backends;
// until then no callback fires.
class ConnectivityMonitor final {
public:
    ConnectivityMonitor() = default;
    ConnectivityMonitor(const ConnectivityMonitor&) = delete;
    ConnectivityMonitor& operator=(const ConnectivityMonitor&) = delete;

    static ConnectivityMonitor& shared();

    std::function<void(bool isOn, const std::optional<QString>& networkName)> onWiFiChanged;
    std::function<void(bool isOn)> onBluetoothChanged;
    // Turning off reports the name of the mode that was on.
    std::function<void(const QString& focusName, bool isOn)> onFocusChanged;
    std::function<void(bool isActive, const QString& label)> onScreenSharingChanged;
    std::function<void(const QString& name)> onAirDropDetected;
};

}  // namespace nuvora
