#include "services/DownloadMonitor.h"

#include <QDir>
#include <QFileInfo>
#include <QStringDecoder>

#include <filesystem>
#include <system_error>

#include "base/Clock.h"
#include "base/Scheduler.h"
#include "base/Shared.h"
#include "platform/ExtendedAttributes.h"
#include "platform/FolderWatch.h"
#include "platform/PartialDownloadQuery.h"
#include "services/ByteCountText.h"
#include "services/DownloadNames.h"

namespace nuvora {

namespace {

const QString kProgressAttribute = QStringLiteral("com.apple.progress.fractionCompleted");

// The folder's entries in listing order, hidden ones included; nothing when it
// cannot be listed.
std::optional<std::vector<QString>> listFolder(const QString& folder) {
    if (folder.isEmpty()) return std::nullopt;
    std::error_code ec;
    std::filesystem::directory_iterator it(folder.toStdString(), ec);
    if (ec) return std::nullopt;
    std::vector<QString> names;
    for (const std::filesystem::directory_iterator end; it != end; it.increment(ec)) {
        if (ec) return std::nullopt;
        names.push_back(QString::fromStdString(it->path().filename().string()));
    }
    if (ec) return std::nullopt;
    return names;
}

std::optional<QDateTime> modificationDate(const QString& path) {
    const QDateTime date = QFileInfo(path).lastModified();
    if (!date.isValid()) return std::nullopt;
    return date;
}

QString join(const QString& folder, const QString& name) { return QDir(folder).filePath(name); }

}  // namespace

DownloadMonitor& DownloadMonitor::shared() { return Shared<DownloadMonitor>::get(); }

DownloadMonitor::DownloadMonitor(const Dependencies& deps)
    : downloadsFolder_(deps.downloadsFolder),
      watch_(deps.watch),
      query_(deps.query),
      attributes_(deps.attributes),
      applications_(deps.applications),
      browserPages_(deps.browserPages),
      workspace_(deps.workspace),
      desktop_(deps.desktop),
      scheduler_(deps.scheduler),
      clock_(deps.clock),
      executor_(deps.executor),
      openPrivacyPane_(deps.openPrivacyPane) {
    watchConnection_ = watch_.changed.connect(life_.guard([this] { handleFolderEvent(); }));
    startWatchingDownloadsFolder();
    queryConnection_ = query_.updated.connect(life_.guard([this] { handleQueryUpdate(); }));
    query_.start();
    scanDownloadsFolder(downloadsFolder_, true);
    safetyScanTimer_ = scheduler_.everySeconds(kSafetyScanSeconds, life_.guard([this] {
        scheduler_.post(life_.guard([this] { scanDownloadsFolder(downloadsFolder_); }));
    }));
}

// MARK: - Triggers

void DownloadMonitor::startWatchingDownloadsFolder() {
    if (hasWatch_ || downloadsFolder_.isEmpty()) return;
    hasWatch_ = watch_.watch(downloadsFolder_);
}

void DownloadMonitor::handleFolderEvent() {
    const Duration now = clock_.monotonic();
    // Dropped, not deferred: the poll and the safety scan cover it.
    if (lastEventScanDate_ && now - *lastEventScanDate_ < seconds(kEventThrottleSeconds)) return;
    lastEventScanDate_ = now;
    scanDownloadsFolder(downloadsFolder_);
}

void DownloadMonitor::handleQueryUpdate() {
    if (activeDownload.get() && activeDownload.get()->isDemo) return;
    query_.setUpdatesEnabled(false);
    const QDateTime now = clock_.now();
    std::optional<QString> best;
    std::optional<QDateTime> bestDate;
    for (const PartialDownloadQuery::Hit& hit : query_.results()) {
        if (!hit.path) continue;
        if (cancelledURLPath_ && *hit.path == *cancelledURLPath_) continue;
        if (!hit.contentChanged) continue;  // the distant past is never fresh
        if (hit.contentChanged->msecsTo(now) > kQueryFreshSeconds * 1000) continue;
        if (!bestDate || *hit.contentChanged > *bestDate) {
            best = *hit.path;
            bestDate = *hit.contentChanged;
        }
    }
    if (best) scanDownloadsFolder(QFileInfo(*best).path());
    query_.setUpdatesEnabled(true);
}

void DownloadMonitor::ensureActiveProgressPoll(const QString& folder) {
    if (activePollTimer_.isPending()) return;
    activePollTimer_ = scheduler_.everySeconds(kActivePollSeconds, life_.guard([this, folder] {
        scheduler_.post(life_.guard([this, folder] { scanDownloadsFolder(folder); }));
    }));
}

// MARK: - The scan

void DownloadMonitor::scanDownloadsFolder(const QString& folder, bool fromConstructor) {
    if (activeDownload.get() && activeDownload.get()->isDemo) return;
    if (!hasWatch_) startWatchingDownloadsFolder();

    const std::optional<std::vector<QString>> names = listFolder(folder);
    if (!names) {
        if (hasDownloadsAccess.get()) hasDownloadsAccess = false;
        return;
    }
    if (!hasDownloadsAccess.get()) hasDownloadsAccess = true;

    std::vector<Candidate> candidates;
    QStringList finished;
    for (const QString& name : *names) {
        if (!DownloadNames::isVisible(name)) continue;
        const QString path = join(folder, name);
        const bool partial = DownloadNames::hasPartialExtension(name);
        if (!(cancelledURLPath_ && path == *cancelledURLPath_) && !unfollowedPaths_.contains(path)) {
            const std::optional<double> progress = readProgressXattr(path);
            if (partial || DownloadNames::hasBrowserTemporaryPrefix(name) || (progress && *progress < 0.999)) {
                candidates.push_back({path, progress});
            }
        }
        if (!partial && !name.startsWith(QLatin1Char('.'))) finished.push_back(name);
    }
    // A kept file the user cancelled is forgotten once it is gone.
    for (auto it = unfollowedPaths_.begin(); it != unfollowedPaths_.end();) {
        it = QFileInfo::exists(*it) ? std::next(it) : unfollowedPaths_.erase(it);
    }

    if (!hasSeededKnownNames_) {
        knownDownloadNames_ = QSet<QString>(finished.begin(), finished.end());
        hasSeededKnownNames_ = true;
    }

    if (!candidates.empty()) {
        followDownload(folder, candidates, fromConstructor);
        return;
    }
    const auto& shown = activeDownload.get();
    if (shown && !shown->isDemo && !shown->isCompleted && !shown->isCancelled) {
        endFollowedDownload(folder, finished);
    } else if (!shown) {
        noticeFinishedDownload(folder, finished);
    }
}

void DownloadMonitor::followDownload(const QString& folder, const std::vector<Candidate>& candidates,
                                     bool fromConstructor) {
    // The latest changed candidate; on a tie the earlier one stays.
    const Candidate* chosen = nullptr;
    std::optional<QDateTime> chosenDate;
    for (const Candidate& c : candidates) {
        const std::optional<QDateTime> date = modificationDate(c.path);
        if (!chosen || (date && (!chosenDate || *date > *chosenDate))) {
            chosen = &c;
            chosenDate = date;
        }
    }
    const Duration now = clock_.monotonic();
    const qint64 size = fileOrPackageSize(chosen->path);
    const QString name = QFileInfo(chosen->path).fileName();
    const QString displayName = DownloadNames::displayName(name);
    const QString sizeText = ByteCountText::format(size);

    QString speedText;
    if (trackedFilePath_ == chosen->path && lastByteSize_ < size) {
        const double elapsed = lastScanDate_ ? toSeconds(now - *lastScanDate_) : 1e300;
        const double rate = std::trunc(static_cast<double>(size - lastByteSize_) / std::max(elapsed, 0.2));
        if (rate >= 1025) speedText = QStringLiteral(" • ") + ByteCountText::format(static_cast<qint64>(rate)) +
                                      QStringLiteral("/s");
    }
    const double progress = estimateProgress(*chosen, size, now);
    const bool paused = !lastGrowthDate_ || now - *lastGrowthDate_ >= seconds(kStallSeconds);
    const QString detail = paused ? QStringLiteral("Paused • ") + sizeText
                                  : QStringLiteral("Downloading • ") + sizeText + speedText;

    const bool wasAbsent = !activeDownload.get().has_value();
    activeDownload = LiveDownloadActivity{displayName.isEmpty() ? name : displayName,
                                          progress,
                                          detail,
                                          QUrl::fromLocalFile(chosen->path),
                                          false,
                                          false,
                                          paused,
                                          false};
    if (wasAbsent && !fromConstructor) haptic();
    ensureActiveProgressPoll(folder);
}

double DownloadMonitor::estimateProgress(const Candidate& candidate, qint64 size, Duration now) {
    auto recordGrowth = [&] {
        trackedFilePath_ = candidate.path;
        lastByteSize_ = size;
        lastGrowthDate_ = now;
        lastScanDate_ = now;
    };
    if (candidate.xattrProgress && *candidate.xattrProgress > 0.01 && *candidate.xattrProgress <= 1.0) {
        if (trackedFilePath_ != candidate.path || lastByteSize_ < size) recordGrowth();
        return *candidate.xattrProgress;
    }
    if (trackedFilePath_ == candidate.path) {
        const double previous = activeDownload.get() ? activeDownload.get()->progress : 0.15;
        if (lastByteSize_ >= size) return previous;
        recordGrowth();
        return std::min(previous + 0.04, 0.95);
    }
    recordGrowth();
    return 0.12;
}

void DownloadMonitor::endFollowedDownload(const QString& folder, const QStringList& finished) {
    activePollTimer_.cancel();
    const qint64 lastSize = lastByteSize_;
    resetTracking();
    cancelledURLPath_.reset();

    const LiveDownloadActivity ended = *activeDownload.get();
    std::optional<QString> found;
    const QString named = join(folder, ended.fileName);
    if (ended.fileName != DownloadNames::downloadingFileText() && QFileInfo::exists(named) &&
        fileOrPackageSize(named) > 0) {
        found = named;
    } else {
        const qint64 threshold = lastSize < 512 ? 256 : lastSize / 2;
        const QDateTime now = clock_.now();
        for (const QString& name : finished) {
            const QString path = join(folder, name);
            const std::optional<QDateTime> date = modificationDate(path);
            if (!date || date->msecsTo(now) > 8000) continue;
            if (fileOrPackageSize(path) < threshold) continue;
            found = path;
            break;
        }
    }
    if (found) {
        haptic();
        publishComplete(*found, 3.0);
    } else {
        activeDownload = LiveDownloadActivity{ended.fileName, ended.progress, QStringLiteral("Download Cancelled"),
                                              std::nullopt, false, true, false, false};
        scheduler_.afterSeconds(1.6, life_.guard([this] {
            if (activeDownload.get() && activeDownload.get()->isCancelled) activeDownload = std::nullopt;
        }));
    }
    knownDownloadNames_ = QSet<QString>(finished.begin(), finished.end());
}

void DownloadMonitor::noticeFinishedDownload(const QString& folder, const QStringList& finished) {
    const QDateTime now = clock_.now();
    for (const QString& name : finished) {
        if (knownDownloadNames_.contains(name)) continue;
        const QString path = join(folder, name);
        const std::optional<QDateTime> date = modificationDate(path);
        if (!date || date->msecsTo(now) > 10000) continue;
        if (fileOrPackageSize(path) <= 0) continue;
        knownDownloadNames_.insert(name);
        haptic();
        publishComplete(path, 3.2);
        return;
    }
    knownDownloadNames_ = QSet<QString>(finished.begin(), finished.end());
}

void DownloadMonitor::publishComplete(const QString& path, double clearAfterSeconds) {
    activeDownload = LiveDownloadActivity{QFileInfo(path).fileName(), 1.0, QStringLiteral("Download Complete"),
                                          QUrl::fromLocalFile(path), true, false, false, false};
    scheduler_.afterSeconds(clearAfterSeconds, life_.guard([this] {
        if (activeDownload.get() && activeDownload.get()->isCompleted && !activeDownload.get()->isDemo) {
            activeDownload = std::nullopt;
        }
    }));
}

void DownloadMonitor::resetTracking() {
    trackedFilePath_.reset();
    lastByteSize_ = 0;
}

void DownloadMonitor::haptic() {
    if (onHapticFeedback) onHapticFeedback();
}

// MARK: - Helpers

std::optional<double> DownloadMonitor::readProgressXattr(const QString& path) const {
    const std::optional<QByteArray> bytes = attributes_.read(path, kProgressAttribute, 63);
    if (!bytes || bytes->isEmpty()) return std::nullopt;
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(*bytes);
    if (decoder.hasError()) return std::nullopt;
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok) return std::nullopt;
    return value;
}

qint64 DownloadMonitor::fileOrPackageSize(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists()) return 0;
    if (info.isDir()) {
        QDir dir(path);
        if (!dir.isReadable()) return 0;
        qint64 total = 0;
        const QFileInfoList children =
            dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
        for (const QFileInfo& child : children) {
            if (child.isFile()) total += child.size();
        }
        return total;
    }
    return info.size();
}

}  // namespace nuvora
