#pragma once

#include <QColor>
#include <QIcon>
#include <QKeySequence>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "base/Signal.h"

namespace nuvora {

// One row of the tray item's menu.
struct StatusMenuEntry {
    QString title;
    QKeySequence shortcut;  // shown beside the title; empty: none
    std::function<void()> action;
};

struct StatusItemSetup {
    QIcon icon;
    QString toolTip;
    std::vector<StatusMenuEntry> menu;  // the menu the secondary click opens
    std::function<void()> onTrigger;    // the primary click
};

// An item in the desktop's tray; destroying it removes it.
class StatusItem {
public:
    virtual ~StatusItem() = default;
    virtual void setIcon(const QIcon& icon) = 0;
};

// The desktop's tray (the notification area).
class StatusTray {
public:
    virtual ~StatusTray() = default;
    // False when the desktop shows no tray; an item added then stays invisible
    // until one appears.
    virtual bool isAvailable() const = 0;
    virtual std::unique_ptr<StatusItem> addItem(StatusItemSetup setup) = 0;
    // The colour the tray asks one-colour (symbolic) icons to be drawn in, so
    // they read on its background; nothing where the desktop does not say.
    virtual std::optional<QColor> symbolicColor() const = 0;

    // symbolicColor() changed.
    Signal<> colorsChanged;
};

}  // namespace nuvora
