#pragma once

#include <QDBusConnection>
#include <QUrl>

#include <functional>

#include "platform/FilePreviewer.h"

namespace nuvora {

// The desktop's previewer on the session bus (org.gnome.NautilusPreviewer,
// which GNOME's Sushi provides); where none is there, or it refuses, the file
// opens in its default application instead.
class DBusFilePreviewer final : public FilePreviewer {
public:
    using OpenUrl = std::function<bool(const QUrl&)>;
    // openUrl: QDesktopServices::openUrl when empty.
    explicit DBusFilePreviewer(QDBusConnection bus = QDBusConnection::sessionBus(), OpenUrl openUrl = {});

    void preview(const QUrl& file) override;

    static constexpr const char* kService = "org.gnome.NautilusPreviewer";
    static constexpr const char* kPath = "/org/gnome/NautilusPreviewer";
    static constexpr const char* kInterface = "org.gnome.NautilusPreviewer2";

private:
    bool previewerPresent() const;

    QDBusConnection bus_;
    OpenUrl openUrl_;
};

}  // namespace nuvora
