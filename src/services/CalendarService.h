#pragma once

#include <functional>

#include "model/UpcomingEvent.h"

namespace nuvora {

// The calendar events of the coming day and the reminder of the earliest one.
// The event reading and its 60 s refresh arrive with the calendar backend;
// until then no event is announced.
class CalendarService final {
public:
    CalendarService() = default;
    CalendarService(const CalendarService&) = delete;
    CalendarService& operator=(const CalendarService&) = delete;

    static CalendarService& shared();

    // The earliest event, once per event id, when it starts between 60 s ago
    // and 300 s ahead.
    std::function<void(const UpcomingEvent& event)> onUpcomingEventAlert;

    // Opens the event's meeting link; arrives with the calendar backend.
    void openMeeting(const UpcomingEvent& event);
};

}  // namespace nuvora
