/*
 * Maps enum choices to display texts, an icon name and a colour scheme. Each function tests for
 * one member and gives any other value the second answer, so a new member would silently take that
 * answer.
 */
#include "model/SettingsEnums.h"

namespace nuvora {

QString styleTitle(IslandStyle style) {
    return style == IslandStyle::notch ? QStringLiteral("MacBook Notch") : QStringLiteral("Floating Island (iPhone)");
}

QString styleSubtitle(IslandStyle style) {
    return style == IslandStyle::notch ? QStringLiteral("Anchored to top bezel with Notch-safe horizontal wings")
                                       : QStringLiteral("Floating pill with detached Duo bubble");
}

QString styleIconName(IslandStyle style) {
    return style == IslandStyle::notch ? QStringLiteral("macbook") : QStringLiteral("capsule.fill");
}

// Maps by name, so the two enums need not share their numbering.
ColorScheme colorScheme(AppAppearanceMode mode) {
    return mode == AppAppearanceMode::light ? ColorScheme::light : ColorScheme::dark;
}

QString shortLabel(AppLanguage language) {
    return language == AppLanguage::en ? QStringLiteral("EN") : QStringLiteral("VI");
}

}  // namespace nuvora
