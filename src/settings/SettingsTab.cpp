/*
 * Maps each settings tab to three strings: a raw value that SettingsView puts into object names, a
 * key for the localized title, and an icon name. The switches have no default, so compilers that
 * check enum coverage can point out a tab left without a case. A value outside the enum falls
 * through to a null QString.
 */
#include "settings/SettingsTab.h"

namespace nuvora {

QString settingsTabRawValue(SettingsTab tab) {
    switch (tab) {
        case SettingsTab::general: return QStringLiteral("general");
        case SettingsTab::mediaAndHUDs: return QStringLiteral("mediaAndHUDs");
        case SettingsTab::tools: return QStringLiteral("tools");
        case SettingsTab::guide: return QStringLiteral("guide");
        case SettingsTab::permissions: return QStringLiteral("permissions");
        case SettingsTab::developer: return QStringLiteral("developer");
        case SettingsTab::about: return QStringLiteral("about");
    }
    return {};
}

// A key for AppL10n::t, not text to show. It can't be derived from the raw value: mediaAndHUDs
// gives "tab_media".
QString settingsTabTitleKey(SettingsTab tab) {
    switch (tab) {
        case SettingsTab::general: return QStringLiteral("tab_general");
        case SettingsTab::mediaAndHUDs: return QStringLiteral("tab_media");
        case SettingsTab::tools: return QStringLiteral("tab_tools");
        case SettingsTab::guide: return QStringLiteral("tab_guide");
        case SettingsTab::permissions: return QStringLiteral("tab_perms");
        case SettingsTab::developer: return QStringLiteral("tab_dev");
        case SettingsTab::about: return QStringLiteral("tab_about");
    }
    return {};
}

// Only the developer case reads developerUnlocked; callers pass the current flag at each draw.
QString settingsTabIcon(SettingsTab tab, bool developerUnlocked) {
    switch (tab) {
        case SettingsTab::general: return QStringLiteral("slider.horizontal.3");
        case SettingsTab::mediaAndHUDs: return QStringLiteral("music.note");
        case SettingsTab::tools: return QStringLiteral("square.grid.2x2");
        case SettingsTab::guide: return QStringLiteral("book");
        case SettingsTab::permissions: return QStringLiteral("lock.shield");
        case SettingsTab::developer: return developerUnlocked ? QStringLiteral("hammer") : QStringLiteral("lock");
        case SettingsTab::about: return QStringLiteral("info.circle");
    }
    return {};
}

}  // namespace nuvora
