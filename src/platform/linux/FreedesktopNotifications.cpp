#include "platform/linux/FreedesktopNotifications.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>

#include "platform/linux/FreedesktopSoundPlayer.h"

namespace nuvora {

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
constexpr int kCapabilitiesTimeoutMs = 2000;

// A server that reads markup in bodies would take "<b>" as bold and a bare
// "&" as broken markup; the text is escaped so it shows as it is.
QString escapedMarkup(QString text) {
    text.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    text.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    text.replace(QLatin1Char('>'), QLatin1String("&gt;"));
    return text;
}

}  // namespace

FreedesktopNotifications::FreedesktopNotifications() : bus_(QDBusConnection::sessionBus()) {}

FreedesktopNotifications::FreedesktopNotifications(QDBusConnection bus) : bus_(std::move(bus)) {}

void FreedesktopNotifications::post(const QString& title, const QString& body, const QString& soundName) {
    if (!bus_.isConnected()) return;
    // Whether the body is read as markup is the server's to say; asked each
    // time, since the server can change. Neither call is waited for: a
    // desktop without a notification server answers nothing.
    const QDBusMessage ask = QDBusMessage::createMethodCall(kService, kPath, kService, QStringLiteral("GetCapabilities"));
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(ask, kCapabilitiesTimeoutMs));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished,
                     [bus = bus_, title, body, soundName](QDBusPendingCallWatcher* answered) {
                         answered->deleteLater();
                         const QDBusPendingReply<QStringList> capabilities = *answered;
                         const bool markup = capabilities.isValid() &&
                                             capabilities.value().contains(QStringLiteral("body-markup"));
                         QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kService,
                                                                            QStringLiteral("Notify"));
                         QVariantMap hints;
                         const QString sound = FreedesktopSoundPlayer::themeSoundFor(soundName);
                         if (!sound.isEmpty()) hints.insert(QStringLiteral("sound-name"), sound);
                         call << QStringLiteral("Nuvora Island Pro") << 0u << QStringLiteral("nuvora-island") << title
                              << (markup ? escapedMarkup(body) : body) << QStringList() << hints << -1;
                         QDBusConnection(bus).call(call, QDBus::NoBlock);
                     });
}

}  // namespace nuvora
