/*
 * Draws the screen recording panel: a fixed red mark, a title over the running time, and a stop
 * button. The time is worked out afresh in each body() call from the monitor's start date and the
 * frame's clock, so no counter is kept here and the text moves on only when the panel is built
 * again.
 */
#include "views/expanded/ZazedOzudiScreenRecordingExpandedView.h"

#include "system/PrivacyActivityMonitor.h"
#include "views/common/RunningTime.h"

namespace nuvora {

using namespace ui;

QString ZazedOzudiScreenRecordingExpandedView::elapsedText(const PrivacyActivityMonitor& privacy,
                                                           const QDateTime& now) {
    const auto& start = privacy.screenRecordingStartDate.get();
    // Without a start date both arguments are the same moment, so no time has passed. A start 3723
    // seconds before now reads 62:03.
    return recordingTime(elapsedSeconds(start.value_or(now), now));
}

ui::View ZazedOzudiScreenRecordingExpandedView::body() const {
    const Color red = kRecordingRed;
    const View mark = ZStack({Circle().fill(red.withOpacity(0.2)).frame(44, 44),
                              Circle().stroke(red, 2.2).frame(22, 22),
                              Circle().fill(red).frame(13, 13)})
                          .drawingGroup()  // kept as an image while it draws the same
                          .id(QStringLiteral("record-mark"));
    // The time stays outside the drawing groups of the mark and the stop button, so its changes
    // leave their images alone.
    const View texts = VStack(
        HAlign::leading, 2,
        {Text(QStringLiteral("Screen Recording"), FontSpec{14, FontWeight::semibold}).foreground(Color::white()),
         Text(elapsedText(privacy, frame.now), FontSpec{13, FontWeight::semibold, FontDesign::rounded, true})
             .foreground(red)
             .id(QStringLiteral("recording-time"))});
    const View stop = ZStack({Circle().fill(red).frame(36, 36),
                              RoundedRectangle(3.5, CornerStyle::continuous).fill(Color::white()).frame(13, 13)})
                          .drawingGroup()
                          .action(kStopAction);
    return HStack(VAlign::center, 12, {mark, texts, Spacer(), stop}).padding(Edge::horizontal, 4);
}

}  // namespace nuvora
