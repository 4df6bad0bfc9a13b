#pragma once

#include <QDBusConnection>

#include "platform/NetworkRadios.h"

namespace nuvora {

// Wi-Fi from NetworkManager: powered while WirelessEnabled holds and a Wi-Fi
// device (DeviceType 2) exists; the name is the Ssid of a Wi-Fi device's
// ActiveAccessPoint, its bytes read as UTF-8 leniently. Bluetooth from BlueZ:
// the Powered property of the first org.bluez.Adapter1, by object path.
// Either service missing reads as off. Both on the system bus.
class DBusNetworkRadios final : public NetworkRadios {
public:
    explicit DBusNetworkRadios(QDBusConnection bus = QDBusConnection::systemBus()) : bus_(std::move(bus)) {}

    Wifi wifi() override;
    bool isBluetoothPowered() override;

private:
    QDBusConnection bus_;
};

}  // namespace nuvora
