#include "window/IslandSizing.h"

#include <algorithm>
#include <cmath>

#include "model/AppSettings.h"
#include "core/IslandViewModel.h"
#include "system/PrivacyActivityMonitor.h"

namespace nuvora {

namespace {

constexpr double kNoHousingWidth = 194;
constexpr double kNoHousingHeight = 33;
constexpr double kIslandMinWidth = 96;
constexpr double kIslandMinHeight = 28;

double housingDimension(double measured, double fallback) {
    return std::isfinite(measured) && measured >= 0 ? measured : fallback;
}

struct Housing {
    double w;
    double h;
};

Housing housing(const IslandSizeInputs& in) {
    return {housingDimension(in.notchWidth, kNoHousingWidth), housingDimension(in.notchHeight, kNoHousingHeight)};
}

QSizeF expandedBase(ActiveLiveActivity activity, bool notch, double nh) {
    struct Row {
        double islandW, islandH, notchW, notchExtraH;
    };
    const Row row = [activity]() -> Row {
        switch (activity) {
        case ActiveLiveActivity::media: return {368, 164, 386, 148};
        case ActiveLiveActivity::timer: return {344, 84, 368, 78};
        case ActiveLiveActivity::call: return {356, 92, 376, 84};
        case ActiveLiveActivity::screenRecording: return {344, 86, 368, 78};
        case ActiveLiveActivity::download: return {364, 106, 382, 96};
        case ActiveLiveActivity::clipboard: return {378, 168, 396, 152};
        case ActiveLiveActivity::dropShelf: return {392, 172, 410, 156};
        case ActiveLiveActivity::appSwitcher: return {420, 112, 438, 100};
        case ActiveLiveActivity::glance: return {412, 146, 430, 132};
        case ActiveLiveActivity::sports: return {358, 108, 376, 98};
        case ActiveLiveActivity::flight: return {368, 126, 386, 114};
        }
        return {368, 164, 386, 148};
    }();
    return notch ? QSizeF(row.notchW, nh + row.notchExtraH) : QSizeF(row.islandW, row.islandH);
}

QSizeF hudBase(HUDAlert::Kind kind, bool notch, double nw, double nh) {
    using K = HUDAlert::Kind;
    switch (kind) {
    case K::volume:
    case K::brightness:
    case K::silent:
        return notch ? QSizeF(nw + 228, std::max(nh, 36.0)) : QSizeF(278, 38);
    case K::charging:
    case K::lowBattery:
    case K::airpods:
    case K::faceID:
    case K::airDrop:
    case K::focus:
    case K::wifi:
    case K::bluetooth:
    case K::screenSharing:
        return notch ? QSizeF(nw + 252, std::max(nh, 40.0)) : QSizeF(304, 48);
    case K::screenLock:
        return notch ? QSizeF(nw + 64, nh) : QSizeF(152, 36);
    case K::nowPlayingPeek:
        return notch ? QSizeF(std::max(352.0, nw + 156), nh + 52) : QSizeF(326, 58);
    case K::calendarAlert:
    case K::notification:
    case K::updateAvailable:
        return notch ? QSizeF(std::max(368.0, nw + 172), nh + 56) : QSizeF(344, 66);
    }
    return notch ? QSizeF(nw + 64, nh) : QSizeF(152, 36);
}

QSizeF baseSize(const IslandSizeInputs& in, Housing hw) {
    const bool notch = in.style == IslandStyle::notch;
    // Hover growth belongs to the resting rows only, so an alert under the
    // pointer keeps its size.
    const double gw = in.isHovered ? 10 : 0;
    const double gh = in.isHovered ? 2 : 0;
    const auto& p = in.presentation;
    if (const HUDAlert* alert = p.alert()) return hudBase(alert->kind(), notch, hw.w, hw.h);
    if (const ActiveLiveActivity* activity = p.activity()) return expandedBase(*activity, notch, hw.h);
    if (p.isCompact()) {
        if (!notch) return {218 + gw, 36 + gh};
        const double extra = in.primaryActivity == ActiveLiveActivity::media ? 108 : 148;
        return {hw.w + extra + gw, hw.h + gh};
    }
    if (notch) return {hw.w + gw, hw.h + gh};
    const double w = in.privacyIndicatorCount == 0 ? 122 : in.privacyIndicatorCount == 1 ? 142 : 152;
    return {w + gw, 35 + gh};
}

// An infinite or undefined scaled length (from a non-finite scale or offset)
// falls back to the minimum instead of reaching the window geometry.
double atLeast(double least, double scaled) { return std::isfinite(scaled) ? std::max(least, scaled) : least; }

}  // namespace

IslandSizeInputs islandSizeInputs(const IslandViewModel& viewModel) {
    const AppSettings& settings = viewModel.settings;
    IslandSizeInputs in;
    in.presentation = viewModel.presentation.get();
    in.style = settings.style();
    in.isHovered = viewModel.isHovered.get();
    in.primaryActivity = viewModel.primaryActivity();
    in.notchWidth = viewModel.hardwareNotchWidth.get();
    in.notchHeight = viewModel.hardwareNotchHeight.get();
    in.sizeScale = settings.sizeScale();
    in.widthOffset = settings.widthOffset();
    in.heightOffset = settings.heightOffset();
    in.privacyIndicatorCount = viewModel.privacy.activeIndicators(settings.showPrivacyIndicators(), false).size();
    return in;
}

QSizeF islandTargetSize(const IslandSizeInputs& in) {
    const Housing hw = housing(in);
    const QSizeF base = baseSize(in, hw);
    const bool notch = in.style == IslandStyle::notch;
    const double leastW = notch ? hw.w : kIslandMinWidth;
    const double leastH = notch ? hw.h : kIslandMinHeight;
    return {atLeast(leastW, base.width() * in.sizeScale + in.widthOffset),
            atLeast(leastH, base.height() * in.sizeScale + in.heightOffset)};
}

double islandCornerRadius(const IslandSizeInputs& in) {
    const auto& p = in.presentation;
    const HUDAlert* alert = p.alert();
    const ActiveLiveActivity* activity = p.activity();
    const bool card = alert && (alert->kind() == HUDAlert::Kind::nowPlayingPeek ||
                                alert->kind() == HUDAlert::Kind::calendarAlert ||
                                alert->kind() == HUDAlert::Kind::notification);
    if (in.style == IslandStyle::notch) {
        if (alert) return card ? 22 : 13;
        return activity ? 26 : 11;
    }
    const double halfHeight = islandTargetSize(in).height() * 0.5;
    double radius = halfHeight;
    if (card) {
        radius = 28 * in.sizeScale;
    } else if (activity) {
        const bool slim = *activity == ActiveLiveActivity::timer || *activity == ActiveLiveActivity::call ||
                          *activity == ActiveLiveActivity::screenRecording;
        radius = slim ? std::min(halfHeight, 44.0) : 38 * in.sizeScale;
    }
    // A scale that is negative or not a number would give a radius no outline
    // can use: square corners instead.
    return std::isfinite(radius) && radius > 0 ? radius : 0;
}

}  // namespace nuvora
