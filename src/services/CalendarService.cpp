#include "services/CalendarService.h"

#include <QRegularExpression>
#include <QUuid>

#include <algorithm>
#include <memory>

#include "base/Clock.h"
#include "base/Executor.h"
#include "base/Scheduler.h"
#include "base/Shared.h"
#include "base/WebAddress.h"
#include "platform/CalendarStore.h"

namespace nuvora {

namespace {

// The web addresses of the three meeting services, scheme, host and slash.
const QString kMeetPrefix = QStringLiteral("https://meet.google.com/");
const QString kZoomPrefix = QStringLiteral("https://zoom.us/");
const QString kTeamsPrefix = QStringLiteral("https://teams.microsoft.com/");

const QString kFallbackColor = QStringLiteral("#0A84FF");

QString alertKey(const UpcomingEvent& event) {
    return event.id + QLatin1Char('|') + QString::number(event.startDate.toMSecsSinceEpoch());
}

// The same event always gets the same id, so it is announced once.
QString syntheticId(const CalendarStoreEvent& event) {
    static const QUuid space = QUuid::fromString(QStringLiteral("{6f1c2a7e-0d5b-4f7e-9a43-3b1e5c8d2f10}"));
    const QString identity = event.calendarTitle + QLatin1Char('\n') + event.title + QLatin1Char('\n') +
                             QString::number(event.startDate.toMSecsSinceEpoch()) + QLatin1Char('\n') +
                             QString::number(event.endDate.toMSecsSinceEpoch());
    return QUuid::createUuidV5(space, identity).toString(QUuid::WithoutBraces).toUpper();
}

}  // namespace

CalendarService::CalendarService(CalendarStore& store, Scheduler& scheduler, Clock& clock, Executor& executor,
                                 OpenUrl openUrl)
    : store_(store), clock_(clock), executor_(executor), openUrl_(std::move(openUrl)) {
    isAuthorized = store_.hasFullAccess();
    refreshEvents();
    // The slot cancels the timer when the service goes, so `this` stays valid.
    refreshTimer_ = scheduler.everySeconds(60, [this] { refreshEvents(); });
}

CalendarService& CalendarService::shared() { return Shared<CalendarService>::get(); }

void CalendarService::refreshEvents() {
    if (!isAuthorized.get()) {
        loadDemoFallbackIfEmpty();
        return;
    }
    if (isRefreshing_) return;
    isRefreshing_ = true;
    const QDateTime now = clock_.now();
    CalendarStore* store = &store_;
    // The store outlives the service (the composition root owns both).
    executor_.run(
        TaskPriority::utility, [store, now] { return store->events(now.addSecs(-300), now.addSecs(86400)); },
        life_.guard([this, now](std::vector<CalendarStoreEvent> found) {
            isRefreshing_ = false;
            apply(found, now);
        }));
}

void CalendarService::apply(const std::vector<CalendarStoreEvent>& found, const QDateTime& now) {
    std::vector<CalendarStoreEvent> kept;
    std::copy_if(found.begin(), found.end(), std::back_inserter(kept),
                 [&](const CalendarStoreEvent& e) { return !e.isAllDay && e.endDate > now; });
    std::stable_sort(kept.begin(), kept.end(),
                     [](const CalendarStoreEvent& a, const CalendarStoreEvent& b) { return a.startDate < b.startDate; });
    if (kept.size() > maxEvents) kept.resize(maxEvents);

    std::vector<UpcomingEvent> events;
    events.reserve(kept.size());
    for (const CalendarStoreEvent& e : kept) events.push_back(makeUpcomingEvent(e));
    upcomingEvents = events;
    if (events.empty()) return;

    // Only the first listed event is ever announced.
    const UpcomingEvent& first = events.front();
    const QString key = alertKey(first);
    if (alertedEventKeys_.count(key) != 0) return;
    const double untilStart = static_cast<double>(now.msecsTo(first.startDate)) / 1000.0;
    if (untilStart < -60 || untilStart > 300) return;
    alertedEventKeys_.insert(key);
    if (onUpcomingEventAlert) onUpcomingEventAlert(first);
}

std::optional<UpcomingEvent> CalendarService::nextEvent() const {
    if (upcomingEvents->empty()) return std::nullopt;
    return upcomingEvents->front();
}

void CalendarService::openMeeting(const UpcomingEvent& event) {
    if (event.meetingURL && openUrl_) openUrl_(*event.meetingURL);
}

void CalendarService::loadDemoFallbackIfEmpty() {
    const QDateTime now = clock_.now();
    upcomingEvents = std::vector<UpcomingEvent>{
        UpcomingEvent{QStringLiteral("demo-1"), QStringLiteral("Design Review"), now.addSecs(840), now.addSecs(2640),
                      QStringLiteral("Work"), QStringLiteral("#0A84FF"), QUrl(QStringLiteral("https://meet.google.com")),
                      true},
        UpcomingEvent{QStringLiteral("demo-2"), QStringLiteral("Product Sync"), now.addSecs(6600), now.addSecs(8400),
                      QStringLiteral("Team"), QStringLiteral("#30D158"), std::nullopt, true},
    };
}

std::optional<QUrl> CalendarService::extractMeetingURL(const CalendarStoreEvent& event) {
    // The event's own address, when it is a web page; an invitation's
    // address of another kind is never opened.
    if (event.url && isWebAddress(*event.url)) return event.url;
    QStringList parts;
    if (event.location) parts << *event.location;
    if (event.notes) parts << *event.notes;
    static const QRegularExpression whitespace(QStringLiteral("\\s+"));
    const QStringList words = parts.join(QLatin1Char(' ')).split(whitespace, Qt::SkipEmptyParts);
    for (const QString& word : words) {
        if (!word.contains(kMeetPrefix) && !word.contains(kZoomPrefix) && !word.contains(kTeamsPrefix)) continue;
        // Only a web address: an invitation's text never chooses another
        // kind of link for the desktop to open.
        const QUrl url(word, QUrl::StrictMode);
        if (url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty()) return url;
    }
    return std::nullopt;
}

UpcomingEvent CalendarService::makeUpcomingEvent(const CalendarStoreEvent& event) {
    UpcomingEvent out;
    out.id = event.identifier.isEmpty() ? syntheticId(event) : event.identifier;
    out.title = event.title.isEmpty() ? QStringLiteral("Untitled Event") : event.title;
    out.startDate = event.startDate;
    out.endDate = event.endDate;
    out.calendarName = event.calendarTitle;
    std::optional<QString> hex;
    if (event.calendarColor && event.calendarColor->isValid()) hex = Color::hexString(*event.calendarColor);
    out.colorHex = hex.value_or(kFallbackColor);
    out.meetingURL = extractMeetingURL(event);
    out.isDemo = false;
    return out;
}

}  // namespace nuvora
