#include "services/UpdateService.h"

#include <QFile>
#include <QUrl>

#include "base/Executor.h"
#include "base/Shared.h"
#include "base/WebAddress.h"
#include "model/AppSettings.h"
#include "platform/DesktopServices.h"
#include "platform/HttpClient.h"
#include "platform/MessageDialogs.h"
#include "platform/Notifications.h"
#include "platform/SettingsBackend.h"
#include "services/RemoteUpdateFeed.h"
#include "ui/Color.h"

namespace nuvora {

namespace {

const QString kAppName = QStringLiteral("Nuvora Island Pro");
constexpr qint64 kLocalCopyLimit = 1 << 20;

QString tr(AppLanguage language, const char* vi, const char* en) {
    return QString::fromUtf8(language == AppLanguage::vi ? vi : en);
}

std::optional<RemoteUpdateFeed> fetchFeed(HttpClient& http, const QString& address, const QString& localPath) {
    const QUrl url(address, QUrl::StrictMode);
    if (url.isValid() && !url.scheme().isEmpty()) {
        const HttpResponse response = http.get({url, UpdateService::kFeedTimeoutMs, true, {}});
        if (response.received && response.status >= 200 && response.status <= 299) {
            if (auto feed = RemoteUpdateFeed::decode(response.body)) return feed;
        }
    }
    QFile local(localPath);
    if (localPath.isEmpty() || !local.open(QIODevice::ReadOnly)) return std::nullopt;
    return RemoteUpdateFeed::decode(local.read(kLocalCopyLimit));
}

}  // namespace

UpdateService& UpdateService::shared() { return Shared<UpdateService>::get(); }

UpdateService::UpdateService(Dependencies deps)
    : currentVersion(deps.currentVersion.isEmpty() ? QStringLiteral("1.0.0") : deps.currentVersion),
      deps_(std::move(deps)) {}

UpdateService::~UpdateService() = default;

QString UpdateService::canonicalFeedURL() { return AppSettings::defaultUpdateFeedURL(); }

QString UpdateService::canonicalDownloadPageURL() {
    return QUrl(canonicalFeedURL()).resolved(QUrl(QStringLiteral("/changelog.html"))).toString();
}

void UpdateService::checkForUpdates(bool showHUDIfNew, bool manual) {
    if (isChecking.get()) return;
    isChecking = true;
    AppSettings& settings = deps_.settings;
    if (settings.updateFeedURL().contains(QLatin1String("zerozurovuro"))) settings.setUpdateFeedURL(canonicalFeedURL());
    QString address = settings.updateFeedURL().trimmed();
    if (address.isEmpty()) address = canonicalFeedURL();
    const AppLanguage language = settings.language();

    HttpClient* http = &deps_.http;
    const QString localPath = deps_.localFeedPath;
    deps_.executor.run(
        TaskPriority::utility, [http, address, localPath] { return fetchFeed(*http, address, localPath); },
        life_.guard([this, language, showHUDIfNew, manual](const std::optional<RemoteUpdateFeed>& feed) {
            if (feed) {
                succeed(*feed, language, showHUDIfNew, manual);
            } else {
                fail(language);
            }
        }));
}

void UpdateService::fail(AppLanguage language) {
    isChecking = false;
    lastStatusText = tr(language, "Không thể kết nối máy chủ cập nhật.", "Could not reach update feed.");
}

void UpdateService::succeed(const RemoteUpdateFeed& feed, AppLanguage language, bool showHUDIfNew, bool manual) {
    const bool newer = isNewer(feed.latestVersion, currentVersion);
    isChecking = false;
    latestVersion = feed.latestVersion;
    releaseDate = feed.releaseDate.value_or(QString());
    announcementText = feed.announcementText(language);
    latestChangelogTitle = feed.changelogTitle(language);
    latestChangelogItems = feed.changelogItems(language);
    downloadURLString = feed.downloadUrl.value_or(QString());
    hasUpdateAvailable = newer;

    bool noticed = false;
    if (newer) {
        lastStatusText = tr(language, "Có bản cập nhật mới v", "New version v") + feed.latestVersion +
                         tr(language, "!", " available!");
        if (showHUDIfNew) {
            const QString notice = announcementText.get().isEmpty() ? lastStatusText.get() : announcementText.get();
            if (deps_.triggerHaptic) deps_.triggerHaptic();
            if (deps_.showHUD) deps_.showHUD(HUDAlert::updateAvailable(feed.latestVersion, notice), 8.0);
            QString title = kAppName + tr(language, " — Có bản mới v", " — Update v") + feed.latestVersion;
            QString body = notice;
            deps_.notifications.post(title.replace(QLatin1Char('"'), QLatin1Char('\'')),
                                     body.replace(QLatin1Char('"'), QLatin1Char('\'')), QStringLiteral("Glass"));
            showUpdateDialog(language);
            noticed = true;
        }
    } else {
        lastStatusText = tr(language, "Bạn đang dùng bản mới nhất (v", "You're up to date (v") + currentVersion +
                         QStringLiteral(").");
        if (showHUDIfNew && feed.bannerEnabled.value_or(false) && !announcementText.get().isEmpty()) {
            showAnnouncementBanner(manual);
            noticed = true;
        }
    }
    if (!noticed && manual) {
        if (deps_.triggerHaptic) deps_.triggerHaptic();
        if (deps_.showHUD) {
            deps_.showHUD(HUDAlert::notification(kAppName, lastStatusText.get(), QStringLiteral("checkmark.circle.fill"),
                                                 systemColor(SystemColor::green)),
                          3.0);
        }
    }
}

void UpdateService::showAnnouncementBanner(bool manual) {
    const QString key = announcementKey(latestVersion.get(), announcementText.get());
    const std::optional<QJsonValue> seen = deps_.marks.value(key);
    if (!manual && seen && seen->isBool() && seen->toBool()) return;
    deps_.marks.setValue(key, true);
    if (deps_.triggerHaptic) deps_.triggerHaptic();
    if (deps_.showHUD) {
        deps_.showHUD(HUDAlert::notification(kAppName, announcementText.get(), QStringLiteral("sparkles"),
                                             systemColor(SystemColor::cyan)),
                      4.2);
    }
}

void UpdateService::showUpdateDialog(AppLanguage language) {
    QStringList lines;
    if (!announcementText.get().isEmpty()) lines.push_back(announcementText.get());
    const QStringList& items = latestChangelogItems.get();
    if (!latestChangelogTitle.get().isEmpty() || !items.isEmpty()) {
        lines.push_back(QString());
        if (!latestChangelogTitle.get().isEmpty()) lines.push_back(latestChangelogTitle.get());
        for (qsizetype i = 0; i < items.size() && i < 6; ++i) lines.push_back(QStringLiteral("• ") + items[i]);
    }
    const QString text = lines.isEmpty()
                             ? tr(language, "Phiên bản hiện tại: v", "Current version: v") + currentVersion +
                                   tr(language, ". Bạn có muốn cập nhật ngay không?", ". Would you like to update now?")
                             : lines.join(QLatin1Char('\n'));
    const QString title = language == AppLanguage::vi
                              ? QStringLiteral("Có bản cập nhật mới v") + latestVersion.get() + QStringLiteral("!")
                              : QStringLiteral("New Update Available (v") + latestVersion.get() + QStringLiteral(")");
    const int answer = deps_.dialogs.ask(title, text,
                                         {tr(language, "Cập nhật ngay", "Update Now"), tr(language, "Để sau", "Later")});
    if (answer == 0) openDownloadLink();
}

void UpdateService::openDownloadLink() {
    const QUrl page(canonicalDownloadPageURL());
    if (page.isValid()) deps_.desktop.openUrl(page);
}

void UpdateService::openDirectDownload() {
    const QString& address = downloadURLString.get();
    if (address.isEmpty()) {
        openDownloadLink();
        return;
    }
    // Only a web address is opened, however the feed wrote it: a scheme of its
    // own (file:, an application's) would otherwise resolve to itself.
    const QUrl resolved = QUrl(canonicalFeedURL()).resolved(QUrl(address, QUrl::StrictMode));
    if (isWebAddress(resolved)) {
        deps_.desktop.openUrl(resolved);
    } else {
        openDownloadLink();
    }
}

bool UpdateService::isNewer(const QString& candidate, const QString& current) {
    const auto numbers = [](const QString& version) {
        std::vector<qint64> list;
        for (const QString& piece : version.split(QLatin1Char('.'), Qt::SkipEmptyParts)) {
            // Digits with an optional sign, within the signed 64-bit range.
            const qsizetype start = piece.startsWith(QLatin1Char('+')) || piece.startsWith(QLatin1Char('-')) ? 1 : 0;
            if (piece.size() == start) continue;
            bool digits = true;
            for (qsizetype i = start; i < piece.size(); ++i) digits = digits && piece[i].isDigit() && piece[i].unicode() < 128;
            bool ok = false;
            const qint64 n = piece.toLongLong(&ok, 10);
            if (digits && ok) list.push_back(n);
        }
        return list;
    };
    const std::vector<qint64> a = numbers(candidate);
    const std::vector<qint64> b = numbers(current);
    for (std::size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
        const qint64 x = i < a.size() ? a[i] : 0;
        const qint64 y = i < b.size() ? b[i] : 0;
        if (x != y) return x > y;
    }
    return false;
}

QString UpdateService::announcementKey(const QString& version, const QString& text) {
    quint64 hash = 14695981039346656037ULL;
    for (const char byte : text.toUtf8()) {
        hash ^= static_cast<unsigned char>(byte);
        hash *= 1099511628211ULL;
    }
    QString escaped;
    for (const char byte : version.toUtf8()) {
        const auto c = static_cast<unsigned char>(byte);
        const bool safe = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                          c == '-' || c == '_';
        escaped += safe ? QString(QLatin1Char(static_cast<char>(c))) : QStringLiteral("%%1").arg(c, 2, 16, QLatin1Char('0')).toUpper();
    }
    return QStringLiteral("lastSeenAnnouncement_") + escaped + QLatin1Char('_') +
           QString::number(static_cast<qint64>(hash));
}

}  // namespace nuvora
