#include "platform/linux/QtStatusTray.h"

#include <QAction>
#include <QMenu>
#include <QSystemTrayIcon>

#include <utility>

namespace nuvora {

QtStatusItem::QtStatusItem(StatusItemSetup setup)
    : setup_(std::move(setup)), menu_(std::make_unique<QMenu>()), icon_(std::make_unique<QSystemTrayIcon>()) {
    for (const StatusMenuEntry& entry : setup_.menu) {
        QAction* action = menu_->addAction(entry.title);
        action->setShortcut(entry.shortcut);
        // Shown for what it is: the keys that do the same from anywhere.
        action->setShortcutVisibleInContextMenu(true);
        action->setShortcutContext(Qt::WidgetShortcut);
        QObject::connect(action, &QAction::triggered, action, [fn = entry.action] {
            if (fn) fn();
        });
    }
    icon_->setIcon(setup_.icon);
    icon_->setToolTip(setup_.toolTip);
    icon_->setContextMenu(menu_.get());
    QObject::connect(icon_.get(), &QSystemTrayIcon::activated, icon_.get(),
                     [this](QSystemTrayIcon::ActivationReason reason) {
                         if (reason == QSystemTrayIcon::Trigger && setup_.onTrigger) setup_.onTrigger();
                     });
    icon_->show();
}

QtStatusItem::~QtStatusItem() {
    icon_->hide();
    icon_.reset();
}

void QtStatusItem::setIcon(const QIcon& icon) {
    setup_.icon = icon;
    icon_->setIcon(icon);
}

QtStatusTray::QtStatusTray(const QString& displayName) : colors_(displayName) {
    colorsListener_ = colors_.changed.connect([this] { colorsChanged.notify(); });
}

std::optional<QColor> QtStatusTray::symbolicColor() const { return colors_.foreground(); }

bool QtStatusTray::isAvailable() const { return QSystemTrayIcon::isSystemTrayAvailable(); }

std::unique_ptr<StatusItem> QtStatusTray::addItem(StatusItemSetup setup) {
    return std::make_unique<QtStatusItem>(std::move(setup));
}

}  // namespace nuvora
