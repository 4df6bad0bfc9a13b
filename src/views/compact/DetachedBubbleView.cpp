/*
 * Draws one live activity as a small black disc with a ring, a cover or a symbol on it. The
 * measurements come first, from the island style and the user's scale, and both the disc and its
 * content are sized from them. The bubble's id and its action are the same string built from the
 * activity, and the reverse lookup turns that string back into the activity when an action comes
 * in.
 */
#include "views/compact/DetachedBubbleView.h"

#include <algorithm>

#include "model/AppSettings.h"
#include "core/IslandViewModel.h"
#include "media/MediaMonitor.h"
#include "services/DownloadMonitor.h"
#include "services/TimerService.h"
#include "views/common/AlbumArtView.h"

namespace nuvora {

namespace {

const QString kBubblePrefix = QStringLiteral("bubble-");

// A faint track and a progress arc from 12 o'clock, clockwise.
ui::View progressRing(const Color& colour, double progress, double width, double inset) {
    using namespace ui;
    // The inset moves the whole ring inward from the disc's edge, and track and arc share this one
    // shape so that they lie exactly on each other.
    const Shape ring = Circle().inset(inset);
    return ZStack({ring.stroke(colour.withOpacity(0.26), width),
                   ring.trim(0, std::clamp(progress, 0.0, 1.0))
                       .rotation(-90)
                       .stroke(colour, StrokeStyle{.lineWidth = width, .cap = LineCap::round})
                       .id(QStringLiteral("progress-arc"))});
}

}  // namespace

DetachedBubbleView::Metrics DetachedBubbleView::metrics(IslandStyle style, double scale) {
    // Only the first and last numbers, the diameter and the artwork size, are scaled here: at 1.2
    // they become 31.2 and 19.2. The icon base stays unscaled because content multiplies it by
    // scale, and doing both would enlarge it twice.
    if (style == IslandStyle::notch) return {26 * scale, 6, 2, 2, 3.5, 9.5, 16 * scale};
    return {34 * scale, 10, 4, 2.5, 5, 12, 21 * scale};
}

QString DetachedBubbleView::actionFor(ActiveLiveActivity activity) { return kBubblePrefix + caseName(activity); }

std::optional<ActiveLiveActivity> DetachedBubbleView::activityForAction(const QString& action) {
    // Each candidate is compared as a whole built string, so this stays the exact inverse of
    // actionFor without any parsing. An action from elsewhere matches none and gives nothing.
    for (ActiveLiveActivity activity : kAllActivities) {
        if (action == actionFor(activity)) return activity;
    }
    return std::nullopt;
}

ui::View DetachedBubbleView::content(const Metrics& m, double scale) const {
    using namespace ui;
    switch (activity) {
    case ActiveLiveActivity::timer: {
        const Color orange = systemColor(SystemColor::orange);
        return ZStack({progressRing(orange, viewModel.timer.progress(), m.ringWidth, m.ringInset),
                       Symbol(QStringLiteral("timer"), m.iconBase * scale, FontWeight::semibold).foreground(orange)});
    }
    case ActiveLiveActivity::download: {
        const auto& record = viewModel.download.activeDownload.get();
        SystemColor colour = SystemColor::cyan;
        QString symbol = QStringLiteral("arrow.down");
        double progress = 0.5;  // no record yet: a half ring
        if (record) {
            progress = record->progress;
            // Cancelled is tested first and paused last, the same order as in the compact strip,
            // so that both show one state for one download.
            if (record->isCancelled) {
                colour = SystemColor::red;
                symbol = QStringLiteral("xmark");
            } else if (record->isCompleted) {
                colour = SystemColor::green;
                symbol = QStringLiteral("checkmark");
            } else if (record->isPaused) {
                colour = SystemColor::orange;
                symbol = QStringLiteral("pause.fill");
            }
        }
        const Color c = systemColor(colour);
        // A download that has barely begun still shows a visible sliver.
        return ZStack({progressRing(c, std::max(progress, 0.06), m.ringWidth, m.ringInset),
                       Symbol(symbol, (m.iconBase - 0.5) * scale, FontWeight::bold).foreground(c)});
    }
    case ActiveLiveActivity::media: {
        const MediaTrack& track = viewModel.media.track.get();
        return AlbumArtView{track.artwork, track.accentColor, m.artwork, m.artwork * 0.5}.body();  // a round cover
    }
    default:
        // Activities without a drawing of their own get their general icon and accent colour, half
        // a point larger than the timer's symbol before scaling.
        return Symbol(iconName(activity), (m.iconBase + 0.5) * scale, FontWeight::semibold)
            .foreground(accentColor(activity));
    }
}

ui::View DetachedBubbleView::body() const {
    using namespace ui;
    const double scale = viewModel.settings.sizeScale();
    const Metrics m = metrics(style, scale);
    View disc = Circle()
                    .fill(Color::black())
                    .shadow(Color::black(0.36), m.shadowRadius, 0, m.shadowY)
                    .overlay(Circle().stroke(Color::white(0.14), 0.5));
    const QString target = actionFor(activity);
    // The content comes after the disc in the stack and so lies on top of it. The frame fixes the
    // bubble at the diameter whatever the content measures.
    return ZStack({disc, content(m, scale)}).frame(m.diameter, m.diameter).id(target).action(target);
}

}  // namespace nuvora
