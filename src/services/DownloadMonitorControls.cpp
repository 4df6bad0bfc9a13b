// The user's controls of the download monitor and its developer demo.

#include <QFileInfo>

#include <filesystem>
#include <system_error>

#include "base/Executor.h"
#include "base/Scheduler.h"
#include "platform/BrowserPages.h"
#include "platform/RunningApplications.h"
#include "platform/DesktopServices.h"
#include "platform/Workspace.h"
#include "services/DownloadMonitor.h"
#include "services/DownloadNames.h"

namespace nuvora {

namespace {

struct BrowserRow {
    const char* applicationID;
    const char* downloadsPage;  // empty: the browser is only brought forward
};

// Searched in this order.
const BrowserRow kBrowsers[] = {
    {"com.brave.Browser", "brave://downloads"},
    {"com.google.Chrome", "chrome://downloads"},
    {"com.microsoft.edgemac", "edge://downloads"},
    {"company.thebrowser.Browser", "arc://downloads"},
    {"com.apple.Safari", ""},
};

// Deletes a cancelled partial download: a file (or a link) whose name says it
// is one, inside a folder, never a folder and never the download folder.
bool removePartialDownload(const QString& path, const QString& downloadsFolder) {
    const QFileInfo info(path);
    if (!DownloadNames::isPartialDownloadName(info.fileName())) return false;
    if (QFileInfo(path).absoluteFilePath() == QFileInfo(downloadsFolder).absoluteFilePath()) return false;
    std::error_code ec;
    const auto status = std::filesystem::symlink_status(path.toStdString(), ec);
    if (ec) return false;
    if (status.type() != std::filesystem::file_type::regular && status.type() != std::filesystem::file_type::symlink) {
        return false;
    }
    // remove() takes a link away without touching what it points to.
    std::filesystem::remove(path.toStdString(), ec);
    return true;
}

}  // namespace

void DownloadMonitor::requestDownloadsAccess() {
    if (downloadsFolder_.isEmpty()) return;
    std::error_code ec;
    std::filesystem::directory_iterator it(downloadsFolder_.toStdString(), ec);
    if (!ec) {
        hasDownloadsAccess = true;
        startWatchingDownloadsFolder();
        scanDownloadsFolder(downloadsFolder_);
    } else {
        hasDownloadsAccess = false;
        if (openPrivacyPane_) openPrivacyPane_(QStringLiteral("Privacy_FilesAndFolders"));
    }
}

void DownloadMonitor::revealInFinder() {
    const auto& shown = activeDownload.get();
    if (shown && shown->fileURL && QFileInfo::exists(shown->fileURL->toLocalFile())) {
        desktop_.revealFiles({*shown->fileURL});
        return;
    }
    if (!downloadsFolder_.isEmpty()) desktop_.openUrl(QUrl::fromLocalFile(downloadsFolder_));
}

void DownloadMonitor::togglePauseResume() {
    const auto& shown = activeDownload.get();
    if (!shown || shown->isCompleted || shown->isCancelled) return;
    if (shown->isDemo) {
        LiveDownloadActivity record = *shown;
        record.isPaused = !record.isPaused;
        record.detailText = record.isPaused ? QStringLiteral("Paused") : QStringLiteral("Downloading...");
        activeDownload = record;
        return;
    }
    openBrowserDownloadsManager();
}

void DownloadMonitor::openBrowserDownloadsManager() {
    RunningApplications* applications = &applications_;
    BrowserPages* pages = &browserPages_;
    // The process list is read off the main thread; the browser is brought
    // forward on it.
    executor_.run(
        TaskPriority::userInitiated, [applications] { return applications->identifiers(); },
        life_.guard([this, pages](const QStringList& running) {
            for (const BrowserRow& row : kBrowsers) {
                const QString id = QString::fromLatin1(row.applicationID);
                if (!running.contains(id)) continue;
                workspace_.openApplication(id);
                const QString page = QString::fromLatin1(row.downloadsPage);
                if (page.isEmpty()) return;
                // A refusal is ignored: the browser has already come forward.
                executor_.dispatch(
                    TaskPriority::userInitiated, [pages, id, page] { pages->openPage(id, page); }, nullptr);
                return;
            }
        }));
}

void DownloadMonitor::cancelDownload() {
    if (!activeDownload.get()) return;
    demoTask_.cancel();
    activePollTimer_.cancel();
    const LiveDownloadActivity shown = *activeDownload.get();
    if (!shown.isDemo && !shown.isCompleted && shown.fileURL) {
        const QString path = shown.fileURL->toLocalFile();
        cancelledURLPath_ = path;
        // Only a partial download is deleted; any other file the scan took for
        // one (a finished file with a stale progress attribute) stays on disk
        // and is no longer followed.
        if (!removePartialDownload(path, downloadsFolder_)) unfollowedPaths_.insert(path);
    }
    resetTracking();
    activeDownload = LiveDownloadActivity{shown.fileName, shown.progress, QStringLiteral("Download Cancelled"),
                                          std::nullopt, false, true, false, shown.isDemo};
    scheduler_.afterSeconds(1.5, life_.guard([this] {
        if (activeDownload.get() && activeDownload.get()->isCancelled) {
            activeDownload = std::nullopt;
            cancelledURLPath_.reset();
        }
    }));
}

void DownloadMonitor::dismiss() {
    demoTask_.cancel();
    activePollTimer_.cancel();
    activeDownload = std::nullopt;
}

void DownloadMonitor::toggleDemoDownload() {
    if (activeDownload.get()) {
        dismiss();
        return;
    }
    demoTask_.cancel();
    runDemoStep(1);
}

void DownloadMonitor::runDemoStep(int step) {
    // Paused: look again in a moment, without moving on.
    if (activeDownload.get() && activeDownload.get()->isPaused) {
        demoTask_ = scheduler_.afterSeconds(kDemoPauseCheckSeconds, life_.guard([this, step] { runDemoStep(step); }));
        return;
    }
    const bool last = step == 20;
    const QString detail = last ? QStringLiteral("Download Complete • 248 MB")
                                : QString::number(248 * step / 20) + QStringLiteral(" MB / 248 MB • 18.4 MB/s");
    std::optional<QUrl> folder;
    if (!downloadsFolder_.isEmpty()) folder = QUrl::fromLocalFile(downloadsFolder_);
    activeDownload = LiveDownloadActivity{QStringLiteral("Xcode_26_Release.xip"), step / 20.0, detail, folder, last,
                                          false, false, true};
    if (!last) {
        demoTask_ = scheduler_.afterSeconds(kDemoStepSeconds, life_.guard([this, step] { runDemoStep(step + 1); }));
        return;
    }
    haptic();
    demoTask_ = scheduler_.afterSeconds(3.2, life_.guard([this] {
        if (activeDownload.get() && activeDownload.get()->isDemo) activeDownload = std::nullopt;
    }));
}

}  // namespace nuvora
