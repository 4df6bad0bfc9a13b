#pragma once

#include <QSocketNotifier>

#include <memory>

#include "platform/FolderWatch.h"

namespace nuvora {

// inotify on one folder: entries created, deleted, moved in or out, and writes
// to the files inside it (a plain directory watch misses a file that grows).
// Events are read on the Qt event loop of the thread that made it.
class InotifyFolderWatch final : public FolderWatch {
public:
    InotifyFolderWatch();
    ~InotifyFolderWatch() override;
    InotifyFolderWatch(const InotifyFolderWatch&) = delete;
    InotifyFolderWatch& operator=(const InotifyFolderWatch&) = delete;

    bool watch(const QString& folder) override;

private:
    void drain();

    int fd_ = -1;
    int wd_ = -1;
    std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace nuvora
