#pragma once

#include <optional>

#include "base/Published.h"
#include "model/LiveDownloadActivity.h"

namespace nuvora {

// Notices downloads in progress in the user's download folder and publishes
// the one to show. The folder watch, the scans and the progress poll arrive
// with the file-system backend; until then nothing is shown.
class DownloadMonitor final {
public:
    DownloadMonitor() = default;
    DownloadMonitor(const DownloadMonitor&) = delete;
    DownloadMonitor& operator=(const DownloadMonitor&) = delete;

    static DownloadMonitor& shared();

    // Written only by this monitor; none when there is no download to show.
    Published<std::optional<LiveDownloadActivity>> activeDownload;
};

}  // namespace nuvora
