/*
 * Opens URLs with the desktop's default handlers and asks the file manager over D-Bus to show
 * files. A reveal sends its request without waiting, and opens the first file's folder through the
 * URL path when the bus is down or the call fails.
 */
#include "platform/linux/FreedesktopDesktopServices.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDesktopServices>
#include <QFileInfo>

namespace nuvora {

namespace {
const QString kFileManager = QStringLiteral("org.freedesktop.FileManager1");
}

FreedesktopDesktopServices::FreedesktopDesktopServices() : bus_(QDBusConnection::sessionBus()) {}

FreedesktopDesktopServices::FreedesktopDesktopServices(QDBusConnection bus) : bus_(std::move(bus)) {}

bool FreedesktopDesktopServices::openUrl(const QUrl& url) { return url.isValid() && QDesktopServices::openUrl(url); }

bool FreedesktopDesktopServices::revealFiles(const QList<QUrl>& files) {
    if (files.isEmpty()) return false;
    // With several files only the first one's folder serves as fallback: /home/a/x.pdf gives
    // /home/a.
    const QUrl folder = QUrl::fromLocalFile(QFileInfo(files.first().toLocalFile()).absolutePath());
    if (!bus_.isConnected()) return openUrl(folder);
    QStringList uris;
    // Percent-encoded, as URIs need: "a b.txt" travels as "a%20b.txt".
    for (const QUrl& file : files) uris.push_back(QString::fromUtf8(file.toEncoded()));
    QDBusMessage call = QDBusMessage::createMethodCall(kFileManager, QStringLiteral("/org/freedesktop/FileManager1"),
                                                       kFileManager, QStringLiteral("ShowItems"));
    call << uris << QString();
    // Without a file manager on the bus (none runs or can be started), the
    // folder opens instead.
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call));
    // Runs after this method has returned, so folder is captured by value; the watcher has no
    // parent and must delete itself.
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, [folder](QDBusPendingCallWatcher* w) {
        if (w->isError()) QDesktopServices::openUrl(folder);
        w->deleteLater();
    });
    // True means the request was sent, not that a window appeared.
    return true;
}

}  // namespace nuvora
