/*
 * Builds the sports panel from one match record, live or sample, chosen once at the top of body().
 * Small static helpers turn that record into the header and score texts, and body() sets them
 * between two equal team columns.
 */
#include "views/expanded/ZazedOzudiSportsExpandedView.h"

#include "core/IslandViewModel.h"

namespace nuvora {

using namespace ui;

// One shared record, created on first use and alive until the program ends, so callers may hold
// the reference.
const LiveSportsActivity& ZazedOzudiSportsExpandedView::sample() {
    static const LiveSportsActivity match{QStringLiteral("Live Match"), QStringLiteral("RMA"), QStringLiteral("MCI"), 2,
                                          1, QStringLiteral("78'"), {}, {}};
    return match;
}

// Only a missing match brings in the sample; a live one at 0 to 0 is shown as it stands.
LiveSportsActivity ZazedOzudiSportsExpandedView::shown(const std::optional<LiveSportsActivity>& live) {
    return live.value_or(sample());
}

QString ZazedOzudiSportsExpandedView::headerText(const LiveSportsActivity& match) {
    return match.league + QStringLiteral(" • ") + match.matchClock;
}

// Home comes first, matching the column order in body().
QString ZazedOzudiSportsExpandedView::scoreText(const LiveSportsActivity& match) {
    return QString::number(match.homeScore) + QStringLiteral("  –  ") + QString::number(match.awayScore);
}

// The team colours of the record are left alone: home is white, away cyan.
ui::View ZazedOzudiSportsExpandedView::body() const {
    const LiveSportsActivity match = shown(viewModel.activeSports.get());
    const Color cyan = systemColor(SystemColor::cyan);
    const FontSpec code{17, FontWeight::bold, FontDesign::rounded};
    // Both columns are 72 wide whatever the code's length, so with a spacer on each side the score
    // stays centred. The lambda borrows the local font by reference and must not outlive body().
    auto team = [&](const QString& name, const Color& color, const char* id) {
        return Text(name, code).foreground(color).frame({.width = kTeamColumnWidth}).id(QLatin1String(id));
    };
    return VStack(HAlign::center, 8,
                  {Text(headerText(match), FontSpec{10.5, FontWeight::semibold}).foreground(cyan),
                   HStack(VAlign::center, std::nullopt,
                          {team(match.homeTeam, Color::white(), "sports-home"), Spacer(),
                           Text(scoreText(match), FontSpec{26, FontWeight::bold, FontDesign::rounded, true})
                               .foreground(Color::white())
                               .id(QStringLiteral("sports-score")),
                           Spacer(), team(match.awayTeam, cyan, "sports-away")})})
        .padding(Edge::horizontal, 6);
}

}  // namespace nuvora
