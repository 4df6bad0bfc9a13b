#pragma once

#include <QString>

#include <optional>

#include "model/LiveFlightActivity.h"
#include "ui/View.h"
#include "views/expanded/ExpandedFrame.h"

namespace nuvora {

class IslandViewModel;

// The flight panel: code, gate and status over the route from origin to
// destination, with a bar of the journey flown and an airplane fixed at its
// middle. Without a live flight it shows a fixed sample one.
struct ZazedOzudiFlightExpandedView {
    const IslandViewModel& viewModel;
    const expanded::Frame& frame;

    ui::View body() const;

    // The flight shown: the live one, or the sample.
    static LiveFlightActivity shown(const std::optional<LiveFlightActivity>& live);
    static const LiveFlightActivity& sample();
    // "Gate 12 • On Time".
    static QString gateText(const LiveFlightActivity& flight);

    static constexpr double kBarHeight = 4;
};

}  // namespace nuvora
