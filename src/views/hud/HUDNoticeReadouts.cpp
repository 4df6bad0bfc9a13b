// The one-row readouts: now-playing peek, calendar reminder, notice, update offer.

#include "model/AppSettings.h"
#include "views/hud/HUDReadouts.h"
#include "views/common/AlbumArtView.h"
#include "views/common/WaveformView.h"

namespace nuvora::hud {

using namespace ui;

namespace {

const Color kWhite = Color::white();

constexpr int kPeekBarCount = 5;
constexpr double kPeekBarHeight = 16;

// The stack takes layout priority 1 so that a row short of space favours the text over its
// neighbours, and each text is held to one line so the row keeps its height.
View titleAndSubtitle(const QString& title, const QString& subtitle, double subtitleOpacity) {
    return VStack(HAlign::leading, 2,
                  {Text(title, FontSpec{13, FontWeight::semibold}).foreground(kWhite).lineLimit(1),
                   Text(subtitle, FontSpec{11}).foreground(Color::white(subtitleOpacity)).lineLimit(1)})
        .layoutPriority(1);
}

// A tinted disc with the symbol on it.
View badge(const QString& symbol, const Color& color, double diameter) {
    // The fill scales the tint's own opacity instead of replacing it: an opaque colour gives a
    // disc at 0.22, one at 0.5 gives 0.11, so a faint tint keeps a fainter disc.
    return ZStack({Circle().fill(color.withOpacity(color.opacity * 0.22)),
                   Symbol(symbol, 15, FontWeight::semibold).foreground(color)})
        .frame(diameter, diameter);
}

// The order of the modifiers matters: the padding comes before the background, so the capsule
// covers the padded label and not just the glyphs, and the action goes on last, over the finished
// button.
View capsuleButton(const QString& label, const FontSpec& font, const Color& text, const Color& fill, double horizontal,
                   const QString& action) {
    return Text(label, font)
        .foreground(text)
        .lineLimit(1)
        .padding(EdgeInsets{5, horizontal, 5, horizontal})
        .background(Capsule(CornerStyle::continuous).fill(fill))
        .fixedSize()
        .action(action);
}

// The host's live bars when it has them, else the simulated row at rest.
View peekBars(const Frame& frame, const Color& accent) {
    // Both the host's bars and the settings may be absent from the frame; without settings the
    // resting row falls back to the coloured style.
    if (frame.peekBars) return frame.peekBars->body();
    const WaveformStyle style = frame.settings ? frame.settings->waveformStyle() : WaveformStyle::colored;
    return WaveformView::barRow(WaveformView::simulatedHeights(0, kPeekBarCount, kPeekBarHeight, true), style, accent,
                                kPeekBarHeight);
}

QString calendarSubtitle(const UpcomingEvent& event, const QDateTime& now) {
    // Without a time to count from, only the range can be said.
    if (!now.isValid()) return event.timeRangeString();
    // Both values go into one arg call, which fills the places in a single pass, so a "%1" inside
    // either text is not replaced again.
    return localized("%1 • %2").arg(event.relativeTimeString(now), event.timeRangeString());
}

}  // namespace

View nowPlayingPeekHUD(const Frame& frame, const HUDAlert::NowPlayingPeek& peek) {
    return singleRow(frame, 11, 8, true,
                     {AlbumArtView{peek.artwork, peek.accent, 36, 9}.body(),
                      titleAndSubtitle(peek.title, peek.artist, 0.62), Spacer(6), peekBars(frame, peek.accent)});
}

View calendarHUD(const Frame& frame, const UpcomingEvent& event) {
    const Color accent = event.accentColor();
    // Stays a default View when the event has no meeting URL; it is still passed to the row as the
    // last child.
    View join;
    if (event.meetingURL) {
        // The URL only decides whether the button appears. The button carries just kJoinAction, so
        // the handler of that action has to find the event itself.
        join = capsuleButton(localized("Join"), FontSpec{11, FontWeight::bold}, kWhite, accent, 11, kJoinAction);
    }
    return singleRow(frame, 12, 8, true,
                     {badge(QStringLiteral("calendar"), accent, 34),
                      titleAndSubtitle(event.title, calendarSubtitle(event, frame.now), 0.6), Spacer(), join});
}

View notificationHUD(const Frame& frame, const QString& title, const QString& subtitle, const QString& icon,
                     const Color& color) {
    return singleRow(frame, 12, 8, true, {badge(icon, color, 34), titleAndSubtitle(title, subtitle, 0.62), Spacer()});
}

View updateAvailableHUD(const Frame& frame, const QString& version, const QString& subtitle) {
    // A frame without settings counts as Vietnamese, the same as an explicit choice of it.
    const bool vietnamese = (frame.settings ? frame.settings->language() : AppLanguage::vi) == AppLanguage::vi;
    const Color cyan = systemColor(SystemColor::cyan);
    // The language is chosen here, by picking the text handed to localized; the version then fills
    // the place, so "2.1" reads "Update v2.1" in English.
    const QString title = localized(vietnamese ? "Có bản mới v%1" : "Update v%1").arg(version);
    const QString label = localized(vietnamese ? "Cập nhật" : "Update");
    // Builds its own text stack because its sizes and spacing are smaller than those of
    // titleAndSubtitle; the layout priority has to be repeated here for the same effect.
    return singleRow(
        frame, 10, 14, false,
        {badge(QStringLiteral("arrow.down.circle.fill"), cyan, 28),
         VStack(HAlign::leading, 1.5,
                {Text(title, FontSpec{12.5, FontWeight::semibold}).foreground(kWhite).lineLimit(1),
                 Text(subtitle, FontSpec{10.5}).foreground(Color::white(0.68)).lineLimit(1)})
             .layoutPriority(1),
         Spacer(4), capsuleButton(label, FontSpec{11, FontWeight::semibold}, Color::black(), cyan, 10, kUpdateAction)});
}

}  // namespace nuvora::hud
