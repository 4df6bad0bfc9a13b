#pragma once

#include <QString>

#include <memory>

#include "platform/MediaKeySource.h"

namespace nuvora {

// The media keys on a connection of our own to the X display (so it works
// whatever Qt platform plugin runs). The volume keys are taken as passive key
// grabs on the root window with any modifiers held, so the desktop sees
// neither their presses nor their releases; a key another client already
// grabbed with any modifiers (the desktop's media-key daemon) makes the grab
// fail. The brightness keys are never grabbed, since a
// grabbed key cannot be passed on: their presses are read from XInput 2.2 raw
// key events, which every client may watch; they carry no modifiers, so a
// brightness press reports those held when it is handled (normally within a
// millisecond of it). A change of the keyboard mapping
// grabs the volume keys again where they now sit.
class X11MediaKeys final : public MediaKeySource {
public:
    // displayName: the X display, empty for $DISPLAY.
    explicit X11MediaKeys(const QString& displayName = {});
    ~X11MediaKeys() override;

    bool isAvailable() const override;
    bool grab(MediaKeyGroups groups) override;
    void ungrab() override;

    // False where the server has no XInput 2.2: brightness keys go unreported.
    bool canWatchBrightness() const;

private:
    class XConnection;
    std::unique_ptr<XConnection> x_;
};

}  // namespace nuvora
