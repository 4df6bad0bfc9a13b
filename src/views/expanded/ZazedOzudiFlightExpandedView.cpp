/*
 * Builds the flight panel from a single record, which is either the live flight or a built-in
 * sample. body() picks the record once through shown() and takes the codes, the gate line and the
 * progress from it, so live and sample data never mix. The frame can replace the bar's fill while
 * it moves; the texts come straight from the record.
 */
#include "views/expanded/ZazedOzudiFlightExpandedView.h"

#include "core/IslandViewModel.h"
#include "views/common/InteractiveProgressBar.h"

namespace nuvora {

using namespace ui;

// Built on the first call and kept until the program ends, so the returned reference stays valid.
const LiveFlightActivity& ZazedOzudiFlightExpandedView::sample() {
    static const LiveFlightActivity flight{QStringLiteral("VN 214"), QStringLiteral("SGN"),     QStringLiteral("HAN"),
                                           QStringLiteral("Gate 12"), QStringLiteral("On Time"), 0.62, {}};
    return flight;
}

// The choice is all or nothing: a live flight with an empty gate keeps it empty. The result is a
// copy, independent of the optional passed in.
LiveFlightActivity ZazedOzudiFlightExpandedView::shown(const std::optional<LiveFlightActivity>& live) {
    return live.value_or(sample());
}

// The separator is added even when a part is empty, so an empty gate gives " • On Time".
QString ZazedOzudiFlightExpandedView::gateText(const LiveFlightActivity& flight) {
    return flight.gate + QStringLiteral(" • ") + flight.status;
}

ui::View ZazedOzudiFlightExpandedView::body() const {
    const LiveFlightActivity flight = shown(viewModel.activeFlight.get());
    const FontSpec code{20, FontWeight::bold, FontDesign::rounded};
    // Display only: no seek action. The airplane stays at the middle whatever the progress.
    const InteractiveProgressBar bar{flight.progress, systemColor(SystemColor::indigo), kBarHeight};
    const View barView = frame.flightBar ? bar.body(*frame.flightBar, bar.thickness()) : bar.body();
    // The airplane comes after the bar in the stack so that it is drawn over it.
    const View route = ZStack({barView.id(QStringLiteral("flight-bar")),
                               Symbol(QStringLiteral("airplane"), 14, FontWeight::bold).foreground(Color::white())});
    return VStack(HAlign::center, 10,
                  {HStack(VAlign::center, std::nullopt,
                          {Text(flight.flightCode, FontSpec{12.5, FontWeight::bold}).foreground(Color::white()),
                           Spacer(),
                           Text(gateText(flight), FontSpec{11.5, FontWeight::semibold})
                               .foreground(systemColor(SystemColor::green))
                               .id(QStringLiteral("flight-gate"))}),
                   HStack(VAlign::center, 12,
                          {Text(flight.origin, code).foreground(Color::white()).id(QStringLiteral("flight-origin")),
                           route,
                           Text(flight.destination, code)
                               .foreground(Color::white())
                               .id(QStringLiteral("flight-destination"))})})
        .padding(Edge::horizontal, 4);
}

}  // namespace nuvora
