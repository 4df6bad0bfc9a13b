#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

#include "model/UpcomingEvent.h"
#include "model/WeatherSnapshot.h"
#include "ui/View.h"
#include "views/expanded/ExpandedFrame.h"

namespace nuvora {

class IslandViewModel;
class WeatherService;

// The glance panel: the current weather beside the next calendar event, with
// Join for an event that carries a meeting link. The event and its relative
// time are read at each build; nothing here ticks.
struct NuvoGlanceExpandedView {
    const IslandViewModel& viewModel;
    const WeatherService& weather;
    const expanded::Frame& frame;

    ui::View body() const;

    // "27°"; "-4°" below zero.
    static QString temperatureText(const WeatherSnapshot& snapshot);
    // "Hanoi • H:31° L:23°".
    static QString placeText(const WeatherSnapshot& snapshot);

    // Join carries the id of the event it was drawn for, so a click acts on
    // the event the user saw even when the calendar has moved on since.
    static QString joinAction(const UpcomingEvent& event);
    // The event id a Join action names, or nothing when action is not a Join.
    static std::optional<QString> joinedEventID(const QString& action);

    static constexpr double kWeatherContentWidth = 146;
    static inline const QString kJoinActionPrefix = QStringLiteral("glance.join:");
};

}  // namespace nuvora
