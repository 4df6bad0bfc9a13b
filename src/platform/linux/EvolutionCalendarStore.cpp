#include "platform/linux/EvolutionCalendarStore.h"

#include <QColor>
#include <QDBusConnectionInterface>
#include <QTimeZone>

#include <map>
#include <string>

// GLib's headers name a struct member `signals`, which Qt defines as a keyword.
#pragma push_macro("signals")
#undef signals
#include <libecal/libecal.h>
#pragma pop_macro("signals")

namespace nuvora {

namespace {

// How long a first connection waits for a remote calendar to come online
// before it opens from its offline copy.
constexpr guint32 kConnectWaitSeconds = static_cast<guint32>(-1);

QString text(const gchar* value) { return value ? QString::fromUtf8(value) : QString(); }

std::optional<QString> optionalText(const gchar* value) {
    if (!value) return std::nullopt;
    return QString::fromUtf8(value);
}

QDateTime toDateTime(const ICalTime* time, ICalTimezone* floatingZone) {
    if (!time || i_cal_time_is_null_time(time)) return {};
    // A date without time of day is a whole local day.
    if (i_cal_time_is_date(time))
        return QDate(i_cal_time_get_year(time), i_cal_time_get_month(time), i_cal_time_get_day(time)).startOfDay();
    ICalTimezone* zone = i_cal_time_is_utc(time) ? i_cal_timezone_get_utc_timezone() : i_cal_time_get_timezone(time);
    if (!zone) zone = floatingZone;
    return QDateTime::fromSecsSinceEpoch(static_cast<qint64>(i_cal_time_as_timet_with_zone(time, zone)));
}

std::optional<QUrl> ownUrl(ICalComponent* component) {
    ICalProperty* property = i_cal_component_get_first_property(component, I_CAL_URL_PROPERTY);
    if (!property) return std::nullopt;
    const QString address = text(i_cal_property_get_url(property));
    g_object_unref(property);
    if (address.trimmed().isEmpty()) return std::nullopt;
    return QUrl(address.trimmed());
}

// The zone of times that name none: the desktop's own.
ICalTimezone* localZone() {
    const QByteArray id = QTimeZone::systemTimeZoneId();
    ICalTimezone* zone = id.isEmpty() ? nullptr : i_cal_timezone_get_builtin_timezone(id.constData());
    return zone ? zone : i_cal_timezone_get_utc_timezone();
}

struct Calendar {
    QString title;
    std::optional<QColor> color;
    ICalTimezone* zone;
    std::vector<CalendarStoreEvent>* out;
};

gboolean addOccurrence(ICalComponent* component, ICalTime* start, ICalTime* end, gpointer data, GCancellable*,
                       GError**) {
    const auto* calendar = static_cast<const Calendar*>(data);
    CalendarStoreEvent event;
    event.identifier = text(i_cal_component_get_uid(component));
    event.title = text(i_cal_component_get_summary(component));
    event.startDate = toDateTime(start, calendar->zone);
    event.endDate = toDateTime(end, calendar->zone);
    event.isAllDay = start && i_cal_time_is_date(start);
    if (!event.endDate.isValid()) event.endDate = event.startDate;
    event.calendarTitle = calendar->title;
    event.calendarColor = calendar->color;
    event.url = ownUrl(component);
    event.location = optionalText(i_cal_component_get_location(component));
    event.notes = optionalText(i_cal_component_get_description(component));
    if (event.startDate.isValid()) calendar->out->push_back(std::move(event));
    return TRUE;
}

void markDied(ECalClient*, gpointer flag) { *static_cast<bool*>(flag) = true; }

}  // namespace

// What stays open between reads: the source registry, one client per
// calendar, and the GLib main context their notices arrive in. The context
// is ours alone and is run only inside events(), so nothing of libecal ever
// runs on the Qt main thread's context.
struct EvolutionCalendarStore::Connection {
    struct Client {
        ECalClient* client = nullptr;
        gulong diedHandler = 0;
        std::unique_ptr<bool> died = std::make_unique<bool>(false);
    };

    GMainContext* context = g_main_context_new();
    GDBusConnection* session = nullptr;
    ESourceRegistry* registry = nullptr;
    std::map<std::string, Client> clients;  // by the calendar's source uid

    void drop(std::map<std::string, Client>::iterator it) {
        g_signal_handler_disconnect(it->second.client, it->second.diedHandler);
        g_object_unref(it->second.client);
        clients.erase(it);
    }

