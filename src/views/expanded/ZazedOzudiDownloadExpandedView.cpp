/*
 * Turns a download's state into a panel with a ring, two lines of text, round buttons and a
 * progress bar. look() reduces the record to plain values, and both body() and toolTip() start
 * from it, so a button's picture and its hover help agree on what is paused or finished. body()
 * then lets the frame's values, when present, replace the settled ring share and bar fill. The
 * buttons only carry action names, so nothing here changes the download itself.
 */
#include "views/expanded/ZazedOzudiDownloadExpandedView.h"

#include <algorithm>
#include <cmath>

#include "services/DownloadMonitor.h"
#include "views/common/InteractiveProgressBar.h"

namespace nuvora {

namespace {

using namespace ui;

// A trim past 1 would draw more than the circle; the arc never drops below 6 %.
double ringTrimOf(double progress) { return std::clamp(std::max(progress, 0.06), 0.0, 1.0); }

// Each button gets the same 30 by 30 box whatever its symbol size, so swapping pause for play does
// not shift its neighbours.
View circleButton(const QString& symbol, double size, FontWeight weight, const Color& tint, const Color& fill,
                  const QString& action) {
    return Symbol(symbol, size, weight)
        .foreground(tint)
        .frame(30, 30)
        .background(Circle().fill(fill))
        .action(action);
}

}  // namespace

ZazedOzudiDownloadExpandedView::Look ZazedOzudiDownloadExpandedView::look(
    const std::optional<LiveDownloadActivity>& download) {
    Look l;
    if (download) {
        l.fileName = download->fileName;
        l.detailText = download->detailText;
        // This has to come before the ring share is worked out: NaN would pass through both
        // std::max and std::clamp there.
        l.progress = std::isfinite(download->progress) ? download->progress : 0.0;
        l.isCancelled = download->isCancelled;
        l.isPaused = download->isPaused;
        l.isFinished = download->isCompleted || download->isCancelled;
    } else {
        // Without a record the other fields keep their defaults: progress 0.5 gives a half ring,
        // and the unset flags lead to the cyan arrow below.
        l.fileName = QStringLiteral("Downloading...");
    }
    // Progress 0.02 gives 0.06 and 1.4 gives 1.0; l.progress itself keeps its figure for the bar.
    l.ringTrim = ringTrimOf(l.progress);
    // A record flagged both cancelled and completed stops here and shows the red cross.
    if (l.isCancelled) {
        l.symbol = QStringLiteral("xmark");
        l.accent = systemColor(SystemColor::red);
    } else if (download && download->isCompleted) {
        // Look has no completed flag, and isFinished also covers cancelling, so the record is
        // asked again. The null test is needed because this branch is reached without a download
        // too.
        l.symbol = QStringLiteral("checkmark");
        l.accent = systemColor(SystemColor::green);
    } else if (l.isPaused) {
        l.symbol = QStringLiteral("pause.fill");
        l.accent = systemColor(SystemColor::orange);
    } else {
        l.symbol = QStringLiteral("arrow.down");
        l.accent = systemColor(SystemColor::cyan);
    }
    return l;
}

QString ZazedOzudiDownloadExpandedView::toolTip(const QString& action,
                                                const std::optional<LiveDownloadActivity>& download) {
    const Look l = look(download);
    if (action == kPauseAction) return l.isPaused ? QStringLiteral("Resume Download") : QStringLiteral("Pause Download");
    if (action == kRevealAction) return QStringLiteral("Show in Finder");
    // One action name serves both meanings, told apart by the same flag that colours the close
    // button in body().
    if (action == kCloseAction) return l.isFinished ? QStringLiteral("Dismiss") : QStringLiteral("Cancel Download");
    return {};
}

ui::View ZazedOzudiDownloadExpandedView::body() const {
    const Look l = look(download.activeDownload.get());
    const Color orange = systemColor(SystemColor::orange);
    const Color red = systemColor(SystemColor::red);

    // The frame's share wins over the settled one. It is held to 0 to 1 but not to the 6 % floor,
    // so 0.02 from the frame draws 2 % and 1.03 draws the full circle.
    const double trim = std::clamp(frame.downloadRing.value_or(l.ringTrim), 0.0, 1.0);
    const View ring = ZStack({Circle().stroke(l.accent.withOpacity(0.24), 3).id(QStringLiteral("ring-track")),
                              Circle()
                                  .trim(0, trim)
                                  .rotation(-90)
                                  .stroke(l.accent, StrokeStyle{3, LineCap::round})
                                  .id(QStringLiteral("ring-arc")),
                              Symbol(l.symbol, 13, FontWeight::bold).foreground(l.accent)})
                          .frame(38, 38)
                          .drawingGroup();  // drawn again only when the ring moves

    const View texts =
        VStack(HAlign::leading, 2,
               {Text(l.fileName, FontSpec{13.5, FontWeight::semibold}).foreground(Color::white()).lineLimit(1),
                Text(l.detailText, FontSpec{11}).foreground(l.isCancelled ? red.withOpacity(0.9) : Color::white(0.6))
                    .lineLimit(1)
                    .id(QStringLiteral("download-detail"))});

    std::vector<View> buttons;
    // A finished download has nothing to pause, so the row shrinks from three buttons to two.
    // Pausing and resuming share one action; only symbol and colour differ.
    if (!l.isFinished) {
        buttons.push_back(circleButton(l.isPaused ? QStringLiteral("play.fill") : QStringLiteral("pause.fill"), 11.5,
                                       FontWeight::bold, l.isPaused ? orange : Color::white(),
                                       l.isPaused ? orange.withOpacity(0.16) : Color::white(0.16), kPauseAction));
    }
    buttons.push_back(circleButton(QStringLiteral("folder.fill"), 12, FontWeight::semibold, Color::white(),
                                   Color::white(0.14), kRevealAction));
    buttons.push_back(circleButton(QStringLiteral("xmark"), 11, FontWeight::bold, l.isFinished ? Color::white(0.8) : red,
                                   l.isFinished ? Color::white(0.16) : red.withOpacity(0.16), kCloseAction));

    const InteractiveProgressBar bar{l.progress, l.accent, 5};
    // The frame's fill is read only when it is set, and that form of the call also needs the
    // thickness passed along.
    const View barView = frame.downloadBar ? bar.body(*frame.downloadBar, bar.thickness()) : bar.body();
    return VStack(HAlign::center, 10,
                  {HStack(VAlign::center, 11,
                          {ring, texts.layoutPriority(-1), Spacer(), HStack(VAlign::center, 6, std::move(buttons)).drawingGroup()}),
                   barView.id(QStringLiteral("download-bar"))})
        .padding(Edge::horizontal, 4);
}

}  // namespace nuvora
