/*
 * Runs EvolutionCalendarStore against the real registry and calendar factory on a private bus,
 * with calendars written as files into a temporary home. SetUp must keep its order: calendar
 * files, bus, environment with the bus address, registry, then factory, each awaited by its bus
 * name. The tests build the store on the same connection that watches those names. One long test
 * reads a fixed window of time, restarts the factory and reads again, then adds a calendar while
 * everything runs. A separate test needs no services and covers a bus that cannot be reached.
 */
#include <QDBusConnectionInterface>
#include <QDBusServiceWatcher>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "platform/linux/EvolutionCalendarStore.h"
#include "support/EnvironmentValue.h"
#include "support/PrivateDBus.h"
#include "support/PumpUntil.h"

namespace nuvora::testing {
namespace {

const QString kRegistry = QStringLiteral("/usr/libexec/evolution-source-registry");
const QString kFactory = QStringLiteral("/usr/libexec/evolution-calendar-factory");

// The trailing Z in the text makes the result UTC, so these times do not depend on the zone of the
// machine.
QDateTime utc(const char* text) { return QDateTime::fromString(QString::fromLatin1(text), Qt::ISODate); }

// A calendar the way Evolution or GNOME Calendar leaves one in the user's
// folders: its description among the sources, its events in the local
// backend's file.
void writeCalendar(const QString& home, const QString& uid, const QString& title, const QString& color, bool enabled,
                   const QByteArray& events) {
    const QString sources = home + QStringLiteral("/.config/evolution/sources");
    const QString data = home + QStringLiteral("/.local/share/evolution/calendar/") + uid;
    // A failing ASSERT leaves only this function, not the caller, which is why SetUp asks for
    // HasFatalFailure after its calls.
    ASSERT_TRUE(QDir().mkpath(sources) && QDir().mkpath(data));
    QFile ics(data + QStringLiteral("/calendar.ics"));
    ASSERT_TRUE(ics.open(QIODevice::WriteOnly));
    // The events are placed as they are between the calendar's first and last lines, so each must
    // be a complete block.
    ics.write("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\n" + events + "END:VCALENDAR\r\n");
    ics.close();
    QFile source(sources + QLatin1Char('/') + uid + QStringLiteral(".source"));
    ASSERT_TRUE(source.open(QIODevice::WriteOnly));
    source.write(QStringLiteral("[Data Source]\nDisplayName=%1\nEnabled=%2\nParent=local-stub\n\n"
                                "[Calendar]\nBackendName=local\nColor=%3\nSelected=true\n")
                     .arg(title, enabled ? QStringLiteral("true") : QStringLiteral("false"), color)
                     .toUtf8());
}

// Each property line passed in has to bring its own CRLF, the last one too, or END:VEVENT would
// run into it.
QByteArray event(const char* lines) { return QByteArray("BEGIN:VEVENT\r\n") + lines + "END:VEVENT\r\n"; }

// Evolution Data Server's own services on a private session bus, in a home
// folder of the test's own.
struct EvolutionCalendarStoreTest : ::testing::Test {
    void SetUp() override {
        // Both programs are needed, so the test is skipped if either is absent. TearDown still
        // runs after a skip.
        if (!QFileInfo(kRegistry).isExecutable() || !QFileInfo(kFactory).isExecutable())
            GTEST_SKIP() << "evolution-data-server is not installed";
        ASSERT_TRUE(home.isValid());
        // Each event probes one rule: details, an all-day date, a repetition, a named time zone,
        // and one event on either side of the window.
        writeCalendar(home.path(), QStringLiteral("team"), QStringLiteral("Team Meetings"),
                      QStringLiteral("#30d158"), true,
                      event("UID:plan-1\r\nSUMMARY:Planning\r\nDTSTART:20260302T100000Z\r\n"
                            "DTEND:20260302T110000Z\r\nLOCATION:Room 4\r\n"
                            "DESCRIPTION:Agenda https://zoom.us/j/123\r\nURL:https://example.org/plan\r\n") +
                          event("UID:holiday-1\r\nSUMMARY:Holiday\r\nDTSTART;VALUE=DATE:20260302\r\n"
                                "DTEND;VALUE=DATE:20260303\r\n") +
                          event("UID:standup-1\r\nSUMMARY:Standup\r\nDTSTART:20260301T075800Z\r\n"
                                "DTEND:20260301T081300Z\r\nRRULE:FREQ=DAILY;COUNT=5\r\n") +
                          event("UID:berlin-1\r\nSUMMARY:Berlin call\r\n"
                                "DTSTART;TZID=Europe/Berlin:20260302T150000\r\n"
                                "DTEND;TZID=Europe/Berlin:20260302T153000\r\n") +
                          event("UID:later-1\r\nSUMMARY:Later\r\nDTSTART:20260304T100000Z\r\n"
                                "DTEND:20260304T110000Z\r\n") +
                          event("UID:past-1\r\nSUMMARY:Yesterday\r\nDTSTART:20260301T100000Z\r\n"
                                "DTEND:20260301T110000Z\r\n"));
        // Its only event lies inside the window, so nothing but the calendar's disabled state can
        // keep it out of the result.
        writeCalendar(home.path(), QStringLiteral("hidden"), QStringLiteral("Switched Off"),
                      QStringLiteral("#ff0000"), false,
                      event("UID:hidden-1\r\nSUMMARY:Not shown\r\nDTSTART:20260302T120000Z\r\n"
                            "DTEND:20260302T130000Z\r\n"));
        if (HasFatalFailure()) return;

        QString why;
        {
            // The bus starts what it activates (the address books behind the
            // birthdays calendar) in the same private home.
            EnvironmentValue h("HOME", home.path().toUtf8());
            // The XDG folders are set besides HOME because a value inherited from the user's
            // session would take precedence over the default below HOME and lead to the real
            // calendars.
            EnvironmentValue config("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/.config")).toUtf8());
            EnvironmentValue data("XDG_DATA_HOME", (home.path() + QStringLiteral("/.local/share")).toUtf8());
            EnvironmentValue cache("XDG_CACHE_HOME", (home.path() + QStringLiteral("/.cache")).toUtf8());
            // Keeps settings in the memory of the process, so the user's stored settings are
            // neither read nor changed.
            EnvironmentValue settings("GSETTINGS_BACKEND", "memory");
            ASSERT_TRUE(bus.start(&why)) << why.toStdString();
        }
        // The two services are started by this fixture, not by the bus, so they need the same
        // folders in an environment of their own. It can only be completed now, as the bus has no
        // address before it starts.
        env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + QStringLiteral("/.config"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), home.path() + QStringLiteral("/.local/share"));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), home.path() + QStringLiteral("/.cache"));
        env.insert(QStringLiteral("GSETTINGS_BACKEND"), QStringLiteral("memory"));
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.address());
        // libecal in this process finds the same bus.
        address.emplace("DBUS_SESSION_BUS_ADDRESS", bus.address().toUtf8());
        watcher.emplace(bus.connect(QStringLiteral("watcher")));
        // start returns once the name is on the bus, so the registry is there before the factory's
        // process begins.
        start(registry, kRegistry, EvolutionCalendarStore::kSourcesService);
        start(factory, kFactory, EvolutionCalendarStore::kCalendarService);
    }

    void start(QProcess& process, const QString& program, const char* name) {
        process.setProcessEnvironment(env);
        process.setProgram(program);
        // What the service writes to its error output appears in the test's own, which helps when
        // a start fails.
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start();
        ASSERT_TRUE(process.waitForStarted(5000)) << program.toStdString();
        // The watcher wakes the loop when the name comes.
        QDBusServiceWatcher appears(QLatin1String(name), *watcher, QDBusServiceWatcher::WatchForRegistration);
        // Asked only after the watcher exists: a name that came between asking and watching would
        // otherwise be missed, and the wait would run its full 20 seconds.
        bool registered = watcher->interface()->isServiceRegistered(QLatin1String(name)).value();
        QObject::connect(&appears, &QDBusServiceWatcher::serviceRegistered, [&] { registered = true; });
        ASSERT_TRUE(pumpUntil([&] { return registered; }, 20000)) << name;
    }

    // Asks politely first and kills after five seconds. A process that never ran, as after a
    // skipped SetUp, is left alone. On return the QProcess can usually be started again, which the
    // restart below relies on.
    static void stop(QProcess& process) {
        if (process.state() == QProcess::NotRunning) return;
        process.terminate();
        if (!process.waitForFinished(5000)) {
            process.kill();
            process.waitForFinished(5000);
        }
    }

    void TearDown() override {
        // The store goes first, while its services still answer, and then the services in the
        // reverse order of their start.
        store.reset();
        stop(factory);
        stop(registry);
    }

    // The service asks for now − 300 s to now + 24 h.
    const QDateTime now = utc("2026-03-02T08:00:00Z");
    // The window runs from 07:55 UTC on 2 March to 08:00 on 3 March. The daily event at 07:58 thus
    // falls in twice, today three minutes after the start and tomorrow two minutes before the end,
    // while its first occurrence on 1 March is outside. The store must have been set before.
    std::vector<CalendarStoreEvent> read() { return store->events(now.addSecs(-300), now.addSecs(86400)); }

    // Members are destroyed in reverse order, so the folder outlives the bus and the processes
    // that use it, and the address is dropped before the bus it names.
    QTemporaryDir home;
    PrivateDBus bus;
    QProcessEnvironment env;
    std::optional<EnvironmentValue> address;
    // Optional because the connection can only be made once the bus runs.
    std::optional<QDBusConnection> watcher;
    QProcess registry;
    QProcess factory;
    std::optional<EvolutionCalendarStore> store;
};

