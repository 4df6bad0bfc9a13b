#pragma once

#include <QDBusConnection>
#include <QString>

#include "platform/ActivitySensor.h"
#include "platform/DoNotDisturb.h"

namespace nuvora {

// A Boolean property of a desktop service, read afresh each time; a service
// that is missing, or answers anything but a Boolean, reads false. It serves
// GeoClue's Manager.InUse (location in use, system bus) and the notification
// server's Inhibited (do not disturb, session bus).
class DBusPropertySensor final : public ActivitySensor, public DoNotDisturb {
public:
    DBusPropertySensor(QDBusConnection bus, QString service, QString path, QString interface, QString property)
        : bus_(std::move(bus)),
          service_(std::move(service)),
          path_(std::move(path)),
          interface_(std::move(interface)),
          property_(std::move(property)) {}

    static DBusPropertySensor geoClueInUse(QDBusConnection bus = QDBusConnection::systemBus());
    static DBusPropertySensor notificationsInhibited(QDBusConnection bus = QDBusConnection::sessionBus());

    bool isInUse() override { return read(); }
    bool isOn() override { return read(); }

private:
    bool read();

    QDBusConnection bus_;
    QString service_;
    QString path_;
    QString interface_;
    QString property_;
};

}  // namespace nuvora
