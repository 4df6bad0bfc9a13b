#pragma once

#include <QString>
#include <QtGlobal>

#include "ui/Color.h"

namespace nuvora {

// One current-weather reading for the glance panel.
struct WeatherSnapshot {
    qint64 temperatureC = 0;
    QString condition;
    QString symbolName;
    qint64 highC = 0;
    qint64 lowC = 0;
    QString city;
    QString accentHex;

    // The accent colour, or the system cyan when its text does not read.
    Color accentColor() const { return Color::fromHex(accentHex).value_or(systemColor(SystemColor::cyan)); }

    // Shown until the first successful fetch.
    static const WeatherSnapshot& placeholder() {
        static const WeatherSnapshot snapshot{27,
                                              QStringLiteral("Loading..."),
                                              QStringLiteral("cloud.sun.fill"),
                                              31,
                                              23,
                                              QStringLiteral("Locating..."),
                                              QStringLiteral("#64D2FF")};
        return snapshot;
    }

    friend bool operator==(const WeatherSnapshot&, const WeatherSnapshot&) = default;
};

}  // namespace nuvora
