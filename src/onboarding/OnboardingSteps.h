#pragma once

#include <QString>

#include <optional>

#include "model/SettingsEnums.h"
#include "ui/View.h"
#include "widgets/MinimalPalette.h"

namespace nuvora {

// What the four steps of the setup card draw from: the look, the language and
// the owner's view state, with animated values already read at this frame.
struct OnboardingStepFrame {
    MinimalPalette palette{false};
    AppLanguage language = AppLanguage::vi;

    // Welcome: 0 (small empty pill) ... 1 (widened, with the now-playing row),
    // a spring's value, so it may overshoot a little.
    double heroProgress = 0;
    bool heroExpanded = false;
    double featureCardsProgress = 0;  // 0 hidden and 10 points low ... 1 in place
    ui::View heroWaveform;            // the host's live waveform row

    // Style.
    IslandStyle style = IslandStyle::island;
    std::optional<IslandStyle> hoveredStyle;

    // Permissions.
    bool accessibilityGranted = false;
    bool automationGranted = false;
    bool screenRecordingGranted = false;
    int grantedCount = 0;
    int totalRequiredCount = 3;
    double grantedBarFraction = 0;  // animated share of the bar that is filled
    std::optional<QString> hoveredPerm;

    QString t(const QString& key) const;
    bool allGranted() const { return grantedCount >= totalRequiredCount; }
};

// Builders of the steps' content: the elements the card stacks in a column.
// Click targets are actions (see the constants); pointer-over areas carry ids
// that begin with kHoverPrefix.
namespace onboarding {

inline const QString kHoverPrefix = QStringLiteral("hover:");

std::vector<ui::View> welcomeStep(const OnboardingStepFrame& frame);
ui::View featureHighlightCard(const OnboardingStepFrame& frame, const QString& icon, const QString& title,
                              const QString& subtitle);

std::vector<ui::View> styleStep(const OnboardingStepFrame& frame);
QString styleAction(IslandStyle style);
QString styleHoverId(IslandStyle style);

std::vector<ui::View> readyStep(const OnboardingStepFrame& frame);
ui::View tipRow(const OnboardingStepFrame& frame, const QString& icon, const QString& text);

std::vector<ui::View> permissionsStep(const OnboardingStepFrame& frame);
// One permission: its row's grant action, its pane and its state.
enum class Permission { accessibility, automation, screenRecording };
QString grantAction(Permission permission);
QString paneAction(const QString& anchor);  // "pane:" + anchor
QString permHoverId(const QString& title);
inline const QString kRefreshAction = QStringLiteral("perm-refresh");
inline const QString kRelaunchAction = QStringLiteral("perm-relaunch");

}  // namespace onboarding

}  // namespace nuvora
