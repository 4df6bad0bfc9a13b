#pragma once

#include <QString>

#include <array>

namespace nuvora {

// The seven pages of the settings window, in the sidebar's order.
enum class SettingsTab { general, mediaAndHUDs, tools, guide, permissions, developer, about };

inline constexpr std::array<SettingsTab, 7> kSettingsTabs{SettingsTab::general,     SettingsTab::mediaAndHUDs,
                                                         SettingsTab::tools,       SettingsTab::guide,
                                                         SettingsTab::permissions, SettingsTab::developer,
                                                         SettingsTab::about};

QString settingsTabRawValue(SettingsTab tab);
QString settingsTabTitleKey(SettingsTab tab);
// The developer tab shows "hammer" once unlocked, "lock" before.
QString settingsTabIcon(SettingsTab tab, bool developerUnlocked);

}  // namespace nuvora
