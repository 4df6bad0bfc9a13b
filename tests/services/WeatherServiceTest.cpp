/*
 * These tests run WeatherService through its whole fetch: a place lookup at a primary service, a
 * secondary one when that gives no usable place, then the forecast, with the outcome read from the
 * service's current snapshot. Most fetches go over HTTP to a loopback server, while time and
 * background work move only when a test steps them. A test therefore sets its routes first, builds
 * the service and then drains the executor and the scheduler before it looks at the result. The
 * static helpers for coordinates, forecast bodies and weather codes are also tested directly,
 * without a fetch.
 */
#include <gtest/gtest.h>

#include <QUrlQuery>

#include "model/AppSettings.h"
#include "platform/linux/QtHttpClient.h"
#include "services/WeatherService.h"
#include "support/FakeHttpClient.h"
#include "support/FakeSettingsBackend.h"
#include "support/LoopbackHttpServer.h"
#include "support/ManualScheduler.h"
#include "support/SteppableExecutor.h"

namespace nuvora::testing {
namespace {

// The fractions show the rounding: 21.4 is published as 21, 25.6 as 26 and 17.2 as 17. Code 61
// reads as "Rain".
const QByteArray kForecast =
    R"({"current":{"temperature_2m":21.4,"weather_code":61},"daily":{"temperature_2m_max":[25.6],"temperature_2m_min":[17.2]}})";

// The service against a real web client and a loopback server that stands in
// for all three services (they differ by path).
struct WeatherServiceTest : ::testing::Test {
    // The order of these members matters. The scheduler holds the clock, the executor holds the
    // scheduler and the settings hold the store, so each must be built after what it refers to.
    // The service comes last and is thus destroyed first, while everything it was given still
    // exists.
    ManualClock clock;
    ManualScheduler scheduler{clock};
    SteppableExecutor executor{scheduler};
    FakeSettingsBackend store;
    AppSettings settings{store};
    LoopbackHttpServer server;
    QtHttpClient http;
    std::unique_ptr<WeatherService> service;

