#include "services/WeatherService.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <charconv>
#include <limits>
#include <cmath>

#include "base/Executor.h"
#include "base/Scheduler.h"
#include "base/Shared.h"
#include "model/AppSettings.h"
#include "platform/HttpClient.h"

namespace nuvora {

namespace {

const QByteArray kUserAgent = QByteArrayLiteral("ZerozuRovuroPro/1.0");

QUrl withPath(const QUrl& base, const QString& path) {
    QUrl url = base;
    QString basePath = url.path();
    while (basePath.endsWith(QLatin1Char('/'))) basePath.chop(1);
    url.setPath(basePath + path);
    return url;
}

std::optional<QJsonObject> fetchObject(HttpClient& http, const QUrl& url, int timeoutMs) {
    HttpRequest request{url, timeoutMs, false, {{QByteArrayLiteral("User-Agent"), kUserAgent}}};
    const HttpResponse response = http.get(request);
    // The status is not looked at: only the body counts.
    if (!response.received) return std::nullopt;
    const QJsonDocument doc = QJsonDocument::fromJson(response.body);
    if (!doc.isObject()) return std::nullopt;
    return doc.object();
}

// Half away from zero; nothing when the result does not fit a signed 64-bit integer.
std::optional<qint64> roundedDegrees(double value) {
    const double r = std::round(value);
    if (!std::isfinite(r) || r < -9223372036854775808.0 || r >= 9223372036854775808.0) return std::nullopt;
    return static_cast<qint64>(r);
}

// The first element of a non-empty all-number array; nothing otherwise.
std::optional<double> firstOfNumbers(const QJsonValue& value) {
    if (!value.isArray()) return std::nullopt;
    const QJsonArray array = value.toArray();
    if (array.isEmpty()) return std::nullopt;
    for (const QJsonValue& v : array) {
        if (!v.isDouble()) return std::nullopt;
    }
    return array.first().toDouble();
}

}  // namespace

WeatherService& WeatherService::shared() { return Shared<WeatherService>::get(); }

WeatherService::WeatherService(const Dependencies& deps)
    : settings_(deps.settings),
      http_(deps.http),
      executor_(deps.executor),
      scheduler_(deps.scheduler),
      endpoints_(deps.endpoints) {
    fetchWeather();
    refreshTimer_ = scheduler_.everySeconds(kRefreshSeconds, life_.guard([this] { fetchWeather(); }));
}

void WeatherService::fetchWeather() {
    const bool isVi = settings_.language() == AppLanguage::vi;
    HttpClient* http = &http_;
    const Endpoints endpoints = endpoints_;
    executor_.run(
        TaskPriority::utility,
        [http, endpoints, isVi]() -> std::optional<WeatherSnapshot> {
            const std::optional<Place> place = detectCurrentLocation(*http, endpoints);
            if (!place) return std::nullopt;
            return fetchOpenMeteo(*http, endpoints, *place, isVi);
        },
        life_.guard([this](std::optional<WeatherSnapshot> snapshot) {
            if (snapshot) current = std::move(*snapshot);
        }));
}

std::optional<WeatherService::Place> WeatherService::detectCurrentLocation(HttpClient& http,
                                                                           const Endpoints& endpoints) {
    if (auto primary = fetchObject(http, withPath(endpoints.primaryGeolocation, QStringLiteral("/")),
                                   kGeolocationTimeoutMs)) {
        const QJsonValue lat = primary->value(QLatin1String("latitude"));
        const QJsonValue lon = primary->value(QLatin1String("longitude"));
        if (lat.isDouble() && lon.isDouble()) {
            QString city;
            const QJsonValue c = primary->value(QLatin1String("city"));
            const QJsonValue region = primary->value(QLatin1String("region"));
            if (c.isString()) {
                city = c.toString().trimmed();
            } else if (region.isString()) {
                city = region.toString();
            } else {
                city = QStringLiteral("Local");
            }
            if (city.isEmpty()) city = QStringLiteral("Local");
            return Place{lat.toDouble(), lon.toDouble(), city};
        }
    }
    const auto secondary = fetchObject(http, withPath(endpoints.secondaryGeolocation, QStringLiteral("/json/")),
                                       kGeolocationTimeoutMs);
    if (!secondary) return std::nullopt;
    const QJsonValue lat = secondary->value(QLatin1String("latitude"));
    const QJsonValue lon = secondary->value(QLatin1String("longitude"));
    if (!lat.isDouble() || !lon.isDouble()) return std::nullopt;
    const QJsonValue c = secondary->value(QLatin1String("city"));
    return Place{lat.toDouble(), lon.toDouble(), c.isString() ? c.toString() : QStringLiteral("Local")};
}

QString WeatherService::coordinateText(double value) {
    char buffer[512];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    if (result.ec != std::errc()) return {};
    QString text = QString::fromLatin1(buffer, static_cast<int>(result.ptr - buffer));
    if (std::isfinite(value) && !text.contains(QLatin1Char('.'))) text += QStringLiteral(".0");
    return text;
}

std::optional<WeatherSnapshot> WeatherService::fetchOpenMeteo(HttpClient& http, const Endpoints& endpoints,
                                                              const Place& place, bool isVi) {
    if (!std::isfinite(place.latitude) || !std::isfinite(place.longitude)) return std::nullopt;
    QUrl url = withPath(endpoints.forecast, QStringLiteral("/v1/forecast"));
    url.setQuery(QStringLiteral("latitude=") + coordinateText(place.latitude) + QStringLiteral("&longitude=") +
                 coordinateText(place.longitude) +
                 QStringLiteral("&current=temperature_2m,weather_code&daily=temperature_2m_max,temperature_2m_min"
                                "&timezone=auto&forecast_days=1"));
    if (!url.isValid()) return std::nullopt;
    HttpRequest request{url, kForecastTimeoutMs, false, {{QByteArrayLiteral("User-Agent"), kUserAgent}}};
    const HttpResponse response = http.get(request);
    if (!response.received) return std::nullopt;
    return parseForecast(response.body, place.city, isVi);
}

std::optional<WeatherSnapshot> WeatherService::parseForecast(const QByteArray& body, const QString& city, bool isVi) {
    const QJsonDocument doc = QJsonDocument::fromJson(body);
    if (!doc.isObject()) return std::nullopt;
    const QJsonObject root = doc.object();
    const QJsonValue currentValue = root.value(QLatin1String("current"));
    if (!currentValue.isObject()) return std::nullopt;
    const QJsonObject current = currentValue.toObject();
    const QJsonValue temperatureValue = current.value(QLatin1String("temperature_2m"));
    if (!temperatureValue.isDouble()) return std::nullopt;
    const std::optional<qint64> temperature = roundedDegrees(temperatureValue.toDouble());
    // Beyond the 64-bit range the answer is nonsense: reject it whole.
    if (!temperature) return std::nullopt;

    qint64 code = 0;
    const QJsonValue codeValue = current.value(QLatin1String("weather_code"));
    if (codeValue.isDouble()) {
        const double c = codeValue.toDouble();
        if (std::isfinite(c) && c == std::trunc(c) && std::fabs(c) < 9007199254740992.0) code = static_cast<qint64>(c);
    }

    // ±3 around the temperature, each bound on its own when the day lacks it.
    if (*temperature > std::numeric_limits<qint64>::max() - 3 || *temperature < std::numeric_limits<qint64>::min() + 3) {
        return std::nullopt;
    }
    qint64 high = *temperature + 3;
    qint64 low = *temperature - 3;
    const QJsonValue dailyValue = root.value(QLatin1String("daily"));
    if (dailyValue.isObject()) {
        const QJsonObject daily = dailyValue.toObject();
        if (const auto max = firstOfNumbers(daily.value(QLatin1String("temperature_2m_max")))) {
            const auto rounded = roundedDegrees(*max);
            if (!rounded) return std::nullopt;
            high = *rounded;
        }
        if (const auto min = firstOfNumbers(daily.value(QLatin1String("temperature_2m_min")))) {
            const auto rounded = roundedDegrees(*min);
            if (!rounded) return std::nullopt;
            low = *rounded;
        }
    }
    const Condition condition = mapWMOCode(code, isVi);
    return WeatherSnapshot{*temperature, condition.text, condition.symbolName, high, low, city, condition.accentHex};
}

WeatherService::Condition WeatherService::mapWMOCode(qint64 code, bool isVi) {
    struct Row {
        std::initializer_list<int> codes;
        const char* en;
        const char* vi;
        const char* symbol;
        const char* accent;
    };
    static const Row rows[] = {
        {{0}, "Clear Sky", "Trời quang", "sun.max.fill", "#FFD60A"},
        {{1, 2}, "Partly Cloudy", "Ít mây", "cloud.sun.fill", "#64D2FF"},
        {{3}, "Overcast", "Nhiều mây", "cloud.fill", "#8E8E93"},
        {{45, 48}, "Foggy", "Sương mù", "cloud.fog.fill", "#AEAEB2"},
        {{51, 53, 55, 56, 57}, "Drizzle", "Mưa phùn", "cloud.drizzle.fill", "#5AC8FA"},
        {{61, 63, 65, 66, 67, 80, 81, 82}, "Rain", "Có mưa", "cloud.rain.fill", "#0A84FF"},
        {{71, 73, 75, 77, 85, 86}, "Snow", "Có tuyết", "cloud.snow.fill", "#E5F4FF"},
        {{95, 96, 99}, "Thunderstorm", "Mưa dông", "cloud.bolt.rain.fill", "#BF5AF2"},
    };
    for (const Row& row : rows) {
        for (int c : row.codes) {
            if (c == code) {
                return {QString::fromUtf8(isVi ? row.vi : row.en), QString::fromLatin1(row.symbol),
                        QString::fromLatin1(row.accent)};
            }
        }
    }
    return {QString::fromUtf8(isVi ? "Có mây" : "Cloudy"), QStringLiteral("cloud.sun.fill"), QStringLiteral("#64D2FF")};
}

}  // namespace nuvora
