/*
 * Checks which calendar events the service lists and announces, how it finds a meeting address in
 * an event, and how an event's times are put into words. The service tests run on virtual time: a
 * test fills the store's list, calls start() to build the service and let its first read come
 * back, then moves on with nextMinute() and looks at the list and the recorded alerts. Nothing
 * happens between these calls, so a change to the store shows only after the next refresh. The
 * last two tests need no service and walk through tables of cases.
 */
#include <gtest/gtest.h>

#include <optional>

#include "platform/CalendarStore.h"
#include "services/CalendarService.h"
#include "support/FakeCalendarStore.h"
#include "support/ManualClock.h"
#include "support/ManualScheduler.h"
#include "support/SteppableExecutor.h"

namespace nuvora::testing {
namespace {

// The order of the members matters: the scheduler is built on the clock and the executor on the
// scheduler. The service comes after the store and these three, so it is destroyed while they
// still exist.
struct CalendarServiceTest : ::testing::Test {
    ManualClock clock{QDateTime(QDate(2026, 3, 2), QTime(9, 0))};
    ManualScheduler scheduler{clock};
    SteppableExecutor executor{scheduler};
    FakeCalendarStore store;
    QList<QUrl> opened;
    std::optional<CalendarService> service;
    std::vector<UpcomingEvent> alerts;

