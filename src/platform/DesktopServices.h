#pragma once

#include <QList>
#include <QUrl>

namespace nuvora {

// Opening addresses with the user's default handler, and showing files in the
// file manager.
class DesktopServices {
public:
    virtual ~DesktopServices() = default;
    virtual bool openUrl(const QUrl& url) = 0;
    // Shows the files selected in a file-manager window.
    virtual bool revealFiles(const QList<QUrl>& files) = 0;
};

}  // namespace nuvora
