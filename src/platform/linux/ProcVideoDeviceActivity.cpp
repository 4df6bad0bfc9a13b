#include "platform/linux/ProcVideoDeviceActivity.h"

#include <QDir>
#include <QFileInfo>

#include "platform/linux/ProcTree.h"

namespace nuvora {

bool ProcVideoDeviceActivity::isInUse() {
    // Without any capture device nothing can hold one open: the scan of every
    // process's files is skipped.
    const QFileInfo prefix(devicePrefix_);
    const QStringList devices =
        QDir(prefix.path()).entryList({prefix.fileName() + QLatin1Char('*')}, QDir::AllEntries | QDir::System);
    if (devices.isEmpty()) return false;
    for (const QString& folder : proc::processFolders(root_)) {
        const QString fds = folder + QStringLiteral("/fd");
        const QStringList entries = QDir(fds).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
        for (const QString& fd : entries) {
            const QString target = proc::linkTarget(fds + QLatin1Char('/') + fd);
            // /dev/video0, not /dev/videoX-something-else's folder.
            if (target.startsWith(devicePrefix_) && target.size() > devicePrefix_.size() &&
                target.at(devicePrefix_.size()).isDigit()) {
                return true;
            }
        }
    }
    return false;
}

}  // namespace nuvora
