#pragma once

#include <QDBusConnection>

#include "platform/DesktopServices.h"

namespace nuvora {

// Addresses open through QDesktopServices; files are shown through the file
// manager's org.freedesktop.FileManager1 on the session bus, else their folder
// opens.
class FreedesktopDesktopServices final : public DesktopServices {
public:
    FreedesktopDesktopServices();
    explicit FreedesktopDesktopServices(QDBusConnection bus);

    bool openUrl(const QUrl& url) override;
    bool revealFiles(const QList<QUrl>& files) override;

private:
    QDBusConnection bus_;
};

}  // namespace nuvora
