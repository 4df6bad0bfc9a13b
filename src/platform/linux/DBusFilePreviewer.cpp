/*
 * Shows a file in the desktop's previewer or hands it to openUrl_. The presence check waits for
 * the bus, while ShowFile itself is sent without waiting, so a refusal is handled later from the
 * event loop.
 */
#include "platform/linux/DBusFilePreviewer.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDesktopServices>

namespace nuvora {

DBusFilePreviewer::DBusFilePreviewer(QDBusConnection bus, OpenUrl openUrl)
    : bus_(std::move(bus)), openUrl_(std::move(openUrl)) {
    if (!openUrl_) openUrl_ = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
}

bool DBusFilePreviewer::previewerPresent() const {
    if (!bus_.isConnected() || !bus_.interface()) return false;
    const QString service = QLatin1String(kService);
    // A previewer that is not running still counts if the bus can start it, since the call will
    // then launch it.
    return bus_.interface()->isServiceRegistered(service).value() ||
           bus_.interface()->activatableServiceNames().value().contains(service);
}

void DBusFilePreviewer::preview(const QUrl& file) {
    if (!file.isValid()) return;
    if (!previewerPresent()) {
        openUrl_(file);
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(QLatin1String(kService), QLatin1String(kPath),
                                                       QLatin1String(kInterface), QStringLiteral("ShowFile"));
    // The address as data; no parent window to name; a second call keeps it shown.
    call << QString::fromUtf8(file.toEncoded()) << QString() << false;
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call));
    // The handler works on copies of the function and the address, so it does not depend on this
    // object still existing when the answer comes. The watcher has no parent and must delete
    // itself.
    OpenUrl fallback = openUrl_;
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, [watcher, fallback, file] {
        if (watcher->isError()) fallback(file);
        watcher->deleteLater();
    });
}

}  // namespace nuvora
