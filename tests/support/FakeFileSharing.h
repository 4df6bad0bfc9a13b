#pragma once

#include <QList>
#include <QRectF>
#include <QUrl>

#include "platform/FileSharing.h"

namespace nuvora::testing {

// Nearby sending available or not, as the test says; records what was handed
// over and where a picker was shown.
struct FakeFileSharing final : FileSharing {
    bool nearbyAvailable = false;
    QList<QList<QUrl>> sentNearby;
    struct Picker {
        QList<QUrl> files;
        QRectF anchor;
    };
    QList<Picker> pickers;

    bool canSendNearby(const QList<QUrl>&) override { return nearbyAvailable; }
    void sendNearby(const QList<QUrl>& files) override { sentNearby.push_back(files); }
    void showPicker(const QList<QUrl>& files, const QRectF& anchor) override { pickers.push_back({files, anchor}); }
};

}  // namespace nuvora::testing
