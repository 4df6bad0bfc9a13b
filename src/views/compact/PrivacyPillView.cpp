#include "views/compact/PrivacyPillView.h"

#include <algorithm>

#include "model/AppSettings.h"
#include "core/IslandViewModel.h"
#include "system/PrivacyActivityMonitor.h"
#include "views/compact/IdleIslandContent.h"
#include "views/compact/PrivacyDotView.h"

namespace nuvora {

namespace {

using Kinds = std::vector<PrivacyIndicatorKind>;

// The first two on the right, next to the island's own end; the rest on the left.
OutsidePrivacyDots split(const Kinds& kinds) {
    const auto cut = kinds.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(kinds.size(), 2));
    return {Kinds(cut, kinds.end()), Kinds(kinds.begin(), cut)};
}

}  // namespace

OutsidePrivacyDots outsidePrivacyDots(const IslandViewModel& viewModel) {
    const auto& settings = viewModel.settings;
    const Kinds all = viewModel.privacy.activeIndicators(settings.showPrivacyIndicators(), false);
    if (viewModel.isExpanded() || all.empty()) return {};
    const auto& presentation = viewModel.presentation.get();
    if (presentation.isCompact()) {
        // Bubbles take the sides: with three activities no side is free.
        if (viewModel.hasTrioActivities()) return {};
        if (viewModel.hasDuoActivities()) return {split(all).right, {}};
        return split(all);
    }
    if (settings.style() == IslandStyle::notch) return split(all);
    // The idle floating island draws some dots itself (the recording may take
    // one of its two places); the pill takes every other one, so none is lost.
    Kinds drawn;
    if (presentation.isIdle()) drawn = IdleIslandContent{viewModel, IslandStyle::island}.indicators();
    Kinds rest;
    for (PrivacyIndicatorKind kind : all) {
        if (std::find(drawn.begin(), drawn.end(), kind) == drawn.end()) rest.push_back(kind);
    }
    return split(rest);
}

ui::View PrivacyPillView::body() const {
    using namespace ui;
    const double h = height(style, scale);
    std::vector<View> dots;
    for (PrivacyIndicatorKind kind : kinds) dots.push_back(PrivacyDotView{kind, 5 * scale}.body());
    View row = HStack(VAlign::center, 4 * scale, std::move(dots));
    View framed = kinds.size() == 1 ? row.frame(h, h) : row.padding(Edge::horizontal, 4.5 * scale).frame({.height = h});
    return framed.background(Capsule(CornerStyle::continuous).fill(Color::black()).shadow(Color::black(0.28), 3, 0, 1));
}

}  // namespace nuvora
