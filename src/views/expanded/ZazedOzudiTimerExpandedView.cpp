#include "views/expanded/ZazedOzudiTimerExpandedView.h"

#include <QFontMetricsF>

#include "services/TimerService.h"
#include "ui/Fonts.h"

namespace nuvora {

namespace {

using namespace ui;

const FontSpec kLabelFont{14, FontWeight::medium};
const FontSpec kTimeFont{34, FontWeight::light, FontDesign::rounded, true};

double descent(const FontSpec& spec) { return QFontMetricsF(fonts::font(spec)).descent(); }

}  // namespace

ui::View ZazedOzudiTimerExpandedView::body() const {
    const Color orange = systemColor(SystemColor::orange);
    const bool paused = timer.isPaused.get();
    const View pause = Symbol(paused ? QStringLiteral("play.fill") : QStringLiteral("pause.fill"), 18, FontWeight::bold)
                           .foreground(orange)
                           .frame(46, 46)
                           .background(Circle().fill(orange.withOpacity(0.22)))
                           .action(kPauseAction);
    const View stop = Symbol(QStringLiteral("xmark"), 16, FontWeight::bold)
                          .foreground(Color::white())
                          .frame(46, 46)
                          .background(Circle().fill(Color::white(0.16)))
                          .action(kStopAction);
    // The two texts share their first baseline: bottoms aligned, the smaller
    // one raised by the difference of the descents.
    const View texts =
        HStack(VAlign::bottom, 8,
               {Text(timer.label.get(), kLabelFont)
                    .foreground(orange.withOpacity(0.85))
                    .padding(Edge::bottom, std::max(descent(kTimeFont) - descent(kLabelFont), 0.0))
                    .id(QStringLiteral("timer-label")),
                Text(timer.formattedRemaining(), kTimeFont).foreground(orange).drawingGroup().id(QStringLiteral("timer-time"))});
    // The buttons are kept as an image while they draw the same (texts are
    // not: their blending depends on what lies under them).
    return HStack(VAlign::center, 12, {HStack(VAlign::center, 10, {pause, stop}).drawingGroup(), Spacer(), texts})
        .padding(Edge::horizontal, 4);
}

}  // namespace nuvora
