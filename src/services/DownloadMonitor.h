#pragma once

#include <QDateTime>
#include <QSet>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

#include "base/Signal.h"
#include "base/Lifetime.h"
#include "base/Published.h"
#include "base/Task.h"
#include "base/Time.h"
#include "model/LiveDownloadActivity.h"

namespace nuvora {

class BrowserPages;
class Clock;
class DesktopServices;
class Executor;
class ExtendedAttributes;
class FolderWatch;
class PartialDownloadQuery;
class RunningApplications;
class Scheduler;
class Workspace;

// Notices browser downloads in progress in the user's download folder and
// publishes the one to show. Four triggers end in one scan of one folder: the
// folder watch, the search index's partial-download hits, a 1.5 s safety scan
// and a 0.65 s poll while a download is followed. Main thread only.
class DownloadMonitor final {
public:
    struct Dependencies {
        // The user's download folder, for the triggers and the controls alike;
        // empty when the user has none.
        QString downloadsFolder;
        FolderWatch& watch;
        PartialDownloadQuery& query;
        ExtendedAttributes& attributes;
        // The running browsers, and their downloads pages.
        RunningApplications& applications;
        BrowserPages& browserPages;
        Workspace& workspace;
        DesktopServices& desktop;
        Scheduler& scheduler;
        Clock& clock;
        Executor& executor;
        // Opens the system's privacy settings at an anchor; nothing on Linux.
        std::function<void(const QString& anchor)> openPrivacyPane;
    };

    explicit DownloadMonitor(const Dependencies& deps);
    DownloadMonitor(const DownloadMonitor&) = delete;
    DownloadMonitor& operator=(const DownloadMonitor&) = delete;

    static DownloadMonitor& shared();

    // Written only by this monitor; none when there is no download to show.
    // Every scan that follows a download assigns a new record.
    Published<std::optional<LiveDownloadActivity>> activeDownload;
    // The last listing of a scanned folder succeeded.
    Published<bool> hasDownloadsAccess{false};

    // Haptic feedback when a download appears or completes; the constructor's
    // scan gives none.
    std::function<void()> onHapticFeedback;

    // The user's controls.
    void requestDownloadsAccess();
    void revealInFinder();
    void togglePauseResume();
    void cancelDownload();
    void dismiss();
    void toggleDemoDownload();

    // The download progress a browser stored on the file, if any.
    std::optional<double> readProgressXattr(const QString& path) const;
    // A file's size, or the summed sizes of a package folder's direct children.
    static qint64 fileOrPackageSize(const QString& path);

    const QString& downloadsFolder() const { return downloadsFolder_; }

    static constexpr double kSafetyScanSeconds = 1.5;
    static constexpr double kActivePollSeconds = 0.65;
    static constexpr double kEventThrottleSeconds = 0.3;
    static constexpr double kQueryFreshSeconds = 120;
    static constexpr double kStallSeconds = 4;
    static constexpr double kDemoStepSeconds = 0.38;
    static constexpr double kDemoPauseCheckSeconds = 0.25;

private:
    struct Candidate {
        QString path;
        std::optional<double> xattrProgress;
    };

    void startWatchingDownloadsFolder();
    void handleFolderEvent();
    void handleQueryUpdate();
    void ensureActiveProgressPoll(const QString& folder);
    void scanDownloadsFolder(const QString& folder, bool fromConstructor = false);
    void followDownload(const QString& folder, const std::vector<Candidate>& candidates, bool fromConstructor);
    void endFollowedDownload(const QString& folder, const QStringList& finished);
    void noticeFinishedDownload(const QString& folder, const QStringList& finished);
    double estimateProgress(const Candidate& candidate, qint64 size, Duration now);
    void publishComplete(const QString& path, double clearAfterSeconds);
    void resetTracking();
    void haptic();
    void openBrowserDownloadsManager();
    void runDemoStep(int step);

    QString downloadsFolder_;
    FolderWatch& watch_;
    PartialDownloadQuery& query_;
    ExtendedAttributes& attributes_;
    RunningApplications& applications_;
    BrowserPages& browserPages_;
    Workspace& workspace_;
    DesktopServices& desktop_;
    Scheduler& scheduler_;
    Clock& clock_;
    Executor& executor_;
    std::function<void(const QString&)> openPrivacyPane_;

    bool hasWatch_ = false;
    Connection watchConnection_;
    Connection queryConnection_;
    TaskSlot activePollTimer_;
    TaskSlot safetyScanTimer_;
    TaskSlot demoTask_;
    std::optional<QString> trackedFilePath_;
    qint64 lastByteSize_ = 0;
    std::optional<Duration> lastGrowthDate_;
    std::optional<Duration> lastScanDate_;
    std::optional<Duration> lastEventScanDate_;
    std::optional<QString> cancelledURLPath_;
    // Candidates the user cancelled that were not partial downloads: kept on
    // disk, and no longer followed while they exist.
    QSet<QString> unfollowedPaths_;
    QSet<QString> knownDownloadNames_;
    bool hasSeededKnownNames_ = false;
    Lifetime life_;
};

}  // namespace nuvora
