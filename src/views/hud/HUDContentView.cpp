#include "views/hud/HUDContentView.h"

namespace nuvora {

QString HUDContentView::symbolName(const HUDAlert& alert) {
    switch (alert.kind()) {
    case HUDAlert::Kind::volume:
        return alert.as<HUDAlert::Volume>()->muted ? QStringLiteral("speaker.slash.fill")
                                                   : QStringLiteral("speaker.wave.2.fill");
    case HUDAlert::Kind::brightness: return QStringLiteral("sun.max.fill");
    case HUDAlert::Kind::silent: return QStringLiteral("bell.slash.fill");
    case HUDAlert::Kind::charging: return QStringLiteral("bolt.fill");
    case HUDAlert::Kind::lowBattery: return QStringLiteral("battery.25");
    case HUDAlert::Kind::airpods: return QStringLiteral("airpodspro");
    case HUDAlert::Kind::faceID: return QStringLiteral("faceid");
    case HUDAlert::Kind::screenLock: return QStringLiteral("lock.fill");
    case HUDAlert::Kind::airDrop: return QStringLiteral("airplayaudio");
    case HUDAlert::Kind::focus: return QStringLiteral("moon.fill");
    case HUDAlert::Kind::wifi: return QStringLiteral("wifi");
    case HUDAlert::Kind::bluetooth: return QStringLiteral("wave.3.right.circle.fill");
    case HUDAlert::Kind::screenSharing: return QStringLiteral("record.circle.fill");
    case HUDAlert::Kind::nowPlayingPeek: return QStringLiteral("music.note");
    case HUDAlert::Kind::calendarAlert: return QStringLiteral("calendar");
    case HUDAlert::Kind::notification: return alert.as<HUDAlert::Notification>()->icon;
    case HUDAlert::Kind::updateAvailable: return QStringLiteral("arrow.down.circle.fill");
    }
    return QStringLiteral("questionmark");
}

ui::View HUDContentView::body() const {
    using namespace ui;
    return HStack(VAlign::center, 8,
                  {Symbol(symbolName(alert), 15, FontWeight::semibold).foreground(Color::white()),
                   Text(caseName(alert.kind()), FontSpec{13, FontWeight::semibold}).foreground(Color::white(0.9)),
                   Spacer(0)})
        .frame({.maxWidth = infinity, .maxHeight = infinity});
}

}  // namespace nuvora
