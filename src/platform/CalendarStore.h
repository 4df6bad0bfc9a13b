#pragma once

#include <QColor>
#include <QDateTime>
#include <QString>
#include <QUrl>

#include <optional>
#include <vector>

namespace nuvora {

// One event as the user's calendar store holds it.
struct CalendarStoreEvent {
    QString identifier;  // empty when the store gives none; shared by the occurrences of a recurring event
    QString title;       // empty when it has none
    QDateTime startDate;
    QDateTime endDate;
    bool isAllDay = false;
    QString calendarTitle;
    std::optional<QColor> calendarColor;
    std::optional<QUrl> url;  // the event's own address
    std::optional<QString> location;
    std::optional<QString> notes;

    friend bool operator==(const CalendarStoreEvent&, const CalendarStoreEvent&) = default;
};

// The user's calendars. It never asks the user for access itself.
class CalendarStore {
public:
    virtual ~CalendarStore() = default;
    // Whether the program may read the user's events at all.
    virtual bool hasFullAccess() = 0;
    // The events of every calendar that overlap [start, end), occurrences of
    // recurring events one by one, in the store's order. Blocking; safe to call
    // from a background thread.
    virtual std::vector<CalendarStoreEvent> events(const QDateTime& start, const QDateTime& end) = 0;
};

}  // namespace nuvora
