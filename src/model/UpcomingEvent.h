#pragma once

#include <QDateTime>
#include <QString>
#include <QUrl>

#include <optional>

#include "ui/Color.h"

namespace nuvora {

// A calendar event about to happen, as the calendar service publishes it.
struct UpcomingEvent {
    QString id;
    QString title;
    QDateTime startDate;
    QDateTime endDate;
    QString calendarName;
    QString colorHex;
    std::optional<QUrl> meetingURL;
    bool isDemo = false;

    // The calendar's colour, or the system blue when its text does not read.
    Color accentColor() const { return Color::fromHex(colorHex).value_or(systemColor(SystemColor::blue)); }

    // "09:30 – 10:15", local 24-hour times.
    QString timeRangeString() const;
    // "In 5 min", "In 1h 5m", "Now • 25m left", from the whole seconds between
    // now and the start.
    QString relativeTimeString(const QDateTime& now) const;

    friend bool operator==(const UpcomingEvent&, const UpcomingEvent&) = default;
};

}  // namespace nuvora
