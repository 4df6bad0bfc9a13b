#pragma once

#include <QWidget>

#include <functional>
#include <vector>

#include "base/Signal.h"
#include "settings/SettingsBlocks.h"
#include "settings/SettingsContext.h"

namespace nuvora {

// One permission: its tile and texts, and either the green granted label or
// the grant and open-pane buttons. granted is read at each sync.
class PermissionRow final : public QWidget {
public:
    PermissionRow(const MinimalPalette& palette, const QString& icon, const QString& title, const QString& subtitle,
                  const QString& grantTitle, const QString& grantedTitle, std::function<bool()> granted,
                  std::function<void()> grant, std::function<void()> openPane, QWidget* parent = nullptr);
    void sync();
    ViewBox* texts() const { return texts_; }
    ViewBox* grantedLabel() const { return grantedLabel_; }
    ViewButton* grantButton() const { return grant_; }
    ViewButton* openPaneButton() const { return openPane_; }

private:
    std::function<bool()> granted_;
    ViewBox* texts_ = nullptr;
    ViewBox* grantedLabel_ = nullptr;
    ViewButton* grant_ = nullptr;
    ViewButton* openPane_ = nullptr;
};

// The permissions page: one card of the four rows, following the services'
// flags as they change (the window refreshes them while it is shown).
class PermissionsTab final : public QWidget {
public:
    explicit PermissionsTab(SettingsContext& context, QWidget* parent = nullptr);
    void sync();

private:
    SettingsContext& c_;
    std::vector<PermissionRow*> rows_;
    std::vector<Connection> connections_;
};

}  // namespace nuvora
