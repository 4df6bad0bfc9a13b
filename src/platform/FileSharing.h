#pragma once

#include <QList>
#include <QRectF>
#include <QUrl>

namespace nuvora {

// Sending files to a nearby device, and the desktop's sharing picker.
class FileSharing {
public:
    virtual ~FileSharing() = default;
    // Whether the nearby-device service exists and can take these files.
    virtual bool canSendNearby(const QList<QUrl>& files) = 0;
    // Hands the files to that service, whose own window takes over.
    virtual void sendNearby(const QList<QUrl>& files) = 0;
    // Offers the files to the desktop's sharing services, in a picker beside
    // the anchor (desktop points), preferring its bottom edge.
    virtual void showPicker(const QList<QUrl>& files, const QRectF& anchor) = 0;
};

}  // namespace nuvora
