#pragma once

#include <QSize>
#include <QString>
#include <QWidget>

#include <vector>

#include "base/Lifetime.h"
#include "base/Signal.h"
#include "base/Task.h"
#include "settings/SettingsContext.h"
#include "model/SettingsEnums.h"
#include "settings/DeveloperTab.h"
#include "settings/SettingsTab.h"

class QScrollArea;
class QVBoxLayout;

namespace nuvora {

class DeveloperTab;
class GeneralTab;
class MediaAndHUDsTab;
class ToolsTab;
class PermissionsTab;
class MinimalHeaderControls;
class ViewBox;
class ViewButton;

// The settings window's content: the sidebar (brand line, the seven tab rows,
// the look and language switches), the header with the active tab's title and
// the update badge, and the active tab in a scrolling column. It paints its
// own background and lays itself out in whatever size its window gives it.
class SettingsView final : public QWidget {
public:
    static constexpr QSize kSize{820, 620};
    static constexpr int kSidebarWidth = 214;

    explicit SettingsView(SettingsContext context, QWidget* parent = nullptr);
    ~SettingsView() override;

    QSize sizeHint() const override { return kSize; }

    SettingsTab activeTab() const { return activeTab_; }
    void setActiveTab(SettingsTab tab);
    // The tab page shown now (a GeneralTab, a MediaAndHUDsTab, a ToolsTab...).
    QWidget* tabPage() const { return page_; }
    // The header's and sidebar's drawn pieces, for tests.
    ViewButton* tabRow(SettingsTab tab) const;
    ViewButton* updateBadge() const { return badge_; }
    ViewBox* header() const { return headerTitle_; }
    ViewBox* brand() const { return brand_; }

    // The window shows / hides the view: the permission states follow the
    // system only in between; the login item's state is read on each show.
    void appear();
    void disappear();

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QWidget* buildSidebar();
    QWidget* buildMain();
    void showPage();
    void settingsChanged();
    void refreshChrome();

    SettingsContext c_;
    SettingsTab activeTab_ = SettingsTab::general;
    bool launchAtLogin_ = false;
    bool appeared_ = false;
    AppLanguage lastLanguage_;
    AppAppearanceMode lastAppearance_;
    bool lastDeveloperUnlocked_;
    // The developer code field and its error line: they outlive a rebuild of the page.
    DeveloperTab::State developer_;

    ViewBox* brand_ = nullptr;
    std::vector<ViewButton*> tabRows_;
    ViewBox* sidebarLine_ = nullptr;
    ViewBox* divider_ = nullptr;
    ViewBox* headerTitle_ = nullptr;
    ViewBox* headerLine_ = nullptr;
    ViewButton* badge_ = nullptr;
    MinimalHeaderControls* controls_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QVBoxLayout* pageLayout_ = nullptr;
    QWidget* page_ = nullptr;
    GeneralTab* general_ = nullptr;
    MediaAndHUDsTab* media_ = nullptr;
    ToolsTab* tools_ = nullptr;
    PermissionsTab* permissionsTab_ = nullptr;

    TaskSlot rebuild_;
    std::vector<Connection> connections_;
    Lifetime life_;
};

}  // namespace nuvora
