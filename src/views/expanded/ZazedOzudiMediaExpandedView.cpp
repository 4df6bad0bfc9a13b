#include "views/expanded/ZazedOzudiMediaExpandedView.h"

#include <algorithm>
#include <cmath>

#include "core/IslandViewModel.h"
#include "media/MediaMonitor.h"
#include "model/AppSettings.h"
#include "views/common/AlbumArtView.h"
#include "views/common/InteractiveProgressBar.h"
#include "views/common/SymbolReplacement.h"
#include "views/common/WaveformView.h"

namespace nuvora {

namespace {

using namespace ui;

constexpr int kBars = 6;
constexpr double kBarsHeight = 20;

const FontSpec kTimeFont{10.5, FontWeight::medium, FontDesign::rounded, true};

double finiteOrZero(double v) { return std::isfinite(v) ? v : 0.0; }

// The simulated level bars at the build's date, for a panel without live bars.
View simulatedBars(const AppSettings& settings, const QDateTime& now, bool playing, const Color& color) {
    const std::vector<double> heights =
        WaveformView::simulatedHeights(WaveformView::referenceSeconds(now), kBars, kBarsHeight, playing);
    return WaveformView::barRow(heights, settings.waveformStyle(), color, kBarsHeight);
}

// What the track's play state does to the artwork: darker, fainter and
// smaller while paused (play 1 playing, 0 paused, in between while it springs).
struct ArtworkLook {
    double brightness, opacity, scale;
};

ArtworkLook artworkLook(double play) {
    const double p = std::clamp(play, 0.0, 1.2);
    return {-0.18 * (1 - std::min(p, 1.0)), std::clamp(0.72 + 0.28 * p, 0.0, 1.0), 0.82 + 0.18 * p};
}

// The tile faded as its own drawings would be, then kept as an image while it
// draws the same (its gradient under a rounded clip costs every frame else).
View artwork(const MediaTrack& track, double brightness, double opacity) {
    return AlbumArtView{track.artwork, track.accentColor, 52, 12, brightness}.body().opacity(opacity).drawingGroup();
}

View textBlock(const MediaTrack& track) {
    return VStack(HAlign::leading, 2.5,
                  {Text(track.title, FontSpec{14.5, FontWeight::semibold}).foreground(Color::white()).lineLimit(1),
                   Text(track.artist, FontSpec{12.5}).foreground(Color::white(0.6)).lineLimit(1)});
}

}  // namespace

QString ZazedOzudiMediaExpandedView::trackKey(const MediaTrack& track) { return track.title + u'|' + track.artist; }

QString ZazedOzudiMediaExpandedView::formatTime(double seconds) {
    const long long n = std::max(wholeSeconds(seconds), 0LL);
    return QStringLiteral("%1:%2").arg(n / 60).arg(n % 60, 2, 10, QChar(u'0'));
}

double ZazedOzudiMediaExpandedView::progress(const MediaTrack& track) {
    const double duration = finiteOrZero(track.duration);
    if (!(duration > 0)) return 0;
    return std::clamp(finiteOrZero(track.position) / duration, 0.0, 1.0);
}

double ZazedOzudiMediaExpandedView::remaining(const MediaTrack& track) {
    return std::max(0.0, finiteOrZero(track.duration) - finiteOrZero(track.position));
}

QString ZazedOzudiMediaExpandedView::artworkHelp(const MediaTrack& track) {
    return QStringLiteral("Open ") + (track.sourceApp.isEmpty() ? QStringLiteral("Music") : track.sourceApp);
}

QString ZazedOzudiMediaExpandedView::playPauseSymbol(bool playing) {
    return playing ? QStringLiteral("pause.fill") : QStringLiteral("play.fill");
}

const QString& ZazedOzudiMediaExpandedView::seekAction() { return InteractiveProgressBar::kSeekAction; }

ui::View ZazedOzudiMediaExpandedView::body() const {
    const MediaTrack& track = viewModel.media.track.get();
    const expanded::MediaMotionValues& m = frame.media;
    const double play = m.playState.value_or(track.isPlaying ? 1.0 : 0.0);
    const double dir = m.slideDirection < 0 ? -1.0 : 1.0;
    const double t = std::clamp(m.trackChange, 0.0, 1.0);
    const bool changing = m.outgoingTrack.has_value() && t < 1;

    // The artwork and the texts of the new track come in from the side of the
    // last skip while the old ones leave the other way. The play state's
    // dimming and the bounce hold for both artworks: they are the button's,
    // whichever track it shows.
    const ArtworkLook look = artworkLook(play);
    std::vector<View> art;
    std::vector<View> texts;
    if (changing) {
        const MediaTrack& old = *m.outgoingTrack;
        art.push_back(artwork(old, look.brightness, look.opacity * (1 - t))
                          .scaleEffect(1 - 0.22 * t)
                          .offset(-14 * dir * t, 0)
                          .id(QStringLiteral("artwork-leaving")));
        texts.push_back(textBlock(old).opacity(1 - t).offset(-18 * dir * t, 0).id(QStringLiteral("texts-leaving")));
    }
    const double in = changing ? t : 1;
    art.push_back(artwork(track, look.brightness, look.opacity * in)
                      .scaleEffect(0.78 + 0.22 * in)
                      .offset(14 * dir * (1 - in), 0)
                      .id(QStringLiteral("artwork-") + trackKey(track)));
    texts.push_back(textBlock(track).opacity(in).offset(18 * dir * (1 - in), 0).id(QStringLiteral("texts-") + trackKey(track)));
    View artButton = ZStack(std::move(art))
                         .frame(52, 52)
                         .scaleEffect(m.bounceScale * look.scale)
                         .action(kArtworkAction);

    View bars = frame.mediaBars ? frame.mediaBars->body()
                                : simulatedBars(viewModel.settings, frame.now, track.isPlaying, track.accentColor);
    const View trackRow = HStack(VAlign::center, 12,
                                 {std::move(artButton),
                                  ZStack(Alignment{HAlign::leading, VAlign::center}, std::move(texts)).layoutPriority(-1),
                                  Spacer(8), std::move(bars).id(QStringLiteral("level-bars"))});

    // The host follows drags on the bar and hands the fraction to the monitor.
    const InteractiveProgressBar bar{progress(track), Color::white(0.92), 5};
    const View barView = bar.body(std::clamp(m.barFraction.value_or(bar.shownFraction()), 0.0, 1.0),
                                  m.barThickness.value_or(bar.thickness()))
                             .action(seekAction());
    const View progressRow =
        HStack(VAlign::center, 8,
               {Text(formatTime(track.position), kTimeFont)
                    .foreground(Color::white(0.48))
                    .frame({.width = 32, .alignment = Alignment{HAlign::leading, VAlign::center}})
                    .id(QStringLiteral("elapsed")),
                barView.id(QStringLiteral("seek-bar")),
                Text(QStringLiteral("-") + formatTime(remaining(track)), kTimeFont)
                    .foreground(Color::white(0.48))
                    .frame({.width = 36, .alignment = Alignment{HAlign::trailing, VAlign::center}})
                    .id(QStringLiteral("remaining"))});

    const View transport = HStack(
        VAlign::center, 30,
        {Symbol(QStringLiteral("backward.fill"), 19, FontWeight::semibold).foreground(Color::white()).action(kPreviousAction),
         SymbolReplacement::body(playPauseSymbol(track.isPlaying), m.replacedPlaySymbol, m.playSymbolReplace,
                                 [](const QString& name) {
                                     return Symbol(name, 24, FontWeight::bold).foreground(Color::white());
                                 })
             .frame(34, 28)
             .action(kPlayPauseAction),
         Symbol(QStringLiteral("forward.fill"), 19, FontWeight::semibold).foreground(Color::white()).action(kNextAction)});
    const View output = HStack({Spacer(), Symbol(QStringLiteral("airplayaudio"), 15, FontWeight::medium)
                                              .foreground(Color::white(0.65))
                                              .action(kOutputAction)});
    // The controls change only with the play state: kept as an image between.
    return VStack(HAlign::center, 12, {trackRow, progressRow, ZStack({transport, output}).drawingGroup()});
}

}  // namespace nuvora