// The title alone is not enough, as occurrences of a repeating event share it. The pointer refers
// into the given vector, so it holds only while that vector lives unchanged; no match gives
// nullptr.
const CalendarStoreEvent* find(const std::vector<CalendarStoreEvent>& events, const QString& title,
                               const QDateTime& start) {
    for (const CalendarStoreEvent& e : events)
        if (e.title == title && e.startDate == start) return &e;
    return nullptr;
}

TEST_F(EvolutionCalendarStoreTest, ReadsEveryOccurrenceOfTheEnabledCalendarsInTheWindowAcrossAFactoryRestart) {
    store.emplace(*watcher);
    EXPECT_TRUE(store->hasFullAccess());
    const std::vector<CalendarStoreEvent> events = read();

    struct Expected {
        const char* title;
        const char* start;
        const char* end;
        bool allDay;
    };
    const Expected expected[] = {
        {"Planning", "2026-03-02T10:00:00Z", "2026-03-02T11:00:00Z", false},
        {"Holiday", nullptr, nullptr, true},
        // A daily event: today's and tomorrow's occurrences both start inside.
        {"Standup", "2026-03-02T07:58:00Z", "2026-03-02T08:13:00Z", false},
        {"Standup", "2026-03-03T07:58:00Z", "2026-03-03T08:13:00Z", false},
        // 15:00 in Berlin's winter time.
        {"Berlin call", "2026-03-02T14:00:00Z", "2026-03-02T14:30:00Z", false},
    };
    // Collected only to show what was read if the count is wrong.
    std::vector<QString> titles;
    for (const CalendarStoreEvent& e : events) titles.push_back(e.title);
    // The lookups below would not notice extra events. The exact count of five shows that the
    // disabled calendar and the events of 1 and 4 March were left out.
    EXPECT_EQ(events.size(), std::size(expected)) << ::testing::PrintToString(titles);
    for (const Expected& x : expected) {
        // Handled apart because its row has no times: an all-day event is a date, not a moment in
        // UTC.
        if (x.allDay) {
            const auto it = std::find_if(events.begin(), events.end(), [&](const CalendarStoreEvent& e) {
                return e.title == QLatin1String(x.title);
            });
            ASSERT_NE(it, events.end()) << x.title;
            EXPECT_TRUE(it->isAllDay);
            // startOfDay gives midnight in the machine's own zone, so the check holds wherever it
            // runs. The end is the midnight after the last day, making this a one-day event.
            EXPECT_EQ(it->startDate, QDate(2026, 3, 2).startOfDay());
            EXPECT_EQ(it->endDate, QDate(2026, 3, 3).startOfDay());
            continue;
        }
        const CalendarStoreEvent* e = find(events, QLatin1String(x.title), utc(x.start));
        ASSERT_NE(e, nullptr) << x.title << " at " << x.start;
        EXPECT_EQ(e->endDate, utc(x.end)) << x.title;
        EXPECT_FALSE(e->isAllDay) << x.title;
        EXPECT_EQ(e->calendarTitle, QStringLiteral("Team Meetings"));
        // The source file spells the colour in lower case; comparing QColor values makes the
        // spelling irrelevant.
        EXPECT_EQ(e->calendarColor, QColor(QStringLiteral("#30D158")));
    }

    const CalendarStoreEvent* plan = find(events, QStringLiteral("Planning"), utc("2026-03-02T10:00:00Z"));
    ASSERT_NE(plan, nullptr);
    EXPECT_EQ(plan->identifier, QStringLiteral("plan-1"));
    EXPECT_EQ(plan->url, QUrl(QStringLiteral("https://example.org/plan")));
    EXPECT_EQ(plan->location, QStringLiteral("Room 4"));
    EXPECT_EQ(plan->notes, QStringLiteral("Agenda https://zoom.us/j/123"));
    const CalendarStoreEvent* standup = find(events, QStringLiteral("Standup"), utc("2026-03-03T07:58:00Z"));
    ASSERT_NE(standup, nullptr);
    // Occurrences share their event's identifier.
    EXPECT_EQ(standup->identifier, QStringLiteral("standup-1"));
    // Properties the event lacks come back as empty optionals, not as empty strings.
    EXPECT_FALSE(standup->url || standup->location || standup->notes);

    // A calendar factory that restarts (an update, a crash) is connected
    // again; the store learns of the dead backend at the read after it died.
    // (In this test rather than its own: GLib keeps one session bus a process.)
    stop(factory);
    start(factory, kFactory, EvolutionCalendarStore::kCalendarService);
    std::vector<CalendarStoreEvent> again;
    // The first reads after the restart may come back empty while the store finds out and
    // reconnects. The loop ends at the first read with events, or after 20 attempts.
    for (int attempt = 0; attempt < 20 && again.empty(); ++attempt) again = read();
    EXPECT_EQ(again.size(), events.size());
    // Compares every event and their order, so the restart must not change the result in any way.
    EXPECT_TRUE(again == events);

    // A calendar the user adds while the island runs is read at the next
    // refreshes.
    writeCalendar(home.path(), QStringLiteral("added"), QStringLiteral("Added Later"), QStringLiteral("#0a84ff"),
                  true,
                  event("UID:added-1\r\nSUMMARY:Fresh\r\nDTSTART:20260302T090000Z\r\nDTEND:20260302T091500Z\r\n"));
    // The registry's notice comes on its own time: read again at each wake.
    QTimer wake;
    // Nothing is connected to the timer. Its timeouts every 50 ms only wake the event loop, so the
    // condition is tried again even when no other event arrives.
    wake.start(50);
    EXPECT_TRUE(pumpUntil(
        [&] { return find(read(), QStringLiteral("Fresh"), utc("2026-03-02T09:00:00Z")) != nullptr; }, 20000));
}

TEST(EvolutionCalendarStoreAccessTest, NoCalendarServerReadsAsNotAuthorised) {
    const QString name = QStringLiteral("nowhere");
    {
        // The inner block ends the store, and with it its hold on the connection, before the
        // connection is closed by name; Qt keeps one open while references to it remain.
        EvolutionCalendarStore store(QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"), name));
        EXPECT_FALSE(store.hasFullAccess());
    }
    QDBusConnection::disconnectFromBus(name);
}

}  // namespace
}  // namespace nuvora::testing
