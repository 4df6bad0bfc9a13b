#pragma once

#include <QString>

#include <cstdint>
#include <memory>

#include "platform/HotkeyBackend.h"

namespace nuvora {

// Shortcuts as passive key grabs on the root window, on a connection of our own
// to the X display, so they work whatever Qt platform plugin runs. A key is
// its place on the keyboard, not its printed letter: the keycode where a US
// keyboard has that legend, whatever layout is chosen and kept when the layout
// changes (only the modifiers are found again). A combination is grabbed with
// and without Caps Lock and Num Lock. A combination another client already
// grabbed fails to register.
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

    // The X keycode of the key's place on a PC keyboard (the kernel's key
    // number plus 8, as X servers on Linux number them).
    static std::uint8_t keycodeOf(HotkeyKey key);

private:
    class XDisplay;
    std::unique_ptr<XDisplay> x_;
};

}  // namespace nuvora
