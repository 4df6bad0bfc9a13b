/*
 * Reads the radio states afresh on each request through blocking calls. The Wi-Fi path goes from
 * the main switch to the device list, then from a Wi-Fi device to its access point and that
 * point's name. A Wi-Fi device can take three calls, each with its own timeout, so waits can add
 * up.
 */
#include "platform/linux/DBusNetworkRadios.h"

#include "platform/linux/DBusProperties.h"

namespace nuvora {

namespace {
const QString kNM = QStringLiteral("org.freedesktop.NetworkManager");
constexpr uint kWifiDeviceType = 2;
}  // namespace

NetworkRadios::Wifi DBusNetworkRadios::wifi() {
    const auto enabled = dbus::property(bus_, kNM, QStringLiteral("/org/freedesktop/NetworkManager"), kNM,
                                        QStringLiteral("WirelessEnabled"));
    if (!enabled || enabled->typeId() != QMetaType::Bool || !enabled->toBool()) return {};
    const auto devices =
        dbus::call(bus_, kNM, QStringLiteral("/org/freedesktop/NetworkManager"), kNM, QStringLiteral("GetDevices"));
    if (!devices) return {};
    Wifi result;
    for (const QDBusObjectPath& device : dbus::objectPaths(*devices)) {
        const auto type = dbus::property(bus_, kNM, device.path(), kNM + QStringLiteral(".Device"),
                                         QStringLiteral("DeviceType"));
        if (!type || type->toUInt() != kWifiDeviceType) continue;
        // Set before the access point is looked at, so a Wi-Fi device without a connection still
        // reports powered with an empty name.
        result.powered = true;
        const auto ap = dbus::property(bus_, kNM, device.path(), kNM + QStringLiteral(".Device.Wireless"),
                                       QStringLiteral("ActiveAccessPoint"));
        if (!ap || !ap->canConvert<QDBusObjectPath>()) continue;
        const QString apPath = qvariant_cast<QDBusObjectPath>(*ap).path();
        // NetworkManager gives the path "/" when there is no active access point.
        if (apPath.isEmpty() || apPath == QLatin1String("/")) continue;
        const auto ssid =
            dbus::property(bus_, kNM, apPath, kNM + QStringLiteral(".AccessPoint"), QStringLiteral("Ssid"));
        if (!ssid) continue;
        // Names are bytes; anything not UTF-8 is shown with replacement marks.
        const QString name = QString::fromUtf8(dbus::bytes(*ssid));
        if (!name.isEmpty()) {
            result.networkName = name;
            // The first name found wins. If the first Wi-Fi device is unconnected and the second
            // is on "Home", the loop passes the first and returns "Home".
            break;
        }
    }
    return result;
}

bool DBusNetworkRadios::isBluetoothPowered() {
    const auto objects = dbus::managedObjects(bus_, QStringLiteral("org.bluez"));
    if (!objects) return false;
    for (auto it = objects->cbegin(); it != objects->cend(); ++it) {
        const auto adapter = it->find(QStringLiteral("org.bluez.Adapter1"));
        if (adapter == it->cend()) continue;
        const QVariant powered = adapter->value(QStringLiteral("Powered"));
        // Returning here lets the first adapter decide: if it is off, a second one that is on does
        // not change the answer.
        return powered.typeId() == QMetaType::Bool && powered.toBool();
    }
    return false;
}

}  // namespace nuvora
