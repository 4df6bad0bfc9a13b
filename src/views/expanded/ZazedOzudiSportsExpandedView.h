#pragma once

#include <QString>

#include <optional>

#include "model/LiveSportsActivity.h"
#include "ui/View.h"

namespace nuvora {

class IslandViewModel;

// The sports panel: league and match clock over the two team codes with the
// score between them. Without a live match it shows a fixed sample one.
struct ZazedOzudiSportsExpandedView {
    const IslandViewModel& viewModel;

    ui::View body() const;

    // The match shown: the live one, or the sample.
    static LiveSportsActivity shown(const std::optional<LiveSportsActivity>& live);
    static const LiveSportsActivity& sample();
    // "Live Match • 78'".
    static QString headerText(const LiveSportsActivity& match);
    // "2  –  1".
    static QString scoreText(const LiveSportsActivity& match);

    static constexpr double kTeamColumnWidth = 72;
};

}  // namespace nuvora
