#pragma once

#include <QDateTime>
#include <QUrl>

#include <functional>
#include <optional>
#include <set>
#include <vector>

#include "base/Lifetime.h"
#include "base/Published.h"
#include "base/Task.h"
#include "model/UpcomingEvent.h"

namespace nuvora {

class CalendarStore;
class Clock;
class Executor;
class Scheduler;
struct CalendarStoreEvent;

// The user's calendar events of the coming 24 hours (at most five, read at
// start and every minute) and the reminder of the earliest one when it is
// about to begin. Without access to the calendars it shows two demonstration
// events instead; it never asks for access itself.
class CalendarService final {
public:
    using OpenUrl = std::function<bool(const QUrl& url)>;
    CalendarService(CalendarStore& store, Scheduler& scheduler, Clock& clock, Executor& executor, OpenUrl openUrl);
    CalendarService(const CalendarService&) = delete;
    CalendarService& operator=(const CalendarService&) = delete;

    static CalendarService& shared();

    static constexpr std::size_t maxEvents = 5;

    Published<std::vector<UpcomingEvent>> upcomingEvents;
    // Read once, when the service is made.
    Published<bool> isAuthorized{false};

    // The earliest event, once per occurrence, when it starts between 60 s ago
    // and 300 s ahead.
    std::function<void(const UpcomingEvent& event)> onUpcomingEventAlert;

    // Reads the events again (in the background), publishes them and announces
    // the earliest when due. A refresh asked for while one runs is dropped.
    void refreshEvents();
    // The first listed event.
    std::optional<UpcomingEvent> nextEvent() const;
    // Opens the event's meeting address, when it has one.
    void openMeeting(const UpcomingEvent& event);
    // Publishes the two demonstration events, 14 and 110 minutes from now.
    void loadDemoFallbackIfEmpty();

    // The event's own address, else the first https word of its location and
    // notes that holds a Google Meet, Zoom or Teams link.
    static std::optional<QUrl> extractMeetingURL(const CalendarStoreEvent& event);
    static UpcomingEvent makeUpcomingEvent(const CalendarStoreEvent& event);

private:
    void apply(const std::vector<CalendarStoreEvent>& found, const QDateTime& now);

    CalendarStore& store_;
    Clock& clock_;
    Executor& executor_;
    OpenUrl openUrl_;
    // Occurrences already announced: id and start, as a recurring event's
    // occurrences share one id. Grows for the life of the program.
    std::set<QString> alertedEventKeys_;
    bool isRefreshing_ = false;
    TaskSlot refreshTimer_;
    Lifetime life_;
};

}  // namespace nuvora
