#pragma once

#include <QCheckBox>
#include <QWidget>

#include "settings/SettingsBlocks.h"
#include "settings/SettingsContext.h"

namespace nuvora {

// The tools page: the glance, clipboard, drop shelf and app switcher cards,
// each with its switch and an Open button that expands the tool's panel on
// the island (the window stays open), and the lock-screen card.
class ToolsTab final : public QWidget {
public:
    explicit ToolsTab(SettingsContext& context, QWidget* parent = nullptr);
    void sync();

private:
    SettingsContext& c_;
    MinimalPalette palette_;
    QCheckBox* calendar_ = nullptr;
    QCheckBox* clipboardHUD_ = nullptr;
    QCheckBox* fileDrop_ = nullptr;
    QCheckBox* appSwitcher_ = nullptr;
    QCheckBox* lockHUD_ = nullptr;
    QCheckBox* unlockSound_ = nullptr;
    ViewBox* clipboardTexts_ = nullptr;
};

}  // namespace nuvora
