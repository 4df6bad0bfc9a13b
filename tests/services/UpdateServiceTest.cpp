/*
 * These tests drive the update feature at three levels: decoding the JSON feed, the version and
 * key helpers, and the whole service. For the service, a fixture wires fakes around a real HTTP
 * client and a loopback server, so a check travels from a served route through the client and
 * decoder to published properties, notices, dialogs and opened addresses. Work is queued rather
 * than run at once, so a test must drain the executor and then the scheduler before it looks at
 * results. The settings store outlives a rebuilt service, which is how a relaunch is imitated.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "model/AppSettings.h"
#include "platform/linux/JsonSettingsBackend.h"
#include "platform/linux/QtHttpClient.h"
#include "services/RemoteUpdateFeed.h"
#include "services/UpdateService.h"
#include "support/FakeDesktopServices.h"
#include "support/FakeMessageDialogs.h"
#include "support/FakeNotifications.h"
#include "support/FakeSettingsBackend.h"
#include "support/LoopbackHttpServer.h"
#include "support/ManualScheduler.h"
#include "support/SteppableExecutor.h"

namespace nuvora::testing {
namespace {

// The version equals the one the fixture's service runs by default, so an unmodified feed means
// "up to date". Several tests make variants by replacing exact byte sequences such as "Hi" or
// ["a","b"]; reformatting this text would make those replacements silently do nothing.
const QByteArray kFixture =
    R"({"latestVersion":"1.4.2","releaseDate":"2026-12-01","downloadUrl":"dl/app.zip","bannerEnabled":true,)"
    R"("announcement":{"vi":null,"en":"Hi"},"changelog":[{"version":"1.4.2","title_en":"New","items_en":["a","b"]}]})";

// Decoding is all or nothing: one known field of the wrong type rejects the whole feed, instead of
// being dropped while the rest is kept.
TEST(RemoteUpdateFeedTest, StrictDecode) {
    struct Case {
        const char* body;
        bool accepted;
    };
    // Only latestVersion is required. For the other top-level fields null counts as absent,
    // unknown names are ignored, and names are case-sensitive: "LatestVersion":3 passes as
    // unknown, and the row with downloadURL fails because of downloadUrl:true. Changelog entries
    // after the first are checked too, as the row with a numeric version in its second entry
    // shows.
    const Case cases[] = {
        {R"({"latestVersion":"1.0"})", true},
        {R"({"latestVersion":"1.0","bannerEnabled":null,"releaseDate":null,"changelog":null,"announcement":null})", true},
        {R"({"latestVersion":"1.0","changelog":[],"unknown":5,"LatestVersion":3})", true},
        {R"({"latestVersion":"1.0","changelog":[{}]})", true},
        {R"({"latestVersion":"1.0","changelog":[{"items_vi":null,"title_en":null}]})", true},
        {R"({"latestVersion":2})", false},
        {R"({"latestVersion":null})", false},
        {R"({"releaseDate":"x"})", false},
        {R"({"latestVersion":"1.0","bannerEnabled":1})", false},
        {R"({"latestVersion":"1.0","bannerEnabled":"true"})", false},
        {R"({"latestVersion":"1.0","releaseDate":5})", false},
        {R"({"latestVersion":"1.0","downloadURL":5,"downloadUrl":true})", false},
        {R"({"latestVersion":"1.0","announcement":"Hi"})", false},
        {R"({"latestVersion":"1.0","announcement":{"en":["Hi"]}})", false},
        {R"({"latestVersion":"1.0","changelog":{}})", false},
        {R"({"latestVersion":"1.0","changelog":["x"]})", false},
        {R"({"latestVersion":"1.0","changelog":[{"items_en":"a"}]})", false},
        {R"({"latestVersion":"1.0","changelog":[{"items_vi":["a",1]}]})", false},
        {R"({"latestVersion":"1.0","changelog":[{"items_vi":["a",null]}]})", false},
        {R"({"latestVersion":"1.0","changelog":[{"title_vi":"a"},{"version":1}]})", false},
        {R"(["latestVersion"])", false},
        {R"({"latestVersion":"1.0")", false},
        {"", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RemoteUpdateFeed::decode(QByteArray(c.body)).has_value(), c.accepted) << c.body;
    }
    // Absent fields stay unset rather than getting defaults, so callers can tell "not given" from
    // false or empty.
    const auto only = RemoteUpdateFeed::decode(R"({"latestVersion":"1.0"})");
    EXPECT_FALSE(only->releaseDate || only->downloadUrl || only->bannerEnabled || only->announcement || only->changelog);
}

TEST(RemoteUpdateFeedTest, LanguageFallback) {
    const auto feed = RemoteUpdateFeed::decode(kFixture);
    // The lines below dereference the optional, so a failed decode has to end the test here.
    ASSERT_TRUE(feed);
    EXPECT_EQ(feed->announcementText(AppLanguage::vi), QStringLiteral("Hi"));  // vi is null
    // The fixture has no title_vi at all; a missing key falls back to English just as the null
    // announcement does.
    EXPECT_EQ(feed->changelogTitle(AppLanguage::vi), QStringLiteral("New"));
    EXPECT_EQ(feed->changelogItems(AppLanguage::en), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    // An empty text in the interface language is taken as it is.
    const auto empty = RemoteUpdateFeed::decode(
        R"({"latestVersion":"1","announcement":{"vi":"","en":"Hi"},"changelog":[{"items_vi":[],"items_en":["x"]},{"title_vi":"later"}]})");
    // Qt treats null and empty strings as equal here, so this checks that "Hi" was not
    // substituted, not which kind of empty string came back.
    EXPECT_EQ(empty->announcementText(AppLanguage::vi), QString());
    EXPECT_TRUE(empty->changelogItems(AppLanguage::vi).isEmpty());
    EXPECT_EQ(empty->changelogTitle(AppLanguage::vi), QString());  // only the first entry counts
    // An empty changelog has no first entry to read, and must give an empty list.
    EXPECT_TRUE(RemoteUpdateFeed::decode(R"({"latestVersion":"1","changelog":[]})")->changelogItems(AppLanguage::en).isEmpty());
}

TEST(UpdateVersionTest, ComparisonTable) {
    struct Case {
        const char* feed;
        const char* current;
        bool newer;
    };
    // Pieces compare as numbers, so 1.10 beats 1.9, and missing trailing pieces count as zero, so
    // 1.2 equals 1.2.0. Pieces that don't parse are skipped, not read as zero: "1..3" becomes 1.3
    // and beats 1.2, whereas 1.0.3 would not. Likewise "1.x.5" becomes 1.5. Digits outside ASCII
    // don't parse either, so the last row shrinks to 1, which is below 1.2.
    const Case cases[] = {
        {"1.2", "1.2.0", false},  {"1.10", "1.9", true},     {"2.0-beta", "1.9.9", true}, {"1.0", "1.0.1", false},
        {"1.0.1", "1.0", true},   {"1..3", "1.2", true},     {"+2", "1", true},           {"-1", "0", false},
        {"1.x.5", "1.4", true},   {"99999999999999999999.1", "0.2", true},  // the huge piece is skipped                {"", "0", false},
        {"1.2 ", "1.2", false},   {"1.٣", "1.2", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(UpdateService::isNewer(QString::fromUtf8(c.feed), QString::fromUtf8(c.current)), c.newer)
            << c.feed << " vs " << c.current;
    }
}

// The key marks an announcement as seen and is stored between launches, so its exact spelling
// matters: a different hash or format would make banners already seen appear again.
TEST(UpdateVersionTest, AnnouncementKeyIsStableAndSafe) {
    // The 64-bit FNV-1a of the UTF-8 text, written as a signed number.
    EXPECT_EQ(UpdateService::announcementKey(QStringLiteral("1.4.2"), QStringLiteral("Hi")),
              QStringLiteral("lastSeenAnnouncement_1.4.2_659600357151446458"));
    // With no bytes to hash, the result is the FNV-1a starting value 14695981039346656037, which
    // becomes this negative number when read as signed 64-bit.
    EXPECT_EQ(UpdateService::announcementKey(QStringLiteral("1"), QString()),
              QStringLiteral("lastSeenAnnouncement_1_-3750763034362895579"));
    // Takes the part between the first and second underscore, the version. Slashes and spaces are
    // percent-encoded while dots stay as they are.
    EXPECT_EQ(UpdateService::announcementKey(QStringLiteral("../a/b c"), QStringLiteral("x")).section('_', 1, 1),
              QStringLiteral("..%2Fa%2Fb%20c"));
}

// The service against a real web client and a loopback feed.
struct UpdateServiceTest : ::testing::Test {
    // Members are built in this order and destroyed in reverse. The scheduler needs the clock, the
    // executor needs the scheduler and the settings need the store, while the service comes last
    // so that it goes away before everything it was given.
    ManualClock clock;
    ManualScheduler scheduler{clock};
    SteppableExecutor executor{scheduler};
    FakeSettingsBackend store;
    AppSettings settings{store};
    LoopbackHttpServer server;
    QtHttpClient http;
    FakeNotifications notifications;
    FakeMessageDialogs dialogs;
    FakeDesktopServices desktop;
    QTemporaryDir data;
    struct Shown {
        HUDAlert alert;
        double duration;
    };
    // Notices in the order shown, across rebuilds; a test that wants to count afresh must clear
    // it.
    std::vector<Shown> huds;
    int haptics = 0;
    std::unique_ptr<UpdateService> service;

    // The language is fixed because the expected texts are literal, and the feed address points at
    // the loopback server, so checks stay on this machine.
    UpdateServiceTest() {
        settings.setLanguage(AppLanguage::en);
        settings.setUpdateFeedURL(server.url(QStringLiteral("/updates.json")).toString());
        rebuild();
    }
    // A fresh service over the same settings store, as at the next launch.
    void rebuild(const QString& version = QStringLiteral("1.4.2")) {
        // The store is passed again unchanged, so seen-announcement marks carry over, while the
        // published properties start afresh.
        service = std::make_unique<UpdateService>(UpdateService::Dependencies{
            settings, store, http, executor, notifications, dialogs, desktop, version, localCopy(),
            [this](const HUDAlert& a, double d) { huds.push_back({a, d}); }, [this] { ++haptics; }});
    }
    // Just a path: the file doesn't exist until writeLocalCopy is called, so by default a failed
    // download has nothing to fall back on.
    QString localCopy() const { return data.filePath(QStringLiteral("updates.json")); }
    void writeLocalCopy(const QByteArray& body) {
        QFile f(localCopy());
        // A fatal assertion in a helper leaves the helper, not the calling test.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(body);
    }
    // Runs one check to its end. Starting a check merely queues a job; the executor then performs
    // it, and the scheduler delivers what is left.
    void check(bool manual) {
        service->checkForUpdates(true, manual);
        executor.runAll();
        scheduler.runUntilIdle();
    }
};

TEST_F(UpdateServiceTest, NewerVersionGetsNoticeNotificationAndDialog) {
    // One patch level below the feed's 1.4.2, so the check takes the new-version path.
    rebuild(QStringLiteral("1.4.1"));
    QByteArray feed = kFixture;
    // Double quotes inside the announcement show where the text is passed on as is and where it is
    // altered.
    feed.replace("\"Hi\"", R"("Say \"hi\"")");
    feed.replace(R"(["a","b"])", R"(["1","2","3","4","5","6","7","8","9"])");
    server.route(QStringLiteral("/updates.json"), 200, feed);
    // Index of the first button, "Update Now", which leads to the opened page checked at the end.
    dialogs.answer = 0;
    check(false);

    EXPECT_FALSE(service->isChecking.get());
    EXPECT_TRUE(service->hasUpdateAvailable.get());
    EXPECT_EQ(service->latestVersion.get(), QStringLiteral("1.4.2"));
    EXPECT_EQ(service->releaseDate.get(), QStringLiteral("2026-12-01"));
    // The property keeps all nine items; the cut to six applies to the dialog text alone.
    EXPECT_EQ(service->latestChangelogItems->size(), 9);
    EXPECT_EQ(service->lastStatusText.get(), QStringLiteral("New version v1.4.2 available!"));
    // The feed also has its banner enabled, yet a single notice appears: the update notice takes
    // the banner's place and carries its text.
    ASSERT_EQ(huds.size(), 1u);
    EXPECT_EQ(huds[0].alert, HUDAlert::updateAvailable(QStringLiteral("1.4.2"), QStringLiteral("Say \"hi\"")));
    EXPECT_EQ(huds[0].duration, 8.0);
    EXPECT_EQ(haptics, 1);
    ASSERT_EQ(notifications.posted.size(), 1);
    EXPECT_EQ(notifications.posted[0].title, QStringLiteral("Nuvora Island Pro — Update v1.4.2"));
    // The notification body gets single quotes, while the notice and the dialog keep the double
    // ones.
    EXPECT_EQ(notifications.posted[0].body, QStringLiteral("Say 'hi'"));
    EXPECT_EQ(notifications.posted[0].sound, QStringLiteral("Glass"));
    ASSERT_EQ(dialogs.asked.size(), 1);
    EXPECT_EQ(dialogs.asked[0].title, QStringLiteral("New Update Available (v1.4.2)"));
    // Announcement, blank line, changelog title, then at most six bullets, so items 7 to 9 are
    // missing here.
    EXPECT_EQ(dialogs.asked[0].text,
              QStringLiteral("Say \"hi\"\n\nNew\n• 1\n• 2\n• 3\n• 4\n• 5\n• 6"));
    EXPECT_EQ(dialogs.asked[0].buttons, (QStringList{QStringLiteral("Update Now"), QStringLiteral("Later")}));
    // "Update Now" opens the download page, not the feed's own downloadUrl.
    EXPECT_EQ(desktop.opened, QList<QUrl>{QUrl(UpdateService::canonicalDownloadPageURL())});
    // The feed was asked for once, bypassing caches.
    EXPECT_EQ(server.requestCount(QStringLiteral("/updates.json")), 1);
}

TEST_F(UpdateServiceTest, NewerVersionWithoutTextsInVietnamese) {
    settings.setLanguage(AppLanguage::vi);
    rebuild(QStringLiteral("1.0"));
    // With neither announcement nor changelog, each text must come from its built-in fallback.
    server.route(QStringLiteral("/updates.json"), 200, R"({"latestVersion":"2.0"})");
    check(false);
    ASSERT_EQ(huds.size(), 1u);
    // The version line stands in for the missing announcement.
    EXPECT_EQ(huds[0].alert, HUDAlert::updateAvailable(QStringLiteral("2.0"), QStringLiteral("Có bản cập nhật mới v2.0!")));
    EXPECT_EQ(notifications.posted[0].title, QStringLiteral("Nuvora Island Pro — Có bản mới v2.0"));
    EXPECT_EQ(dialogs.asked[0].title, QStringLiteral("Có bản cập nhật mới v2.0!"));
    // Without an announcement or changelog the dialog names the running version and asks the
    // question instead.
    EXPECT_EQ(dialogs.asked[0].text, QStringLiteral("Phiên bản hiện tại: v1.0. Bạn có muốn cập nhật ngay không?"));
    EXPECT_EQ(dialogs.asked[0].buttons, (QStringList{QStringLiteral("Cập nhật ngay"), QStringLiteral("Để sau")}));
    EXPECT_TRUE(desktop.opened.isEmpty());  // "Later"
}

TEST_F(UpdateServiceTest, BannerOncePerKeyAcrossLaunchesEveryTimeByHand) {
    server.route(QStringLiteral("/updates.json"), 200, kFixture);
    check(false);
    EXPECT_FALSE(service->hasUpdateAvailable.get());
    EXPECT_EQ(service->lastStatusText.get(), QStringLiteral("You're up to date (v1.4.2)."));
    ASSERT_EQ(huds.size(), 1u);
    EXPECT_EQ(huds[0].alert, HUDAlert::notification(QStringLiteral("Nuvora Island Pro"), QStringLiteral("Hi"),
                                                    QStringLiteral("sparkles"), systemColor(SystemColor::cyan)));
    EXPECT_EQ(huds[0].duration, 4.2);
    EXPECT_TRUE(dialogs.asked.isEmpty());
    EXPECT_TRUE(notifications.posted.isEmpty());

    // The next launch's automatic check shows nothing; a manual one shows the
    // banner again and no status notice.
    rebuild();
    check(false);
    // The mark lives in the store, which the rebuilt service shares, so the count stays at one.
    EXPECT_EQ(huds.size(), 1u);
    check(true);
    ASSERT_EQ(huds.size(), 2u);
    EXPECT_EQ(huds[1].alert, huds[0].alert);
    // A changed text is a new key.
    QByteArray other = kFixture;
    // The version stays 1.4.2; the changed text alone alters the hash and so the key.
    other.replace("\"Hi\"", "\"Hello\"");
    server.route(QStringLiteral("/updates.json"), 200, other);
    check(false);
    EXPECT_EQ(huds.size(), 3u);
}

// Two runs of the program over the real settings file: the mark, keyed by a
// version with odd characters, is found again after a restart.
TEST_F(UpdateServiceTest, BannerMarkSurvivesARestartInTheSettingsFile) {
    const QString file = data.filePath(QStringLiteral("settings.json"));
    QByteArray feed = kFixture;
    // After JSON unescaping the version reads 1.4/2 "beta", so the stored key has to survive a
    // slash, a space and quotes.
    feed.replace("\"1.4.2\"", "\"1.4/2 \\\"beta\\\"\"");
    server.route(QStringLiteral("/updates.json"), 200, feed);
    // Backend, settings and service are all created inside the loop, so the second run knows just
    // what the file holds.
    for (int run = 0; run < 2; ++run) {
        JsonSettingsBackend backend(file, scheduler);
        AppSettings runSettings(backend);
        runSettings.setLanguage(AppLanguage::en);
        runSettings.setUpdateFeedURL(server.url(QStringLiteral("/updates.json")).toString());
        // The running version 9.0 is above the feed's, which keeps the check on the banner path
        // instead of the update path.
        UpdateService runService({runSettings, backend, http, executor, notifications, dialogs, desktop,
                                  QStringLiteral("9.0"), localCopy(),
                                  [this](const HUDAlert& a, double d) { huds.push_back({a, d}); }, {}});
        runService.checkForUpdates(true, false);
        executor.runAll();
        scheduler.runUntilIdle();
        EXPECT_EQ(runService.latestVersion.get(), QStringLiteral("1.4/2 \"beta\""));
        // Writes the mark out before the backend is destroyed, so the next run can read it.
        backend.flush();
    }
    // Both runs share this list, so one entry means the second run found the first run's mark.
    EXPECT_EQ(huds.size(), 1u);
}

TEST_F(UpdateServiceTest, StatusNoticeOnlyForAManualCheckWithoutBanner) {
    QByteArray feed = kFixture;
    feed.replace("\"bannerEnabled\":true", "\"bannerEnabled\":false");
    server.route(QStringLiteral("/updates.json"), 200, feed);
    check(false);
    EXPECT_TRUE(huds.empty());
    check(true);
    ASSERT_EQ(huds.size(), 1u);
    EXPECT_EQ(huds[0].alert, HUDAlert::notification(QStringLiteral("Nuvora Island Pro"),
                                                    QStringLiteral("You're up to date (v1.4.2)."),
                                                    QStringLiteral("checkmark.circle.fill"),
                                                    systemColor(SystemColor::green)));
    EXPECT_EQ(huds[0].duration, 3.0);
    // One for both checks together: the silent automatic check gives no haptic feedback either.
    EXPECT_EQ(haptics, 1);
}

TEST_F(UpdateServiceTest, FailuresFallBackToTheLocalCopyElseChangeOnlyTheStatus) {
    struct Case {
        const char* name;
        LoopbackHttpServer::Answer answer;
    };
    // The 404 carries a perfectly valid feed as its body, so the status code alone must cause the
    // fallback. The last two rows arrive with status 200 and must fail in decoding.
    const Case cases[] = {
        {"404", {404, kFixture, false}},
        {"500", {500, {}, false}},
        {"broken JSON", {200, "{\"latestVersion\":", false}},
        {"wrong type", {200, R"({"latestVersion":"1.0","bannerEnabled":"yes"})", false}},
    };
    // Version 1.4.3 differs from the 1.4.2 served with the 404, so the resulting value reveals
    // which source was used.
    writeLocalCopy(R"({"latestVersion":"1.4.3","downloadUrl":"https://cdn.example/app.tar.gz"})");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.route(QStringLiteral("/updates.json"), c.answer);
        // A new service starts without the previous case's values, which would otherwise satisfy
        // the checks below.
        rebuild();
        check(false);
        EXPECT_EQ(service->latestVersion.get(), QStringLiteral("1.4.3"));
        EXPECT_EQ(service->downloadURLString.get(), QStringLiteral("https://cdn.example/app.tar.gz"));
    }

    // Without a local copy: only the status line changes, even by hand.
    ASSERT_TRUE(QFile::remove(localCopy()));
    rebuild();
    server.route(QStringLiteral("/updates.json"), 200, kFixture);
    // A successful check first fills the properties, so the failed one has something it could
    // wrongly wipe.
    check(false);
    // Drops the notices gathered by the checks so far; what remains afterwards comes from the
    // failed manual check.
    huds.clear();
    server.route(QStringLiteral("/updates.json"), 503, {});
    check(true);
    EXPECT_EQ(service->lastStatusText.get(), QStringLiteral("Could not reach update feed."));
    EXPECT_EQ(service->latestVersion.get(), QStringLiteral("1.4.2"));
    EXPECT_EQ(service->announcementText.get(), QStringLiteral("Hi"));
    EXPECT_FALSE(service->isChecking.get());
    EXPECT_TRUE(huds.empty());
}

TEST_F(UpdateServiceTest, FeedAddressRules) {
    server.route(QStringLiteral("/updates.json"), 200, R"({"latestVersion":"1.0"})");
    // Blanks around the address are dropped, the setting itself is kept.
    const QString padded = QStringLiteral("  ") + server.url(QStringLiteral("/updates.json")).toString() + QStringLiteral("\n");
    // The request must reach the trimmed address, while the stored text keeps its blanks exactly
    // as typed.
    settings.setUpdateFeedURL(padded);
    check(false);
    EXPECT_EQ(server.requestCount(QStringLiteral("/updates.json")), 1);
    EXPECT_EQ(settings.updateFeedURL(), padded);

    // The former host's address is repaired to the built-in one.
    settings.setUpdateFeedURL(QStringLiteral("https://zerozurovuro.example/feed.json"));
    // The repair is done directly in this call, before any queued work runs, so the setting can be
    // checked at once.
    service->checkForUpdates(true, false);
    EXPECT_EQ(settings.updateFeedURL(), UpdateService::canonicalFeedURL());
    // A second check while one runs is dropped.
    service->checkForUpdates(true, true);
    // The job is left queued: running it would send the request to the built-in address rather
    // than to the loopback server.
    EXPECT_EQ(executor.pendingCount(), 1u);
}

TEST_F(UpdateServiceTest, SlowFeedTimesOutToTheLocalCopy) {
    // The client's own time limit is proved with the real client elsewhere;
    // here the request asks for it.
    struct RecordingHttp final : HttpClient {
        QList<HttpRequest> requests;
        HttpResponse get(const HttpRequest& r) override {
            requests.push_back(r);
            // A default response counts as a failed download, which is what sends the service to
            // the local copy.
            return {};
        }
    } recording;
    writeLocalCopy(R"({"latestVersion":"1.4.2"})");
    // Built directly because rebuild() always passes the real client. Both callbacks are empty, so
    // this manual check must also finish without them.
    service = std::make_unique<UpdateService>(UpdateService::Dependencies{
        settings, store, recording, executor, notifications, dialogs, desktop, QStringLiteral("1.4.2"), localCopy(), {}, {}});
    check(true);
    ASSERT_EQ(recording.requests.size(), 1);
    // The service sets the limit per request, six seconds here, along with the demand to go to the
    // network.
    EXPECT_EQ(recording.requests[0].timeoutMs, 6000);
    EXPECT_TRUE(recording.requests[0].alwaysNetwork);
    EXPECT_TRUE(recording.requests[0].headers.isEmpty());
    // This text, rather than the unreachable-feed one, shows that the local copy was read and
    // compared.
    EXPECT_EQ(service->lastStatusText.get(), QStringLiteral("You're up to date (v1.4.2)."));
}

TEST_F(UpdateServiceTest, DirectDownloadOpensOnlyWebAddresses) {
    struct Case {
        const char* downloadUrl;
        const char* opened;
    };
    const QString page = UpdateService::canonicalDownloadPageURL();
    // A null second value means the download page is expected instead. Relative paths resolve
    // against the built-in update host, not the loopback address the feed came from. The httpx row
    // rules out a simple "starts with http" test, and an empty address also leads to the page.
    const Case cases[] = {
        {"https://cdn.example/app.tar.gz", "https://cdn.example/app.tar.gz"},
        {"http://cdn.example/app.tar.gz", "http://cdn.example/app.tar.gz"},
        {"dl/app.zip", "https://updates.nuvoraisland.app/dl/app.zip"},
        {"/files/app.zip", "https://updates.nuvoraisland.app/files/app.zip"},
        {"file:///etc/passwd", nullptr},
        {"nuvora-island://run", nullptr},
        {"javascript:alert(1)", nullptr},
        {"httpx://cdn.example/x", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.downloadUrl);
        desktop.opened.clear();
        // The row's address is pasted in unescaped, so rows must not contain quotes or
        // backslashes. Version 1.0 is older than the running one, so no update dialog appears and
        // the one opened address comes from openDirectDownload().
        server.route(QStringLiteral("/updates.json"), 200,
                     QByteArray(R"({"latestVersion":"1.0","downloadUrl":")") + c.downloadUrl + "\"}");
        check(false);
        service->openDirectDownload();
        ASSERT_EQ(desktop.opened.size(), 1);
        EXPECT_EQ(desktop.opened[0].toString(), c.opened ? QString::fromUtf8(c.opened) : page);
    }
    // Pins the literal address, since the comparisons above would follow any change to the
    // constant.
    EXPECT_EQ(page, QStringLiteral("https://updates.nuvoraisland.app/changelog.html"));
}

}  // namespace
}  // namespace nuvora::testing
