#pragma once

#include <QString>

#include <memory>
#include <mutex>

#include "platform/WindowList.h"

namespace nuvora {

// The window manager's client list (_NET_CLIENT_LIST) on a connection of our
// own: each window's owner is its WM_CLASS class, its title _NET_WM_NAME
// (else WM_NAME). Nothing when there is no display or no client list.
class X11WindowList final : public WindowList {
public:
    // displayName: the X display, empty for $DISPLAY.
    explicit X11WindowList(QString displayName = {});
    ~X11WindowList() override;

    std::optional<std::vector<OwnedWindow>> windows() override;

private:
    struct Connection;
    QString displayName_;
    std::mutex mutex_;
    std::unique_ptr<Connection> x_;  // opened on first use, again after an error
};

}  // namespace nuvora
