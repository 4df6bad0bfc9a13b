#include "platform/linux/FreedesktopNotifications.h"

#include <QDBusMessage>
#include <QVariantMap>

#include "platform/linux/FreedesktopSoundPlayer.h"

namespace nuvora {

FreedesktopNotifications::FreedesktopNotifications() : bus_(QDBusConnection::sessionBus()) {}

FreedesktopNotifications::FreedesktopNotifications(QDBusConnection bus) : bus_(std::move(bus)) {}

void FreedesktopNotifications::post(const QString& title, const QString& body, const QString& soundName) {
    if (!bus_.isConnected()) return;
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
    QVariantMap hints;
    const QString sound = FreedesktopSoundPlayer::themeSoundFor(soundName);
    if (!sound.isEmpty()) hints.insert(QStringLiteral("sound-name"), sound);
    call << QStringLiteral("Nuvora Island Pro") << 0u << QStringLiteral("nuvora-island") << title << body
         << QStringList() << hints << -1;
    // Not waited for: a desktop without a notification server answers nothing.
    bus_.call(call, QDBus::NoBlock);
}

}  // namespace nuvora
