#pragma once

#include <QDBusConnection>

#include "platform/AccessoryBatteries.h"

namespace nuvora {

// The connected BlueZ devices (org.bluez.Device1, Connected) that carry
// org.bluez.Battery1, named by their Alias (else Name), in object-path order.
// A Bluetooth audio output is known to PulseAudio by the same alias. System bus.
class BluezAccessoryBatteries final : public AccessoryBatteries {
public:
    explicit BluezAccessoryBatteries(QDBusConnection bus = QDBusConnection::systemBus()) : bus_(std::move(bus)) {}

    std::vector<AccessoryBattery> connected() override;

private:
    QDBusConnection bus_;
};

}  // namespace nuvora
