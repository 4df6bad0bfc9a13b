#pragma once

#include <memory>

#include "platform/StatusTray.h"
#include "platform/linux/X11SystemTrayColors.h"

class QMenu;
class QSystemTrayIcon;

namespace nuvora {

// An item of QSystemTrayIcon (a StatusNotifierItem where the desktop hosts
// them, else the X11 tray) with a QMenu.
class QtStatusItem final : public StatusItem {
public:
    explicit QtStatusItem(StatusItemSetup setup);
    ~QtStatusItem() override;
    QtStatusItem(const QtStatusItem&) = delete;
    QtStatusItem& operator=(const QtStatusItem&) = delete;

    void setIcon(const QIcon& icon) override;

    QSystemTrayIcon& trayIcon() const { return *icon_; }
    QMenu& menu() const { return *menu_; }

private:
    StatusItemSetup setup_;
    std::unique_ptr<QMenu> menu_;
    std::unique_ptr<QSystemTrayIcon> icon_;  // declared last: gone before the menu it shows
};

// The tray's symbolic colour is the one an X11 tray manager announces.
class QtStatusTray final : public StatusTray {
public:
    // displayName: the X display, empty for $DISPLAY.
    explicit QtStatusTray(const QString& displayName = {});

    bool isAvailable() const override;
    std::unique_ptr<StatusItem> addItem(StatusItemSetup setup) override;
    std::optional<QColor> symbolicColor() const override;

private:
    X11SystemTrayColors colors_;
    Connection colorsListener_;
};

}  // namespace nuvora
