/*
 * Builds the resting island's content as one row: a spacer pushes the privacy dots chosen by
 * indicators() and the camera lens to the right end, while the notch style keeps the row but
 * leaves it empty.
 */
#include "views/compact/IdleIslandContent.h"

#include "model/AppSettings.h"
#include "core/IslandViewModel.h"
#include "system/PrivacyActivityMonitor.h"
#include "views/compact/PrivacyDotView.h"

namespace nuvora {

// outsidePrivacyDots also calls this and gives a pill place to the kinds missing from the result,
// so body() must draw exactly what is returned; a kind returned but not drawn would appear
// nowhere.
std::vector<PrivacyIndicatorKind> IdleIslandContent::indicators() const {
    if (style == IslandStyle::notch) return {};
    auto list = viewModel.privacy.activeIndicators(viewModel.settings.showPrivacyIndicators(),
                                                   viewModel.settings.showScreenRecordingDot());
    // The list starts with the recording, so a running recording always stays visible.
    if (list.size() > 2) list.resize(2);
    return list;
}

ui::View IdleIslandContent::lens() {
    using namespace ui;
    const Gradient glass{Color::rgb(0.14, 0.22, 0.42, 0.75), Color::rgb(0.04, 0.05, 0.1), Color::black()};
    return Circle()
        .fill(RadialGradient{glass, UnitPoint::center, 0.5, 5.5})
        .overlay(Circle().stroke(Color::white(0.08), 0.5))
        .frame(10, 10)
        .id(QStringLiteral("lens"));
}

ui::View IdleIslandContent::body() const {
    using namespace ui;
    if (style == IslandStyle::notch) {
        return HStack(VAlign::center, 6, {Spacer()}).frame({.maxWidth = infinity, .maxHeight = infinity});
    }
    std::vector<View> group;
    for (PrivacyIndicatorKind kind : indicators()) group.push_back(PrivacyDotView{kind, 5}.body());
    // Added last, the lens keeps the outermost place as dots come and go.
    group.push_back(lens());
    return HStack(VAlign::center, 6, {Spacer(), HStack(VAlign::center, 5, std::move(group)).padding(Edge::trailing, 4)})
        .frame({.maxWidth = infinity, .maxHeight = infinity});
}

}  // namespace nuvora