    // Counts from the virtual now at the moment of the call, not from the start of the test. After
    // nextMinute() the same argument therefore names a time one minute later. Going through
    // milliseconds keeps fractions of a second.
    QDateTime at(double secondsFromNow) const { return clock.now().addMSecs(qint64(secondsFromNow * 1000)); }
    // Start and end are seconds from the virtual now, negative for the past. The times are fixed
    // when the event is made, so an event kept in a list comes nearer as the clock advances.
    CalendarStoreEvent event(const QString& id, double start, double end, const QString& title = QStringLiteral("Meeting")) const {
        CalendarStoreEvent e;
        e.identifier = id;
        e.title = title;
        e.startDate = at(start);
        e.endDate = at(end);
        e.calendarTitle = QStringLiteral("Work");
        // In hex these are 30, D1 and 58, the "#30D158" that the list test expects.
        e.calendarColor = QColor(48, 209, 88);
        return e;
    }
    // Calling it again replaces the service with a new one that has announced nothing yet. The
    // table of alert times relies on this, since all its cases share one identifier.
    CalendarService& start() {
        service.emplace(store, scheduler, clock, executor, [this](const QUrl& u) {
            opened.push_back(u);
            return true;
        });
        // Set before settle(), because an event that is already due is announced as soon as the
        // first read comes back.
        service->onUpcomingEventAlert = [this](const UpcomingEvent& e) { alerts.push_back(e); };
        settle();
        return *service;
    }
    // Lets a refresh's background read come back.
    void settle() {
        // The executor goes first: its work has to be done before there is a result for the
        // scheduler to deliver.
        executor.runAll();
        scheduler.runUntilIdle();
    }
    // The minute timer's next refresh.
    void nextMinute() {
        // Advancing the scheduler moves the clock it was built on and lets the timer come due. The
        // refresh this starts reads in the background, hence the settle() after it.
        scheduler.advanceSeconds(60);
        settle();
    }
    QStringList titles() const {
        QStringList out;
        for (const UpcomingEvent& e : service->upcomingEvents.get()) out << e.title;
        return out;
    }
};

TEST_F(CalendarServiceTest, ListsAtMostFiveTimedEventsThatHaveNotEndedInStartOrder) {
    // The all-day event is under way but is left out, and the event that ends exactly now counts
    // as ended. Six timed events remain, starting at 1800, 3600, 3600, 5000, 6000 and 8000 s, and
    // the last of them falls off the list of five.
    CalendarStoreEvent allDay = event(QStringLiteral("all-day"), -3600, 80000, QStringLiteral("Holiday"));
    allDay.isAllDay = true;
    store.list = {
        event(QStringLiteral("b1"), 3600, 7200, QStringLiteral("B1")),
        allDay,
        event(QStringLiteral("ended"), -1800, 0, QStringLiteral("Ended now")),
        event(QStringLiteral("a"), 1800, 3600, QStringLiteral("A")),
        event(QStringLiteral("b2"), 3600, 4000, QStringLiteral("B2")),  // same start: the store's order stays
        event(QStringLiteral("c"), 5000, 6000, QStringLiteral("C")),
        event(QStringLiteral("d"), 6000, 7000, QStringLiteral("D")),
        event(QStringLiteral("e"), 8000, 9000, QStringLiteral("Sixth")),
    };
    CalendarService& s = start();
    EXPECT_TRUE(s.isAuthorized.get());
    EXPECT_EQ(titles(), (QStringList{QStringLiteral("A"), QStringLiteral("B1"), QStringLiteral("B2"), QStringLiteral("C"),
                                     QStringLiteral("D")}));
    // One refresh makes one read, which covers five minutes back and 24 hours ahead.
    ASSERT_EQ(store.windows.size(), 1u);
    EXPECT_EQ(store.windows[0].start, at(-300));
    EXPECT_EQ(store.windows[0].end, at(86400));
    EXPECT_EQ(s.nextEvent()->title, QStringLiteral("A"));
    EXPECT_EQ(s.upcomingEvents->front().colorHex, QStringLiteral("#30D158"));
    EXPECT_TRUE(alerts.empty()) << "half an hour ahead is not due";

    // A refresh replaces the list instead of adding to it, so an emptied store leaves no next
    // event behind.
    store.list.clear();
    nextMinute();
    EXPECT_TRUE(s.upcomingEvents->empty());
    EXPECT_FALSE(s.nextEvent());
}

TEST_F(CalendarServiceTest, TheEarliestEventIsAnnouncedOnceWhenItIsAboutToStart) {
    struct Case {
        double start;
        bool announced;
    };
    // An alert is due from 300 s before the start until 60 s after it, both ends included: 300 and
    // -60 are announced, 301 and -61 are not.
    for (const Case c : {Case{240, true}, Case{300, true}, Case{301, false}, Case{-50, true}, Case{-60, true},
                         Case{-61, false}}) {
        alerts.clear();
        store.list = {event(QStringLiteral("x"), c.start, c.start + 1800)};
        start();
        EXPECT_EQ(alerts.size(), c.announced ? 1u : 0u) << c.start;
    }

    // Announced once, even after the list changed and came back to it.
    alerts.clear();
    // "soon" is announced 240 s ahead and stays silent a minute later. "other" takes its place and
    // is announced 40 s before its start. When "soon" returns it is 60 s ahead, still within the
    // alert time, so only the memory of its first alert keeps the count at two.
    store.list = {event(QStringLiteral("soon"), 240, 1800)};
    start();
    nextMinute();
    const std::vector<CalendarStoreEvent> soon = store.list;
    store.list = {event(QStringLiteral("other"), 100, 1800)};
    nextMinute();
    store.list = soon;
    nextMinute();
    ASSERT_EQ(alerts.size(), 2u);
    EXPECT_EQ(alerts[0].id, QStringLiteral("soon"));
    EXPECT_EQ(alerts[1].id, QStringLiteral("other"));
}

TEST_F(CalendarServiceTest, ALongRunningFirstEventBlocksTheNextOnesAlert) {
    // Only the first event in start order is looked at for an alert. "long" began an hour ago and
    // is past its alert time, while "next", at 180 s, would be due if it stood first.
    store.list = {event(QStringLiteral("long"), -3600, 3600), event(QStringLiteral("next"), 180, 1800)};
    start();
    EXPECT_TRUE(alerts.empty());
    EXPECT_EQ(service->nextEvent()->id, QStringLiteral("long"));
}

TEST_F(CalendarServiceTest, EachOccurrenceOfARecurringEventIsAnnounced) {
    // A daily meeting: every occurrence carries the same identifier.
    store.list = {event(QStringLiteral("daily"), 240, 1800)};
    start();
    ASSERT_EQ(alerts.size(), 1u);
    CalendarStoreEvent tomorrow = store.list[0];
    tomorrow.startDate = tomorrow.startDate.addDays(1);
    tomorrow.endDate = tomorrow.endDate.addDays(1);
    store.list = {tomorrow};
    // This jump and the 60 s of nextMinute() add up to exactly one day, so tomorrow's meeting is
    // again 240 s ahead. The identifier is the same as yesterday's, so the service must tell
    // occurrences apart by more than that.
    clock.advance(seconds(86400 - 60));
    nextMinute();
    ASSERT_EQ(alerts.size(), 2u);
    // secsTo() counts from the later occurrence back to the earlier one, hence the negative day.
    EXPECT_EQ(alerts[1].startDate.secsTo(alerts[0].startDate), -86400);
}

TEST_F(CalendarServiceTest, AnEventWithoutIdentifierKeepsOneIdAndIsAnnouncedOnce) {
    // The three reads see this event 200, 140 and 80 s ahead, each within the alert time. If the
    // service made up a new id at every refresh, each read would look like a new event and there
    // would be three alerts. A missing title and a missing colour get fixed substitutes.
    CalendarStoreEvent anonymous = event(QString(), 200, 1800, QString());
    anonymous.calendarColor.reset();
    store.list = {anonymous};
    CalendarService& s = start();
    const QString id = s.upcomingEvents->front().id;
    EXPECT_FALSE(id.isEmpty());
    EXPECT_EQ(s.upcomingEvents->front().title, QStringLiteral("Untitled Event"));
    EXPECT_EQ(s.upcomingEvents->front().colorHex, QStringLiteral("#0A84FF"));
    nextMinute();
    nextMinute();
    EXPECT_EQ(s.upcomingEvents->front().id, id);
    EXPECT_EQ(alerts.size(), 1u);
}

TEST_F(CalendarServiceTest, WithoutAccessTheTwoDemoEventsShowAndAreNeverAnnounced) {
    store.access = false;
    CalendarService& s = start();
    EXPECT_FALSE(s.isAuthorized.get());
    ASSERT_EQ(s.upcomingEvents->size(), 2u);
    // This reference and the one to the second event point into the published list, which a
    // refresh replaces. Do not use them after nextMinute(); the checks there ask the service
    // again.
    const UpcomingEvent& demo = s.upcomingEvents->front();
    EXPECT_EQ(demo.id, QStringLiteral("demo-1"));
    EXPECT_EQ(demo.title, QStringLiteral("Design Review"));
    EXPECT_EQ(demo.startDate, at(840));
    EXPECT_EQ(demo.endDate, at(2640));
    EXPECT_EQ(demo.calendarName, QStringLiteral("Work"));
    EXPECT_TRUE(demo.isDemo);
    EXPECT_EQ(demo.meetingURL, QUrl(QStringLiteral("https://meet.google.com")));
    const UpcomingEvent& second = s.upcomingEvents.get()[1];
    EXPECT_EQ(second.title, QStringLiteral("Product Sync"));
    EXPECT_EQ(second.colorHex, QStringLiteral("#30D158"));
    EXPECT_FALSE(second.meetingURL);

    // The second demo event has no address, so nothing reaches the opener passed in by start().
    // The first one's address arrives there unchanged.
    s.openMeeting(second);
    EXPECT_TRUE(opened.isEmpty());
    s.openMeeting(demo);
    EXPECT_EQ(opened, QList<QUrl>{QUrl(QStringLiteral("https://meet.google.com"))});

    nextMinute();
    // at(840) is now a minute later than in the check above, so the demo event has moved along
    // with the clock and stays 14 minutes ahead.
    EXPECT_EQ(s.nextEvent()->startDate, at(840)) << "re-made at every refresh";
    EXPECT_TRUE(store.windows.empty()) << "the store is never read";
    EXPECT_TRUE(alerts.empty());
}

TEST(CalendarMeetingAddressTest, TheEventsOwnAddressElseTheFirstMeetingWordInTextOrder) {
    struct Case {
        std::optional<QString> url, location, notes;
        std::optional<QString> expected;
    };
    const QString zoom = QStringLiteral("https://zoom.us/j/123456?pwd=abc");
    const QString teams = QStringLiteral("https://teams.microsoft.com/l/meetup-join/xyz");
    // The event's own web address wins even over a meeting link in the notes. Otherwise the texts
    // are searched word by word, and white space ends an address: the passcode after a space and
    // "see you" after a line break are cut off. With two links in one text the earlier one is
    // taken, whichever service it belongs to. "https:no-host" has a fitting scheme but no host and
    // so counts as no address.
    const Case cases[] = {
        {QStringLiteral("https://example.org/agenda"), std::nullopt, zoom, QStringLiteral("https://example.org/agenda")},
        {std::nullopt, QStringLiteral("Room 4"), QStringLiteral("Hello ") + zoom + QStringLiteral(" Passcode: 42"), zoom},
        {std::nullopt, QStringLiteral("Room 4"), teams + QStringLiteral(" then ") + zoom, teams},
        {std::nullopt, zoom, std::nullopt, zoom},
        {std::nullopt, std::nullopt, QStringLiteral("https://meet.google.com/abc-defg-hij\nsee you"),
         QStringLiteral("https://meet.google.com/abc-defg-hij")},
        // Not a meeting link: another host, no slash after the host, not https.
        {std::nullopt, std::nullopt, QStringLiteral("https://us02web.zoom.us/j/1 https://zoom.us http://zoom.us/j/1"),
         std::nullopt},
        // A word that only carries the link inside another kind of address.
        {std::nullopt, std::nullopt, QStringLiteral("javascript:open('https://zoom.us/j/1')"), std::nullopt},
        {std::nullopt, std::nullopt, std::nullopt, std::nullopt},
        // An invitation's own address is opened only when it is a web page;
        // anything else counts as none and the text is searched.
        {QStringLiteral("http://intranet.example/meet"), std::nullopt, std::nullopt,
         QStringLiteral("http://intranet.example/meet")},
        {QStringLiteral("file:///home/user/run.desktop"), std::nullopt, zoom, zoom},
        {QStringLiteral("smb://server/share"), std::nullopt, std::nullopt, std::nullopt},
        {QStringLiteral("steam://run/1"), std::nullopt, std::nullopt, std::nullopt},
        {QStringLiteral("https:no-host"), std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        CalendarStoreEvent e;
        if (c.url) e.url = QUrl(*c.url);
        e.location = c.location;
        e.notes = c.notes;
        const std::optional<QUrl> found = CalendarService::extractMeetingURL(e);
        EXPECT_EQ(found.has_value(), c.expected.has_value())
            << c.url.value_or(QString()).toStdString() << " " << c.notes.value_or(QString()).toStdString();
        // The values are compared only when both exist, so a wrong answer is reported by the check
        // above instead of reading an empty optional.
        if (found && c.expected) {
            EXPECT_EQ(found->toString(), *c.expected);
        }
    }
}

TEST(UpcomingEventTextTest, RelativeTimeAndTimeRange) {
    const QDateTime now(QDate(2026, 3, 2), QTime(9, 30));
    struct Case {
        double toStart;
        double toEnd;
        const char* text;
    };
    // Time to the start is rounded down, with one minute as the least: 3599 s gives 59 min and 30
    // s gives 1 min. Whole hours drop the minutes. Half a second before the start already counts
    // as now. The time left has the same least value, even 10 s after the end.
    const Case cases[] = {
        {30, 1800, "In 1 min"},       {59.9, 1800, "In 1 min"},      {60, 1800, "In 1 min"},
        {3599, 7200, "In 59 min"},    {3600, 7200, "In 1h"},         {3660, 7200, "In 1h 1m"},
        {7199, 9000, "In 1h 59m"},    {0, 1500, "Now • 25m left"},   {-0.5, 30, "Now • 1m left"},
        {-600, -10, "Now • 1m left"}, {0.5, 1800, "Now • 30m left"},
    };
    for (const Case& c : cases) {
        UpcomingEvent e;
        // Milliseconds are needed here, since whole seconds would turn the 0.5 s and 59.9 s cases
        // into other ones.
        e.startDate = now.addMSecs(qint64(c.toStart * 1000));
        e.endDate = now.addMSecs(qint64(c.toEnd * 1000));
        EXPECT_EQ(e.relativeTimeString(now), QString::fromUtf8(c.text)) << c.toStart;
    }
    UpcomingEvent e;
    e.startDate = QDateTime(QDate(2026, 3, 2), QTime(9, 30));
    e.endDate = QDateTime(QDate(2026, 3, 2), QTime(10, 15));
    EXPECT_EQ(e.timeRangeString(), QStringLiteral("09:30 – 10:15"));
}

}  // namespace
}  // namespace nuvora::testing
