/*
 * Draws the call panel from the view model's call record and offers the lookup that finds which
 * running application belongs to a call. When there is no record, body draws a placeholder call
 * through the same path. The buttons change nothing themselves: they carry action strings, and
 * their look follows the record at the next build.
 */
#include "views/expanded/ZazedOzudiCallExpandedView.h"

#include "core/IslandViewModel.h"
#include "views/common/RunningTime.h"

namespace nuvora {

namespace {

using namespace ui;

// The frame is set before the background, so the circle fills the full 36 by 36 and not just the
// symbol's own size.
View roundButton(const QString& symbol, FontWeight weight, const Color& tint, const Color& fill, const QString& action) {
    return Symbol(symbol, 14, weight).foreground(tint).frame(36, 36).background(Circle().fill(fill)).action(action);
}

}  // namespace

// The placeholder starts at the given time, so its running time stays at zero however often the
// panel is rebuilt. Its values are given by position and must follow the order in
// LiveCallActivity.
LiveCallActivity ZazedOzudiCallExpandedView::shownCall(const std::optional<LiveCallActivity>& call,
                                                       const QDateTime& now) {
    if (call) return *call;
    return LiveCallActivity{QStringLiteral("Active Call"), QStringLiteral("FaceTime"), now, false, true, false};
}

QString ZazedOzudiCallExpandedView::subtitle(const LiveCallActivity& call, const QDateTime& now) {
    return call.appName + QStringLiteral(" \u2022 ") + callTime(elapsedSeconds(call.startDate, now));
}

// Built once at first use. Names are compared whole and with case, and the order of this list
// gives no browser preference.
const QStringList& ZazedOzudiCallExpandedView::webCallBrowsers() {
    static const QStringList browsers{QStringLiteral("Safari"), QStringLiteral("Google Chrome"),
                                      QStringLiteral("Brave Browser"), QStringLiteral("Arc"),
                                      QStringLiteral("Microsoft Edge")};
    return browsers;
}

// Tries the call's own application first, then a browser for web calls. "Chat Web" is searched for
// as "Chat"; if no running name contains that, the first running browser is taken. Plain "Chat"
// without a match gives nothing.
std::optional<RunningApplication> ZazedOzudiCallExpandedView::applicationToActivate(
    const QString& appName, const std::vector<RunningApplication>& running) {
    if (appName.isEmpty()) return std::nullopt;
    QString target = appName;
    target.remove(QStringLiteral(" Web"));
    // Every name contains the empty text; an empty target matches nothing.
    if (!target.isEmpty()) {
        // The first match in running order wins, and a part of the name is enough: "chat" also
        // finds "My Chat".
        for (const RunningApplication& app : running) {
            if (app.name.contains(target, Qt::CaseInsensitive)) return app;
        }
    }
    // Tests appName, since target has already lost the ending. A name of just " Web" skips the
    // first search and still reaches this one.
    if (appName.endsWith(QStringLiteral(" Web"))) {
        for (const RunningApplication& app : running) {
            if (webCallBrowsers().contains(app.name)) return app;
        }
    }
    return std::nullopt;
}

ui::View ZazedOzudiCallExpandedView::body() const {
    const auto& record = viewModel.activeCall.get();
    const LiveCallActivity call = shownCall(record, frame.now);
    const Color tint = systemColor(call.isVoiceMemo ? SystemColor::red : SystemColor::green);
    const View avatar = ZStack({Circle().fill(tint.withOpacity(0.22)).frame(46, 46),
                                Symbol(call.isVoiceMemo ? QStringLiteral("waveform") : QStringLiteral("person.fill"), 19,
                                       FontWeight::semibold)
                                    .foreground(tint)})
                            .drawingGroup()  // kept as an image while it draws the same
                            .id(QStringLiteral("call-avatar"));
    const View texts =
        VStack(HAlign::leading, 2,
               {Text(call.callerName, FontSpec{14.5, FontWeight::semibold}).foreground(Color::white()).lineLimit(1),
                Text(subtitle(call, frame.now), FontSpec{11.5, FontWeight::medium, FontDesign::rounded, true})
                    .foreground(tint)
                    .id(QStringLiteral("call-subtitle"))});
    const Color lit = Color::white();
    const Color unlit = Color::white(0.16);
    // Both looks of a toggle carry the same action, so the handler has to take the current state
    // from elsewhere. The lit look means muted for the microphone but on for the speaker.
    const View buttons = HStack(
        VAlign::center, 8,
        {call.isMicMuted ? roundButton(QStringLiteral("mic.slash.fill"), FontWeight::semibold, Color::black(), lit,
                                       kMicrophoneAction)
                         : roundButton(QStringLiteral("mic.fill"), FontWeight::semibold, Color::white(), unlit,
                                       kMicrophoneAction),
         call.isSpeakerOn ? roundButton(QStringLiteral("speaker.wave.2.fill"), FontWeight::semibold, Color::black(), lit,
                                        kSpeakerAction)
                          : roundButton(QStringLiteral("speaker.slash.fill"), FontWeight::semibold, Color::white(),
                                        unlit, kSpeakerAction),
         roundButton(QStringLiteral("phone.down.fill"), FontWeight::bold, Color::white(), systemColor(SystemColor::red),
                     kEndAction)});
    // The lower priority makes the texts give way first, so a long caller name is cut before the
    // buttons shrink. The texts stay ungrouped because the running time keeps changing.
    return HStack(VAlign::center, 12, {avatar, texts.layoutPriority(-1), Spacer(), buttons.drawingGroup()})
        .padding(Edge::horizontal, 4);
}

}  // namespace nuvora
