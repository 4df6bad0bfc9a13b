#pragma once

#include "base/Published.h"

namespace nuvora {

// Checks the maker's update feed and tells the user about a newer version.
class UpdateService final {
public:
    UpdateService() = default;
    UpdateService(const UpdateService&) = delete;
    UpdateService& operator=(const UpdateService&) = delete;

    static UpdateService& shared();

    // A check is under way; a check asked for meanwhile is dropped.
    Published<bool> isChecking{false};

    // Returns at once; the outcome comes later on the main thread. With
    // showHUDIfNew a newer version is announced; manual ends with a status
    // notice.
    void checkForUpdates(bool showHUDIfNew, bool manual = false);

    // Opens the feed's download address; arrives with the web client.
    void openDirectDownload();
};

}  // namespace nuvora
