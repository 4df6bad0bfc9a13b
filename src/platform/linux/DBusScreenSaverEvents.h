#pragma once

#include <QDBusConnection>
#include <QString>

#include <map>
#include <memory>

#include "platform/ScreenLockEvents.h"

class QDBusMessage;
class QDBusServiceWatcher;

namespace nuvora {

// The session's screen locker as it announces itself on the session bus:
// ActiveChanged of org.freedesktop.ScreenSaver (xfce, KDE, others) and of
// org.gnome.ScreenSaver. Only the current owner of the name is believed;
// any other client could send the same signal.
class DBusScreenSaverEvents final : public ScreenLockEvents {
public:
    explicit DBusScreenSaverEvents(QDBusConnection bus = QDBusConnection::sessionBus());
    ~DBusScreenSaverEvents() override;
    DBusScreenSaverEvents(const DBusScreenSaverEvents&) = delete;
    DBusScreenSaverEvents& operator=(const DBusScreenSaverEvents&) = delete;

    struct Locker {
        const char* service;
        const char* interface;
    };
    static constexpr Locker kLockers[] = {
        {"org.freedesktop.ScreenSaver", "org.freedesktop.ScreenSaver"},
        {"org.gnome.ScreenSaver", "org.gnome.ScreenSaver"},
    };

    // The unique bus name believed for a locker name; empty while unknown.
    QString ownerOf(const QString& service) const;

    // The signal as it arrived; public for the bus receiver.
    void activeChanged(const QString& service, const QDBusMessage& message);

private:
    class Receiver;

    QDBusConnection bus_;
    std::map<QString, QString> owners_;  // well-known name → unique name
    std::unique_ptr<QDBusServiceWatcher> watcher_;
    std::vector<std::unique_ptr<Receiver>> receivers_;
};

}  // namespace nuvora
