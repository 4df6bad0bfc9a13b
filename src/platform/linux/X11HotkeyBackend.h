#pragma once

#include <QString>

#include <cstdint>
#include <memory>

#include "platform/HotkeyBackend.h"

namespace nuvora {

// Shortcuts as passive key grabs on the root window, on a connection of our own
// to the X display, so they work whatever Qt platform plugin runs. A key is
// found by its keysym in the current keyboard mapping (and found again when the
// mapping changes); a combination is grabbed with and without Caps Lock and
// Num Lock. A combination another client already grabbed fails to register.
// Held keys do not repeat: an autorepeat press (the server sends a release and
// a press together) is dropped. Without an X display every registration fails
// and nothing fires.
class X11HotkeyBackend final : public HotkeyBackend {
public:
    // displayName: the X display, empty for $DISPLAY.
    explicit X11HotkeyBackend(const QString& displayName = {});
    ~X11HotkeyBackend() override;

    bool registerHotkey(int id, HotkeyKey key, HotkeyModifiers modifiers) override;
    void unregisterAll() override;

    bool isConnected() const;

    // The X keysym of the key's legend.
    static std::uint32_t keysymOf(HotkeyKey key);

private:
    class XDisplay;
    std::unique_ptr<XDisplay> x_;
};

}  // namespace nuvora
