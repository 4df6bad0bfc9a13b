#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

#include "model/SettingsEnums.h"
#include "model/LiveCallActivity.h"
#include "model/LiveDownloadActivity.h"
#include "ui/Color.h"
#include "ui/Spring.h"
#include "ui/View.h"

namespace nuvora {

class IslandViewModel;
class WaveformView;
struct MediaTrack;

// The compact strip of the primary live activity: one small item at each end
// and a free middle (where the notch sits in notch style). Activities without
// a compact form, and none at all, show the idle content. Stateless: now is
// the date the running times (call, recording) are computed from, given by
// the host at each redraw.
struct CompactContentView {
    const IslandViewModel& viewModel;
    IslandStyle style;
    QDateTime now;
    // Owned by the host, which shows it only while the media strip is on
    // screen; without it the bars follow the simulated formula at now.
    const WaveformView* mediaBars = nullptr;
    // The same for the call strip.
    const WaveformView* callBars = nullptr;
    // The host's springs mid-flight: 1 playing, 0 paused; the download arc's
    // share. Unset means the value for the current state.
    std::optional<double> artworkPlayState = std::nullopt;
    std::optional<double> downloadArc = std::nullopt;

    ui::View body() const;

    // The least width kept free between the two items.
    double centerGap() const;

    // Whether the strip shows a time that runs by itself, so its host must
    // redraw it every second while it is compact.
    static bool needsSecondTicks(const IslandViewModel& viewModel);

    // Whole seconds from start to tick, cut toward zero; 0 when negative.
    static long long elapsedSeconds(const QDateTime& start, const QDateTime& tick);
    static QString callTime(long long seconds);       // "65:09"
    static QString recordingTime(long long seconds);  // "0:09"

    // The call strip: red for a voice memo, else green; its bars rest while
    // the microphone is muted. Without a call: green, bars playing.
    struct CallLook {
        Color tint;
        QString symbol;
        bool barsPlaying = true;
    };
    static CallLook callLook(const std::optional<LiveCallActivity>& call);

    struct DownloadLook {
        Color tint;
        QString text;
        QString symbol;
        double arc = 0;  // share of the ring drawn, never below 6 %

        friend bool operator==(const DownloadLook&, const DownloadLook&) = default;
    };
    static DownloadLook downloadLook(const std::optional<LiveDownloadActivity>& download);
    // Nearest whole percent, halves away from zero; non-finite counts as 0.
    static QString percentText(double progress);

    // The artwork's tooltip and tap.
    static QString artworkHelp(const MediaTrack& track);
    static void openSource(IslandViewModel& viewModel);

    // Springs of the artwork's play-state dimming and of the download arc.
    static constexpr Spring kArtworkSpring{0.38, 0.75, 0};
    static constexpr Spring kDownloadArcSpring{0.3, 0.78, 0};
    static inline const QString kArtworkAction = QStringLiteral("compact.openSource");

private:
    ui::View strip(ui::View left, ui::View right) const;
    ui::View media() const;
    ui::View timer() const;
    ui::View call() const;
    ui::View screenRecording() const;
    ui::View download() const;
    ui::View sports() const;
    ui::View flight() const;
};

}  // namespace nuvora
