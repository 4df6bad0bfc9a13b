#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <optional>

#include "base/Lifetime.h"
#include "base/Published.h"
#include "base/Task.h"
#include "model/WeatherSnapshot.h"

namespace nuvora {

class AppSettings;
class Executor;
class HttpClient;
class Scheduler;

// The weather glance for where the machine is: the place from its public
// address (a primary, then a secondary geolocation service), then the current
// forecast. Fetches at once, then every 30 minutes; any failure keeps the last
// reading.
class WeatherService final {
public:
    // Base addresses of the three services; the request paths are appended.
    struct Endpoints {
        QUrl primaryGeolocation{QStringLiteral("https://ipwho.is")};
        QUrl secondaryGeolocation{QStringLiteral("https://ipapi.co")};
        QUrl forecast{QStringLiteral("https://api.open-meteo.com")};
    };
    struct Dependencies {
        AppSettings& settings;
        HttpClient& http;
        Executor& executor;
        Scheduler& scheduler;
        Endpoints endpoints;
    };

    explicit WeatherService(const Dependencies& deps);
    WeatherService(const WeatherService&) = delete;
    WeatherService& operator=(const WeatherService&) = delete;

    static WeatherService& shared();

    // Written only by this service, on the main thread.
    Published<WeatherSnapshot> current{WeatherSnapshot::placeholder()};

    // Starts one background fetch; fetches are not serialised, the last to
    // finish wins.
    void fetchWeather();

    struct Place {
        double latitude = 0;
        double longitude = 0;
        QString city;
    };
    struct Condition {
        QString text;
        QString symbolName;
        QString accentHex;
    };

    // Background work; no instance state.
    static std::optional<Place> detectCurrentLocation(HttpClient& http, const Endpoints& endpoints);
    static std::optional<WeatherSnapshot> fetchOpenMeteo(HttpClient& http, const Endpoints& endpoints,
                                                         const Place& place, bool isVi);
    // The forecast answer's reading; nothing when the body lacks a current
    // temperature or a temperature does not fit a 64-bit integer.
    static std::optional<WeatherSnapshot> parseForecast(const QByteArray& body, const QString& city, bool isVi);
    static Condition mapWMOCode(qint64 code, bool isVi);
    // The shortest decimal that reads back to value, never in exponent form;
    // a whole number keeps ".0".
    static QString coordinateText(double value);

    static constexpr double kRefreshSeconds = 1800;
    static constexpr int kGeolocationTimeoutMs = 6000;
    static constexpr int kForecastTimeoutMs = 7000;

private:
    AppSettings& settings_;
    HttpClient& http_;
    Executor& executor_;
    Scheduler& scheduler_;
    Endpoints endpoints_;
    TaskSlot refreshTimer_;
    Lifetime life_;
};

}  // namespace nuvora
