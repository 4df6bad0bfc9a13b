#pragma once

#include <QDateTime>
#include <QUrl>

#include <vector>

#include "model/HUDAlert.h"

namespace nuvora::testing {

// One alert of every kind, in the order of the kinds, with payloads that show
// each readout's fuller form (a meeting link, an artwork-less peek, ...).
// The calendar event starts five minutes after start.
inline std::vector<HUDAlert> sampleHUDAlerts(const QDateTime& start) {
    UpcomingEvent event;
    event.id = QStringLiteral("e1");
    event.title = QStringLiteral("Design review");
    event.startDate = start.addSecs(300);
    event.endDate = start.addSecs(2100);
    event.calendarName = QStringLiteral("Work");
    event.colorHex = QStringLiteral("#FF9500");
    event.meetingURL = QUrl(QStringLiteral("https://meet.example.org/abc"));
    return {
        HUDAlert::volume(0.625f, false),
        HUDAlert::brightness(0.5f),
        HUDAlert::silent(true),
        HUDAlert::charging(42, true),
        HUDAlert::lowBattery(10),
        HUDAlert::airpods(QStringLiteral("AirPods Pro"), 80),
        HUDAlert::faceID(true),
        HUDAlert::screenLock(true),
        HUDAlert::airDrop(QStringLiteral("IMG_4092.HEIC"), 0.65),
        HUDAlert::focus(QStringLiteral("Work"), true),
        HUDAlert::wifi(true, QStringLiteral("Home")),
        HUDAlert::bluetooth(true),
        HUDAlert::screenSharing(true, QStringLiteral("Screen Recording")),
        HUDAlert::nowPlayingPeek(QStringLiteral("Midnight City"), QStringLiteral("M83"), std::nullopt,
                                 systemColor(SystemColor::pink)),
        HUDAlert::calendarAlert(event),
        HUDAlert::notification(QStringLiteral("Copied"), QStringLiteral("Saved to clipboard history"),
                               QStringLiteral("doc.on.clipboard.fill"), systemColor(SystemColor::mint)),
        HUDAlert::updateAvailable(QStringLiteral("2.1.0"), QStringLiteral("Faster island, new HUD styles")),
    };
}

}  // namespace nuvora::testing
