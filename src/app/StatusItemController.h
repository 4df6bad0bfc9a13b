#pragma once

#include <QIcon>
#include <QObject>
#include <QPointF>
#include <QSizeF>

#include <functional>
#include <memory>

#include "base/Signal.h"

namespace nuvora {

class CompactMenuBarHeaderView;
class Screens;
class StatusItem;
class StatusTray;

// The tray item: the capsule icon with its menu (Settings, Quit) and the
// quick-action header, which a click on the icon opens under the pointer.
// Built whole and dropped whole; never rebuilt while it exists.
class StatusItemController final {
public:
    struct Actions {
        std::function<void()> onMusic;
        std::function<void()> onClipboard;
        std::function<void()> onDropShelf;
        std::function<void()> onTimer;
        std::function<void()> openSettings;
        std::function<void()> quit;
    };

    static constexpr auto kToolTip = "Nuvora Island Pro";
    static constexpr auto kSymbol = "capsule.fill";

    StatusItemController(StatusTray& tray, Screens& screens, Actions actions);
    ~StatusItemController();
    StatusItemController(const StatusItemController&) = delete;
    StatusItemController& operator=(const StatusItemController&) = delete;

    // Opens the header under the pointer, kept inside the usable area of the
    // pointer's screen.
    void showHeader();
    // Closes the header (the menu the quick actions sit in).
    void closeMenu();

    CompactMenuBarHeaderView& header() const { return *header_; }
    StatusItem& item() const { return *item_; }

    // The capsule symbol in one colour, as tray icons are drawn.
    static QIcon icon(const QColor& colour);
    // The icon's colour: the tray's own for symbolic icons where the desktop
    // says, else the text colour of the application's palette.
    static QColor iconColour(const StatusTray& tray);
    // Top left of the header for a pointer; the screen under it bounds it.
    static QPointF headerOrigin(const Screens& screens, const QSizeF& size);

private:
    // Drawn again when the palette or the tray's colours change.
    void refreshIcon();

    std::unique_ptr<CompactMenuBarHeaderView> header_;
    std::unique_ptr<StatusItem> item_;
    StatusTray& tray_;
    Screens& screens_;
    QColor iconColour_;
    Connection trayColors_;
    std::unique_ptr<QObject> paletteWatcher_;
};

}  // namespace nuvora
