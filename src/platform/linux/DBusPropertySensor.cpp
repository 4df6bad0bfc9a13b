/*
 * Binds a sensor to one property address and reads it on request. Both interfaces the class serves
 * end in the same read(), so the factory chosen decides what the answer means.
 */
#include "platform/linux/DBusPropertySensor.h"

#include "platform/linux/DBusProperties.h"

namespace nuvora {

DBusPropertySensor DBusPropertySensor::geoClueInUse(QDBusConnection bus) {
    return {std::move(bus), QStringLiteral("org.freedesktop.GeoClue2"), QStringLiteral("/org/freedesktop/GeoClue2/Manager"),
            QStringLiteral("org.freedesktop.GeoClue2.Manager"), QStringLiteral("InUse")};
}

DBusPropertySensor DBusPropertySensor::notificationsInhibited(QDBusConnection bus) {
    return {std::move(bus), QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
            QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Inhibited")};
}

bool DBusPropertySensor::read() {
    const auto value = dbus::property(bus_, service_, path_, interface_, property_);
    // The type check matters because toBool() would also accept other types, such as a nonzero
    // number.
    return value && value->typeId() == QMetaType::Bool && value->toBool();
}

}  // namespace nuvora
