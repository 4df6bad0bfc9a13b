#pragma once

#include <QString>

#include <memory>

#include "platform/MediaKeyPoster.h"

namespace nuvora {

class XcbKeyboardConnection;

// Media keys pressed through the X server's XTest extension on a connection
// of our own: the desktop or the player that holds the key hears it as if
// typed. Fails where there is no display or the keymap lacks the key.
class XTestMediaKeyPoster final : public MediaKeyPoster {
public:
    explicit XTestMediaKeyPoster(const QString& displayName = {});
    ~XTestMediaKeyPoster() override;
    XTestMediaKeyPoster(const XTestMediaKeyPoster&) = delete;
    XTestMediaKeyPoster& operator=(const XTestMediaKeyPoster&) = delete;

    bool post(int keyType) override;

private:
    QString displayName_;
    std::unique_ptr<XcbKeyboardConnection> keyboard_;
};

}  // namespace nuvora