    ~Connection() {
        g_main_context_push_thread_default(context);
        while (!clients.empty()) drop(clients.begin());
        if (registry) g_object_unref(registry);
        if (session) g_object_unref(session);
        while (g_main_context_iteration(context, FALSE)) {
        }
        g_main_context_pop_thread_default(context);
        g_main_context_unref(context);
    }
};

EvolutionCalendarStore::EvolutionCalendarStore(QDBusConnection bus) : bus_(std::move(bus)) {}

EvolutionCalendarStore::~EvolutionCalendarStore() {
    std::lock_guard lock(mutex_);
    connection_.reset();
}

bool EvolutionCalendarStore::hasFullAccess() {
    if (!bus_.isConnected() || !bus_.interface()) return false;
    const QDBusConnectionInterface* bus = bus_.interface();
    const QStringList activatable = bus->activatableServiceNames().value();
    const auto present = [&](const char* name) {
        const QString service = QLatin1String(name);
        return activatable.contains(service) || bus->isServiceRegistered(service).value();
    };
    return present(kSourcesService) && present(kCalendarService);
}

std::vector<CalendarStoreEvent> EvolutionCalendarStore::events(const QDateTime& start, const QDateTime& end) {
    std::lock_guard lock(mutex_);
    if (!connection_) connection_ = std::make_unique<Connection>();
    Connection& c = *connection_;
    g_main_context_push_thread_default(c.context);
    // Deliver what arrived since the last read: calendars added, changed or
    // removed, backends that died.
    while (g_main_context_iteration(c.context, FALSE)) {
    }

    std::vector<CalendarStoreEvent> found;
    if (!c.registry) {
        // GLib's shared session connection raises SIGTERM when the bus goes;
        // our program decides itself when it ends. Holding the connection
        // keeps it the one that libecal shares.
        if (!c.session) c.session = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
        if (c.session) g_dbus_connection_set_exit_on_close(c.session, FALSE);
        GError* error = nullptr;
        c.registry = e_source_registry_new_sync(nullptr, &error);
        if (error) g_error_free(error);
    }
    if (c.registry) {
        ICalTimezone* zone = localZone();
        const auto from = static_cast<time_t>(start.toSecsSinceEpoch());
        const auto to = static_cast<time_t>(end.toSecsSinceEpoch());
        std::map<std::string, Connection::Client> kept;
        GList* sources = e_source_registry_list_enabled(c.registry, E_SOURCE_EXTENSION_CALENDAR);
        for (GList* item = sources; item; item = item->next) {
            auto* source = static_cast<ESource*>(item->data);
            const std::string uid = e_source_get_uid(source);
            auto it = c.clients.find(uid);
            if (it != c.clients.end() && *it->second.died) {
                c.drop(it);
                it = c.clients.end();
            }
            if (it == c.clients.end()) {
                GError* error = nullptr;
                EClient* client = e_cal_client_connect_sync(source, E_CAL_CLIENT_SOURCE_TYPE_EVENTS,
                                                            kConnectWaitSeconds, nullptr, &error);
                if (error) g_error_free(error);
                // A calendar that does not open now is tried again at the next read.
                if (!client) continue;
                Connection::Client entry;
                entry.client = E_CAL_CLIENT(client);
                entry.diedHandler = g_signal_connect(client, "backend-died", G_CALLBACK(markDied), entry.died.get());
                it = c.clients.emplace(uid, std::move(entry)).first;
            }
            e_cal_client_set_default_timezone(it->second.client, zone);

            Calendar calendar{text(e_source_get_display_name(source)), std::nullopt, zone, &found};
            auto* extension =
                static_cast<ESourceSelectable*>(e_source_get_extension(source, E_SOURCE_EXTENSION_CALENDAR));
            const QColor color(text(e_source_selectable_get_color(extension)));
            if (color.isValid()) calendar.color = color;
            e_cal_client_generate_instances_sync(it->second.client, from, to, nullptr, addOccurrence, &calendar);
            kept.insert(c.clients.extract(it));
        }
        g_list_free_full(sources, g_object_unref);
        // Calendars no longer enabled (or gone) close.
        while (!c.clients.empty()) c.drop(c.clients.begin());
        c.clients = std::move(kept);
    }

    while (g_main_context_iteration(c.context, FALSE)) {
    }
    g_main_context_pop_thread_default(c.context);
    return found;
}

}  // namespace nuvora
