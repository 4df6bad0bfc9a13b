#pragma once

#include <QDBusConnection>

#include <memory>
#include <mutex>

#include "platform/CalendarStore.h"

namespace nuvora {

// The user's calendars as Evolution Data Server holds them (GNOME Calendar,
// Evolution and the online accounts fill it): every enabled calendar, with
// recurring events expanded into their occurrences. Where no calendar server
// answers on the session bus, access reads as not granted.
class EvolutionCalendarStore final : public CalendarStore {
public:
    // bus: where the calendar server is looked for; libecal itself talks to
    // the session bus that DBUS_SESSION_BUS_ADDRESS names.
    explicit EvolutionCalendarStore(QDBusConnection bus = QDBusConnection::sessionBus());
    ~EvolutionCalendarStore() override;
    EvolutionCalendarStore(const EvolutionCalendarStore&) = delete;
    EvolutionCalendarStore& operator=(const EvolutionCalendarStore&) = delete;

    bool hasFullAccess() override;
    std::vector<CalendarStoreEvent> events(const QDateTime& start, const QDateTime& end) override;

    static constexpr const char* kSourcesService = "org.gnome.evolution.dataserver.Sources5";
    static constexpr const char* kCalendarService = "org.gnome.evolution.dataserver.Calendar8";

private:
    struct Connection;

    QDBusConnection bus_;
    std::mutex mutex_;  // calls may come from any thread of the background executor
    std::unique_ptr<Connection> connection_;
};

}  // namespace nuvora
