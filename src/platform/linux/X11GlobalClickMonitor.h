#pragma once

#include <QString>

#include <memory>

#include "platform/GlobalClickMonitor.h"

namespace nuvora {

// Left and right presses from XInput2 raw button events on the root window,
// read on a connection of our own to the X display (so it works whatever Qt
// platform plugin runs). Raw events arrive for every press, ours included, so
// at each one the pointer is asked which window it is over (the X server
// honours input shapes there): a press over one of this program's windows is
// dropped. Without an X display, or without XInput 2.2, nothing fires.
class X11GlobalClickMonitor final : public GlobalClickMonitor {
public:
    // displayName: the X display, empty for $DISPLAY.
    explicit X11GlobalClickMonitor(const QString& displayName = {});
    ~X11GlobalClickMonitor() override;

    bool isSupported() const override;

private:
    class XConnection;
    std::unique_ptr<XConnection> x_;
};

}  // namespace nuvora