    // The expected texts are English unless a test switches the language itself.
    WeatherServiceTest() { settings.setLanguage(AppLanguage::en); }
    WeatherService::Endpoints endpoints() const { return {server.url({}), server.url({}), server.url({})}; }
    // Builds the service (which fetches at once) and lets the fetch finish.
    WeatherService& start() {
        // Routes must be in place before this point, because the fetch runs to its end before
        // start() returns.
        service = std::make_unique<WeatherService>(
            WeatherService::Dependencies{settings, http, executor, scheduler, endpoints()});
        finishFetches();
        return *service;
    }
    // The executor goes first, so that anything its work hands to the scheduler is also run before
    // the checks.
    void finishFetches() {
        executor.runAll();
        scheduler.runUntilIdle();
    }
};

// A place is usable when the body is a JSON object with numeric latitude and longitude; the city
// is optional. The two services differ in how they treat the name: the primary's city is trimmed
// and may fall back to the region, while the secondary's is taken as it stands, even when empty.
TEST_F(WeatherServiceTest, PlaceFromThePrimaryElseTheSecondary) {
    struct Case {
        const char* name;
        int primaryStatus;
        QByteArray primary;
        QByteArray secondary;  // empty: the secondary answers 404 with no body
        const char* city;      // nullptr: nothing is published
        int secondaryRequests;
    };
    // Some rows worth tracing: a blank primary city gives "Local" although a region is present,
    // and the region is used, with its leading space, when the city key is absent. A 429 with a
    // good body still counts, so the secondary is not asked. A latitude sent as the text "1" is
    // refused, and the secondary's 3 and 4 without a city then give "Local".
    const Case cases[] = {
        {"trimmed city", 200, R"({"latitude":21,"longitude":105.8,"city":"  Hà Nội \n","region":"R"})", {}, "Hà Nội", 0},
        {"blank city is not the region", 200, R"({"latitude":1,"longitude":2,"city":"   ","region":"R"})", {}, "Local", 0},
        {"region untrimmed", 200, R"({"latitude":1,"longitude":2,"region":" Saigon"})", {}, " Saigon", 0},
        {"city of the wrong type", 200, R"({"latitude":1,"longitude":2,"city":5})", {}, "Local", 0},
        {"error object", 200, R"({"success":false,"message":"limit"})", R"({"latitude":1,"longitude":2,"city":""})", "", 1},
        {"status ignored", 429, R"({"latitude":1,"longitude":2,"city":"Hue"})", {}, "Hue", 0},
        {"text coordinate", 200, R"({"latitude":"1","longitude":2,"city":"X"})", R"({"latitude":3,"longitude":4})", "Local", 1},
        {"broken JSON", 500, "<html>", R"({"latitude":3,"longitude":4,"city":" Da Lat "})", " Da Lat ", 1},
        {"not an object", 200, "[1,2]", R"({"latitude":3,"longitude":true})", nullptr, 1},
        {"both down", 404, {}, {}, nullptr, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new server for each case starts the request counts at zero.
        LoopbackHttpServer local;
        local.route(QStringLiteral("/"), c.primaryStatus, c.primary);
        if (!c.secondary.isEmpty()) local.route(QStringLiteral("/json/"), 200, c.secondary);
        local.route(QStringLiteral("/v1/forecast"), 200, kForecast);
        // Built directly rather than through start(), since the endpoints must point at this
        // case's server. Being declared after that server, the service is also destroyed before
        // it.
        WeatherService weather({settings, http, executor, scheduler, {local.url({}), local.url({}), local.url({})}});
        finishFetches();
        if (c.city) {
            EXPECT_EQ(weather.current->city, QString::fromUtf8(c.city));
            EXPECT_EQ(weather.current->temperatureC, 21);
        } else {
            // With no place there is nothing to ask a forecast for, so the placeholder stays and
            // the forecast path sees no request.
            EXPECT_EQ(weather.current.get(), WeatherSnapshot::placeholder());
            EXPECT_EQ(local.requestCount(QStringLiteral("/v1/forecast")), 0);
        }
        // Zero here proves that the secondary is a fallback and is not asked alongside the
        // primary.
        EXPECT_EQ(local.requestCount(QStringLiteral("/json/")), c.secondaryRequests);
    }
}

TEST_F(WeatherServiceTest, ForecastRequestAndReading) {
    // The tiny negative longitude checks that the sign survives and that the query gets plain
    // digits, not an exponent.
    server.route(QStringLiteral("/"), 200, R"({"latitude":21,"longitude":-0.0001,"city":"Hanoi"})");
    server.route(QStringLiteral("/v1/forecast"), 200, kForecast);
    WeatherService& weather = start();

    EXPECT_EQ(weather.current.get(), (WeatherSnapshot{21, QStringLiteral("Rain"), QStringLiteral("cloud.rain.fill"), 26,
                                                      17, QStringLiteral("Hanoi"), QStringLiteral("#0A84FF")}));
    // This must hold before the last request is taken as the forecast below. The place lookup
    // comes first because the forecast needs its coordinates.
    ASSERT_EQ(server.requestCount(QStringLiteral("/v1/forecast")), 1);
    for (const auto& r : server.requests()) EXPECT_EQ(r.headers.value("user-agent"), "ZerozuRovuroPro/1.0");
    const auto& forecast = server.requests().last();
    // The whole target is compared, so parameter order, unescaped commas and the ".0" on a whole
    // latitude are all fixed here.
    EXPECT_EQ(forecast.target,
              QStringLiteral("/v1/forecast?latitude=21.0&longitude=-0.0001&current=temperature_2m,weather_code"
                             "&daily=temperature_2m_max,temperature_2m_min&timezone=auto&forecast_days=1"));
}

TEST_F(WeatherServiceTest, CoordinatesInFixedShortestForm) {
    // Whole numbers keep one decimal, 1e-7 is written out in full, and 0.1 + 0.2 needs all 17
    // digits because a shorter text would read back as a different double.
    const std::pair<double, const char*> cases[] = {
        {21, "21.0"}, {-33.8688, "-33.8688"}, {0.0001, "0.0001"}, {1e-7, "0.0000001"}, {105.85, "105.85"},
        {0, "0.0"},   {0.1 + 0.2, "0.30000000000000004"},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(WeatherService::coordinateText(value), QLatin1String(text));
}

TEST_F(WeatherServiceTest, ForecastBodies) {
    // A row without a reading means that the whole body is refused, not that single values are
    // missing.
    struct Case {
        const char* body;
        std::optional<std::array<qint64, 3>> reading;  // temperature, high, low
        const char* condition = "Rain";
    };
    // Halves round away from zero: 27.5 gives 28 and -2.5 gives -3. A missing high or low becomes
    // the rounded temperature plus or minus 3, so -2.5 has a high of 0; adding 3 before rounding
    // would give 1. An array with one wrong element is dropped whole, which is why [12.5,"x"]
    // yields 17. An unusable code reads as "Clear Sky", but a temperature or high beyond the
    // 64-bit range refuses the body.
    const Case cases[] = {
        {R"({"current":{"temperature_2m":27.5,"weather_code":61}})", {{28, 31, 25}}},
        {R"({"current":{"temperature_2m":-2.5,"weather_code":61},"daily":{}})", {{-3, 0, -6}}},
        {R"({"current":{"temperature_2m":27.49,"weather_code":61},"daily":{"temperature_2m_max":[],"temperature_2m_min":[]}})", {{27, 30, 24}}},
        {R"({"current":{"temperature_2m":20,"weather_code":61},"daily":{"temperature_2m_max":[null],"temperature_2m_min":[12.5,"x"]}})", {{20, 23, 17}}},
        {R"({"current":{"temperature_2m":20,"weather_code":61},"daily":{"temperature_2m_max":[24.5,1],"temperature_2m_min":true}})", {{20, 25, 17}}},
        {R"({"current":{"temperature_2m":20}})", {{20, 23, 17}}, "Clear Sky"},
        {R"({"current":{"temperature_2m":20,"weather_code":3.0}})", {{20, 23, 17}}, "Overcast"},
        {R"({"current":{"temperature_2m":20,"weather_code":3.5}})", {{20, 23, 17}}, "Clear Sky"},
        {R"({"current":{"temperature_2m":20,"weather_code":"3"}})", {{20, 23, 17}}, "Clear Sky"},
        {R"({"current":{"temperature_2m":"20"}})", std::nullopt},
        {R"({"current":{"temperature_2m":true}})", std::nullopt},
        {R"({"current":{}})", std::nullopt},
        {R"({"current":[20]})", std::nullopt},
        {R"({"current":{"temperature_2m":1e300}})", std::nullopt},
        {R"({"current":{"temperature_2m":9.3e18}})", std::nullopt},
        {R"({"current":{"temperature_2m":20},"daily":{"temperature_2m_max":[1e19]}})", std::nullopt},
        {R"({"current":{"temperature_2m":20)", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        const auto snapshot = WeatherService::parseForecast(QByteArray(c.body), QStringLiteral("City"), false);
        // Stops at a mismatch, since the lines below dereference both optionals.
        ASSERT_EQ(snapshot.has_value(), c.reading.has_value());
        if (!snapshot) continue;
        EXPECT_EQ(snapshot->temperatureC, (*c.reading)[0]);
        EXPECT_EQ(snapshot->highC, (*c.reading)[1]);
        EXPECT_EQ(snapshot->lowC, (*c.reading)[2]);
        EXPECT_EQ(snapshot->condition, QLatin1String(c.condition));
        EXPECT_EQ(snapshot->city, QStringLiteral("City"));
    }
}

TEST_F(WeatherServiceTest, WeatherCodeTable) {
    struct Row {
        std::vector<qint64> codes;
        const char* en;
        const char* vi;
        const char* symbol;
        const char* accent;
    };
    // The last row is the fallback for codes outside the table. It borrows symbol and accent from
    // the partly cloudy row but has its own text. The value 1 << 40 has zero in its low 32 bits,
    // so narrowing it to an int would wrongly give "Clear Sky".
    const Row rows[] = {
        {{0}, "Clear Sky", "Trời quang", "sun.max.fill", "#FFD60A"},
        {{1, 2}, "Partly Cloudy", "Ít mây", "cloud.sun.fill", "#64D2FF"},
        {{3}, "Overcast", "Nhiều mây", "cloud.fill", "#8E8E93"},
        {{45, 48}, "Foggy", "Sương mù", "cloud.fog.fill", "#AEAEB2"},
        {{51, 53, 55, 56, 57}, "Drizzle", "Mưa phùn", "cloud.drizzle.fill", "#5AC8FA"},
        {{61, 63, 65, 66, 67, 80, 81, 82}, "Rain", "Có mưa", "cloud.rain.fill", "#0A84FF"},
        {{71, 73, 75, 77, 85, 86}, "Snow", "Có tuyết", "cloud.snow.fill", "#E5F4FF"},
        {{95, 96, 99}, "Thunderstorm", "Mưa dông", "cloud.bolt.rain.fill", "#BF5AF2"},
        {{4, 44, 100, -1, 98, 1LL << 40}, "Cloudy", "Có mây", "cloud.sun.fill", "#64D2FF"},
    };
    for (const Row& row : rows) {
        for (qint64 code : row.codes) {
            SCOPED_TRACE(code);
            const auto en = WeatherService::mapWMOCode(code, false);
            const auto vi = WeatherService::mapWMOCode(code, true);
            EXPECT_EQ(en.text, QString::fromUtf8(row.en));
            EXPECT_EQ(vi.text, QString::fromUtf8(row.vi));
            EXPECT_EQ(en.symbolName, QLatin1String(row.symbol));
            EXPECT_EQ(vi.accentHex, QLatin1String(row.accent));
        }
    }
}

TEST_F(WeatherServiceTest, LastReadingStaysOnFailureAndLanguageIsReadPerFetch) {
    server.route(QStringLiteral("/"), 200, R"({"latitude":1,"longitude":2,"city":"Hue"})");
    server.route(QStringLiteral("/v1/forecast"), 200, kForecast);
    WeatherService& weather = start();
    // Kept as a copy, to compare with what is published after the failed refresh.
    const WeatherSnapshot first = weather.current.get();
    EXPECT_EQ(first.condition, QStringLiteral("Rain"));

    // Nothing happens before the half hour; then the forecast breaks.
    settings.setLanguage(AppLanguage::vi);
    // One second short of the interval nothing is queued, which also shows that changing the
    // language does not start a fetch by itself.
    scheduler.advanceSeconds(WeatherService::kRefreshSeconds - 1);
    EXPECT_EQ(executor.pendingCount(), 0u);
    server.route(QStringLiteral("/v1/forecast"), 200, R"({"current":{"temperature_2m":"hot"}})");
    scheduler.advanceSeconds(1);
    finishFetches();
    // The kept reading is still in English although the language is now Vietnamese: the text is
    // fixed when a reading is made.
    EXPECT_EQ(weather.current.get(), first);

    // The next refresh speaks the language chosen since.
    server.route(QStringLiteral("/v1/forecast"), 200, kForecast);
    // A full interval after the failed fetch the next one runs, so a failure does not end the
    // refreshing.
    scheduler.advanceSeconds(WeatherService::kRefreshSeconds);
    finishFetches();
    EXPECT_EQ(weather.current->condition, QStringLiteral("Có mưa"));
}

TEST_F(WeatherServiceTest, TimeLimitsAndCachePolicyOfEachRequest) {
    FakeHttpClient fake;
    // The first two bases differ in their trailing slash, and both must resolve to a proper path.
    // The primary has no answer set, which forces the fallback and so records three requests in
    // order: primary, secondary, forecast.
    const WeatherService::Endpoints base{QUrl(QStringLiteral("https://geo.one")), QUrl(QStringLiteral("https://geo.two/")),
                                         QUrl(QStringLiteral("https://forecast.test"))};
    fake.answer(QStringLiteral("https://geo.two/json/"), 200, R"({"latitude":1,"longitude":2})");
    fake.answer(QStringLiteral("https://forecast.test/v1/forecast"), 200, kForecast);
    WeatherService weather({settings, fake, executor, scheduler, base});
    finishFetches();
    // Guards the indexing below.
    ASSERT_EQ(fake.requests.size(), 3);
    EXPECT_EQ(fake.requests[0].url.toString(), QStringLiteral("https://geo.one/"));
    EXPECT_EQ(fake.requests[0].timeoutMs, 6000);
    EXPECT_EQ(fake.requests[1].timeoutMs, 6000);
    EXPECT_EQ(fake.requests[2].timeoutMs, 7000);
    for (const auto& r : fake.requests) EXPECT_FALSE(r.alwaysNetwork);
    EXPECT_EQ(weather.current->city, QStringLiteral("Local"));
}

}  // namespace
}  // namespace nuvora::testing
