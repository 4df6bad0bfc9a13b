/*
 * Builds the battery list from a single GetManagedObjects reply, asked for afresh on each call. An
 * empty list can mean that nothing fits or that BlueZ did not answer.
 */
#include "platform/linux/BluezAccessoryBatteries.h"

#include "platform/linux/DBusProperties.h"

namespace nuvora {

std::vector<AccessoryBattery> BluezAccessoryBatteries::connected() {
    std::vector<AccessoryBattery> found;
    const auto objects = dbus::managedObjects(bus_, QStringLiteral("org.bluez"));
    if (!objects) return found;
    for (const dbus::InterfaceProperties& interfaces : *objects) {
        const auto device = interfaces.find(QStringLiteral("org.bluez.Device1"));
        const auto battery = interfaces.find(QStringLiteral("org.bluez.Battery1"));
        if (device == interfaces.cend() || battery == interfaces.cend()) continue;
        if (!device->value(QStringLiteral("Connected")).toBool()) continue;
        bool ok = false;
        const int percent = battery->value(QStringLiteral("Percentage")).toInt(&ok);
        // A missing Percentage is an invalid variant and fails the conversion, so the device is
        // left out instead of showing 0.
        if (!ok) continue;
        QString name = device->value(QStringLiteral("Alias")).toString();
        // A device with neither name is still listed, with an empty one.
        if (name.isEmpty()) name = device->value(QStringLiteral("Name")).toString();
        found.push_back(AccessoryBattery{name, percent});
    }
    return found;
}

}  // namespace nuvora
