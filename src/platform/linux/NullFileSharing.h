#pragma once

#include "platform/FileSharing.h"

namespace nuvora {

// Linux desktops have no nearby-device sending and no system sharing picker:
// the service is always unavailable and the picker shows nothing.
class NullFileSharing final : public FileSharing {
public:
    bool canSendNearby(const QList<QUrl>&) override { return false; }
    void sendNearby(const QList<QUrl>&) override {}
    void showPicker(const QList<QUrl>&, const QRectF&) override {}
};

}  // namespace nuvora
