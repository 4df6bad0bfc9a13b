#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

#include "base/Lifetime.h"
#include "base/Published.h"
#include "model/HUDAlert.h"
#include "model/SettingsEnums.h"

namespace nuvora {

class AppSettings;
class DesktopServices;
class Executor;
class HttpClient;
class MessageDialogs;
class Notifications;
class SettingsBackend;
struct RemoteUpdateFeed;

// Checks the maker's update feed and tells the user about a newer version: a
// notice, a desktop notification and a dialog; otherwise at most the feed's
// announcement, once; a check the user asked for ends with a status notice.
class UpdateService final {
public:
    struct Dependencies {
        AppSettings& settings;
        // Where the per-announcement marks are kept (the settings store).
        SettingsBackend& marks;
        HttpClient& http;
        Executor& executor;
        Notifications& notifications;
        MessageDialogs& dialogs;
        DesktopServices& desktop;
        // The running version; "1.0.0" when empty.
        QString currentVersion;
        // The local copy of the feed, read when the feed cannot be fetched.
        QString localFeedPath;
        std::function<void(const HUDAlert& alert, double duration)> showHUD;
        std::function<void()> triggerHaptic;
    };

    explicit UpdateService(Dependencies deps);
    UpdateService(const UpdateService&) = delete;
    UpdateService& operator=(const UpdateService&) = delete;
    ~UpdateService();

    static UpdateService& shared();

    const QString currentVersion;
    static QString canonicalFeedURL();
    static QString canonicalDownloadPageURL();

    Published<QString> latestVersion{QStringLiteral("1.0.0")};
    Published<QString> releaseDate;
    Published<QString> announcementText;
    Published<QString> latestChangelogTitle;
    Published<QStringList> latestChangelogItems;
    Published<bool> hasUpdateAvailable{false};
    Published<QString> downloadURLString;
    // A check is under way; a check asked for meanwhile is dropped.
    Published<bool> isChecking{false};
    Published<QString> lastStatusText;

    // Returns at once; the outcome comes later on the main thread. With
    // showHUDIfNew a newer version is announced; manual ends with a status
    // notice and shows the announcement again.
    void checkForUpdates(bool showHUDIfNew, bool manual = false);
    void openDownloadLink();
    // The feed's download address when it is an http or https one, resolved
    // against the built-in feed address; else the download page.
    void openDirectDownload();

    // Dotted versions compared number by number (pieces that are not numbers
    // are skipped, missing ones count 0).
    static bool isNewer(const QString& candidate, const QString& current);
    // "lastSeenAnnouncement_<version>_<hash>", the hash a 64-bit FNV-1a of the
    // text, the version escaped to safe key characters.
    static QString announcementKey(const QString& version, const QString& text);

    static constexpr int kFeedTimeoutMs = 6000;

private:
    void succeed(const RemoteUpdateFeed& feed, AppLanguage language, bool showHUDIfNew, bool manual);
    void fail(AppLanguage language);
    void showAnnouncementBanner(bool manual);
    void showUpdateDialog(AppLanguage language);

    Dependencies deps_;
    Lifetime life_;
};

}  // namespace nuvora
