/*
 * Watches one folder through an inotify descriptor that a socket notifier ties to the Qt event
 * loop; when events arrive, they are read out and reported as a single change.
 */
#include "platform/linux/InotifyFolderWatch.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <QFile>

namespace nuvora {

InotifyFolderWatch::InotifyFolderWatch() {
    // Non-blocking, since drain() reads until nothing is left and would otherwise hang on its last
    // read.
    fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd_ < 0) return;
    notifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { drain(); });
}

InotifyFolderWatch::~InotifyFolderWatch() {
    // The notifier goes first: it must not watch a closed descriptor.
    notifier_.reset();
    if (fd_ >= 0) ::close(fd_);
}

bool InotifyFolderWatch::watch(const QString& folder) {
    if (fd_ < 0) return false;
    // If adding the new folder then fails, wd_ is -1 and nothing is watched.
    if (wd_ >= 0) inotify_rm_watch(fd_, wd_);
    wd_ = inotify_add_watch(fd_, QFile::encodeName(folder).constData(),
                            IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_MODIFY | IN_CLOSE_WRITE |
                                IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR);
    return wd_ >= 0;
}

void InotifyFolderWatch::drain() {
    // The events' contents are not looked at; reading them empties the queue, so the notifier
    // stops firing.
    alignas(struct inotify_event) char buffer[8192];
    bool any = false;
    for (;;) {
        const ssize_t n = ::read(fd_, buffer, sizeof buffer);
        if (n <= 0) break;
        any = true;
    }
    if (any) changed.notify();
}

}  // namespace nuvora
