/*
 * Builds the compact strip by picking the primary activity and handing a left and a right item to
 * one shared layout. Everything is computed from the view model and the given date on each call,
 * and nothing is kept between redraws. Where the host owns something that moves, it can pass it
 * in: waveform views take the place of the formula's bars, and spring values take the place of the
 * resting state of the artwork and the download arc. The choice of colours, symbols and texts for
 * calls and downloads sits in static functions that need only the record.
 */
#include "views/compact/CompactContentView.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "model/AppSettings.h"
#include "core/IslandViewModel.h"
#include "media/MediaMonitor.h"
#include "services/DownloadMonitor.h"
#include "services/TimerService.h"
#include "system/PrivacyActivityMonitor.h"
#include "views/common/AlbumArtView.h"
#include "views/common/RunningTime.h"
#include "views/compact/IdleIslandContent.h"
#include "views/common/WaveformView.h"

namespace nuvora {

namespace {

using namespace ui;

constexpr double kRingSize = 21;
constexpr double kRingLine = 2.2;
const Color kRecordingRed = Color::rgb(1.0, 0.23, 0.19);

FontSpec rounded(double size, FontWeight weight, bool digits = false) {
    return FontSpec{size, weight, FontDesign::rounded, digits};
}

// The finite check comes first because clamp would let a NaN through.
double unitOrZero(double value) { return std::isfinite(value) ? std::clamp(value, 0.0, 1.0) : 0.0; }

// Back track, the arc from the top clockwise, and the symbol in the middle.
View ring(const Color& tint, double arc, const QString& symbol, double symbolSize) {
    // The arc begins a quarter turn past the top, so the rotation by -90 brings its start to 12
    // o'clock. The share is used as given; both callers bring it into 0...1 beforehand.
    return ZStack({Circle().stroke(tint.withOpacity(0.28), kRingLine),
                   Circle().trim(0, arc).rotation(-90).stroke(tint, StrokeStyle{kRingLine, LineCap::round}).id(
                       QStringLiteral("arc")),
                   Symbol(symbol, symbolSize, FontWeight::bold).foreground(tint)})
        .frame(kRingSize, kRingSize);
}

// The simulated level bars, drawn from the waveform's own formula at the
// redraw's date. The live meter needs a WaveformView owned by the host.
View levelBars(const AppSettings& settings, const QDateTime& now, bool playing, const Color& color, int bars,
               double maxHeight) {
    // The heights depend on now alone, not on any stored phase, so the bars move only as far as
    // the host redraws with a newer date.
    const std::vector<double> heights =
        WaveformView::simulatedHeights(WaveformView::referenceSeconds(now), bars, maxHeight, playing);
    return WaveformView::barRow(heights, settings.waveformStyle(), color, maxHeight)
        .drawingGroup()
        .id(QStringLiteral("level-bars"));
}

}  // namespace

double CompactContentView::centerGap() const {
    // A hardware notch of 200 leaves 184 free, while one of 130 would leave 114 and is raised to
    // 120.
    if (style == IslandStyle::notch) return std::max(viewModel.hardwareNotchWidth.get() - 16, 120.0);
    return 14;
}

bool CompactContentView::needsSecondTicks(const IslandViewModel& viewModel) {
    // The tick is wanted only while the compact strip is on screen, so a host should ask again
    // when the presentation or the primary activity changes.
    if (!viewModel.presentation.get().isCompact()) return false;
    const auto primary = viewModel.primaryActivity();
    if (!primary) return false;
    switch (*primary) {
    case ActiveLiveActivity::call:
    case ActiveLiveActivity::screenRecording:
    case ActiveLiveActivity::timer: return true;
    default: return false;
    }
}

long long CompactContentView::elapsedSeconds(const QDateTime& start, const QDateTime& tick) {
    return nuvora::elapsedSeconds(start, tick);
}

QString CompactContentView::callTime(long long seconds) { return nuvora::callTime(seconds); }

QString CompactContentView::recordingTime(long long seconds) { return nuvora::recordingTime(seconds); }

QString CompactContentView::percentText(double progress) {
    // The bounds keep llround within the range of its result, which it doesn't promise for huge
    // input. They don't limit the text to 100: 0.426 reads "43%" and 1.5 reads "150%".
    const double percent = std::isfinite(progress) ? std::clamp(progress * 100, -1e12, 1e12) : 0.0;
    return QString::number(std::llround(percent)) + u'%';
}

CompactContentView::DownloadLook CompactContentView::downloadLook(
    const std::optional<LiveDownloadActivity>& download) {
    const double progress = download ? download->progress : 0.5;
    // Only the arc has the floor of 0.06; the text keeps the real figure, so a progress of 0.01
    // shows "1%" beside an arc of 6 %. A missing record gives half a ring and "50%".
    const double arc = std::max(unitOrZero(progress), 0.06);
    // The order decides when several flags are set: cancelled wins over completed, and completed
    // over paused. Only the last case, a running download, shows a percentage.
    if (download && download->isCancelled) {
        return {systemColor(SystemColor::red), QStringLiteral("Cancelled"), QStringLiteral("xmark"), arc};
    }
    if (download && download->isCompleted) {
        return {systemColor(SystemColor::green), QStringLiteral("Done"), QStringLiteral("checkmark"), arc};
    }
    if (download && download->isPaused) {
        return {systemColor(SystemColor::orange), QStringLiteral("Paused"), QStringLiteral("pause.fill"), arc};
    }
    return {systemColor(SystemColor::cyan), percentText(progress), QStringLiteral("arrow.down"), arc};
}

QString CompactContentView::artworkHelp(const MediaTrack& track) { return QStringLiteral("Open ") + track.sourceApp; }

void CompactContentView::openSource(IslandViewModel& viewModel) {
    viewModel.triggerHaptic();
    viewModel.media.openSourceApp();
}

ui::View CompactContentView::strip(ui::View left, ui::View right) const {
    // The stack adds no spacing of its own, so the spacer alone sets the free middle. Filling the
    // available width lets the spacer push the two items to the ends.
    return HStack(VAlign::center, 0,
                  {std::move(left).id(QStringLiteral("compact-leading")), Spacer(centerGap()),
                   std::move(right).id(QStringLiteral("compact-trailing"))})
        .frame({.maxWidth = infinity, .maxHeight = infinity});
}

ui::View CompactContentView::media() const {
    const MediaTrack& track = viewModel.media.track.get();
    const bool playing = track.isPlaying;
    // At 1 the cover has full opacity and size; at 0 it has opacity 0.72 and scale 0.86. Values in
    // between come from the host's spring.
    const double p = artworkPlayState.value_or(playing ? 1.0 : 0.0);
    // A spring may overshoot, and the opacity is clamped for that: a p of 1.1 would give 1.028.
    // The scale is left free and follows to 1.014, so the bounce stays visible in the size.
    const View art = AlbumArtView{track.artwork, track.accentColor, 22, 6, -0.18 * (1 - p)}
                         .body()
                         .opacity(std::clamp(0.72 + 0.28 * p, 0.0, 1.0))
                         .scaleEffect(0.86 + 0.14 * p)
                         .action(kArtworkAction);
    // Both sources carry the same id, so the bars are found under one name whether the host
    // supplies them or not.
    View bars = mediaBars ? mediaBars->body().id(QStringLiteral("level-bars"))
                          : levelBars(viewModel.settings, now, playing, track.accentColor, 6, 14);
    return strip(art, std::move(bars));
}

ui::View CompactContentView::timer() const {
    const TimerService& t = viewModel.timer;
    const Color orange = systemColor(SystemColor::orange);
    const QString symbol = t.isStopwatch.get() ? QStringLiteral("stopwatch") : QStringLiteral("timer");
    // The timer's share has no lower floor, unlike a download's, so a progress of 0 leaves the arc
    // empty.
    return strip(ring(orange, unitOrZero(t.progress()), symbol, 9),
                 Text(t.formattedRemaining(), rounded(13, FontWeight::semibold, true)).foreground(orange));
}

CompactContentView::CallLook CompactContentView::callLook(const std::optional<LiveCallActivity>& call) {
    const bool memo = call && call->isVoiceMemo;
    // A missing call counts as an unmuted phone call. The muted flag applies to voice memos as
    // well, whose bars then rest while the tint stays red.
    return {systemColor(memo ? SystemColor::red : SystemColor::green),
            memo ? QStringLiteral("waveform") : QStringLiteral("phone.fill"), !(call && call->isMicMuted)};
}

ui::View CompactContentView::call() const {
    const auto& record = viewModel.activeCall.get();
    const CallLook look = callLook(record);
    // Without a call the time stands at "00:00" instead of counting from an unset date.
    const long long seconds = record ? elapsedSeconds(record->startDate, now) : 0;
    const View left = HStack(VAlign::center, 5,
                             {Symbol(look.symbol, 11, FontWeight::bold).foreground(look.tint),
                              Text(callTime(seconds), rounded(12, FontWeight::semibold, true)).foreground(look.tint)});
    // barsPlaying reaches only the formula's bars. A waveform view from the host has its own
    // playing flag, which the host has to keep in step with the microphone.
    View bars = callBars ? callBars->body().id(QStringLiteral("level-bars"))
                         : levelBars(viewModel.settings, now, look.barsPlaying, look.tint, 5, 12);
    return strip(left, std::move(bars));
}

ui::View CompactContentView::screenRecording() const {
    const auto& start = viewModel.privacy.screenRecordingStartDate.get();
    // The start date is optional, and the text stays at "0:00" until there is one.
    const long long seconds = start ? elapsedSeconds(*start, now) : 0;
    const View mark = ZStack({Circle().stroke(kRecordingRed, 1.8).frame(15, 15), Circle().fill(kRecordingRed).frame(9, 9)})
                          .id(QStringLiteral("record-mark"));
    return strip(mark, Text(recordingTime(seconds), rounded(12.5, FontWeight::semibold, true)).foreground(kRecordingRed));
}

ui::View CompactContentView::download() const {
    const DownloadLook look = downloadLook(viewModel.download.activeDownload.get());
    // A value from the host replaces the arc's resting share and is clamped because a spring can
    // swing past its target. Colour, symbol and text come straight from the record, so they change
    // at once while the arc is still moving.
    return strip(ring(look.tint, std::clamp(downloadArc.value_or(look.arc), 0.0, 1.0), look.symbol, 8.5),
                 Text(look.text, rounded(12, FontWeight::semibold, true)).foreground(look.tint));
}

ui::View CompactContentView::sports() const {
    const auto& record = viewModel.activeSports.get();
    const QString team = record ? record->homeTeam : QStringLiteral("RMA");
    const QString score = QStringLiteral("%1 - %2").arg(record ? record->homeScore : 2).arg(record ? record->awayScore : 1);
    return strip(Text(team, rounded(11.5, FontWeight::bold)).foreground(Color::white()),
                 Text(score, rounded(12.5, FontWeight::bold, true)).foreground(systemColor(SystemColor::cyan)));
}

ui::View CompactContentView::flight() const {
    const auto& record = viewModel.activeFlight.get();
    return strip(Symbol(QStringLiteral("airplane"), 12, FontWeight::bold).foreground(systemColor(SystemColor::indigo)),
                 Text(record ? record->flightCode : QStringLiteral("VN 214"), rounded(12, FontWeight::semibold))
                     .foreground(Color::white()));
}

ui::View CompactContentView::body() const {
    // The activity is optional; with none, control passes the switch and reaches the idle content
    // below.
    const auto activity = viewModel.primaryActivity();
    if (activity) {
        switch (*activity) {
        case ActiveLiveActivity::media: return media();
        case ActiveLiveActivity::timer: return timer();
        case ActiveLiveActivity::call: return call();
        case ActiveLiveActivity::screenRecording: return screenRecording();
        case ActiveLiveActivity::download: return download();
        case ActiveLiveActivity::sports: return sports();
        case ActiveLiveActivity::flight: return flight();
        // These are named instead of being caught by a default, so a compiler that checks enum
        // switches can report an activity added later. They leave the switch and share the idle
        // content.
        case ActiveLiveActivity::clipboard:
        case ActiveLiveActivity::dropShelf:
        case ActiveLiveActivity::appSwitcher:
        case ActiveLiveActivity::glance: break;
        }
    }
    return IdleIslandContent{viewModel, style}.body();
}

}  // namespace nuvora
