#pragma once

#include <QDBusConnection>
#include <QString>

#include "platform/DoNotDisturb.h"
#include "platform/linux/DBusPropertySensor.h"

namespace nuvora {

// The desktop's do-not-disturb: the notification server's Inhibited property
// (KDE Plasma and others), or, on GNOME, its show-banners setting switched
// off, read with the gsettings tool (an argument list, at most one second).
class DesktopDoNotDisturb final : public DoNotDisturb {
public:
    // askGnome: whether to read GNOME's setting; by default when the session
    // says it is GNOME (XDG_CURRENT_DESKTOP).
    explicit DesktopDoNotDisturb(QDBusConnection sessionBus = QDBusConnection::sessionBus());
    DesktopDoNotDisturb(QDBusConnection sessionBus, bool askGnome);

    bool isOn() override;

    // GNOME's banners switched off; false when gsettings or the key is missing.
    static bool gnomeBannersOff();

private:
    DBusPropertySensor inhibited_;
    bool askGnome_;
};

}  // namespace nuvora
