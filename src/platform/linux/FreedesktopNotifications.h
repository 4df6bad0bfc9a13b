#pragma once

#include <QDBusConnection>

#include "platform/Notifications.h"

namespace nuvora {

// org.freedesktop.Notifications.Notify on the session bus; the texts travel
// as data and show as written (the body escaped for a server that reads
// markup), the sound as the freedesktop theme sound that stands for it.
class FreedesktopNotifications final : public Notifications {
public:
    FreedesktopNotifications();
    explicit FreedesktopNotifications(QDBusConnection bus);
    void post(const QString& title, const QString& body, const QString& soundName) override;

private:
    QDBusConnection bus_;
};

}  // namespace nuvora
