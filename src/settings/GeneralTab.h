#pragma once

#include <QCheckBox>
#include <QWidget>

#include "settings/SettingsBlocks.h"
#include "settings/SettingsContext.h"

namespace nuvora {

// The first page: the island's style, the display and start-up options, the
// gestures and the island's size, bounce and top margin. Every control writes
// its setting at once.
class GeneralTab final : public QWidget {
public:
    GeneralTab(SettingsContext& context, bool launchAtLogin, QWidget* parent = nullptr);

    // Brings every control in line with the settings (after a change made
    // anywhere), without running any change reaction.
    void sync();

    QCheckBox* launchAtLoginToggle() const { return launchAtLogin_; }

private:
    QWidget* styleCards();
    QWidget* displayCard();
    QWidget* physicsCard();

    SettingsContext& c_;
    MinimalPalette palette_;
    QWidget* monitorRow_ = nullptr;
    QComboBox* displayPicker_ = nullptr;
    QComboBox* monitorPicker_ = nullptr;
    QCheckBox* menuBar_ = nullptr;
    QCheckBox* dock_ = nullptr;
    QCheckBox* launchAtLogin_ = nullptr;
    QCheckBox* hideInFullscreen_ = nullptr;
    QCheckBox* hover_ = nullptr;
    QCheckBox* tapOpensApp_ = nullptr;
    QCheckBox* duo_ = nullptr;
    QCheckBox* haptics_ = nullptr;
    settings_blocks::SliderRow scale_;
    settings_blocks::SliderRow bounce_;
    settings_blocks::SliderRow topMargin_;
    std::vector<QWidget*> styleButtons_;
};

}  // namespace nuvora
