#include "platform/linux/ProcVideoDeviceActivity.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cctype>
#include <cstring>

#include "platform/linux/ProcTree.h"

namespace nuvora {

namespace {

// Whether one of the open files in this fd folder is a capture device: a
// link onto prefix followed by a digit (/dev/video0, not /dev/video-extra).
// Plain system calls: a process may hold thousands of files.
bool holdsDevice(const QString& fdFolder, const QByteArray& prefix) {
    const int fd = ::open(QFile::encodeName(fdFolder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return false;
    }
    bool found = false;
    std::array<char, 4096> target{};
    while (const dirent* entry = ::readdir(dir)) {
        if (entry->d_name[0] == '.') continue;
        const ssize_t n = ::readlinkat(fd, entry->d_name, target.data(), target.size() - 1);
        if (n <= prefix.size()) continue;
        if (std::memcmp(target.data(), prefix.constData(), std::size_t(prefix.size())) == 0 &&
            std::isdigit(static_cast<unsigned char>(target[std::size_t(prefix.size())]))) {
            found = true;
            break;
        }
    }
    ::closedir(dir);
    return found;
}

}  // namespace

bool ProcVideoDeviceActivity::isInUse() {
    // Without any capture device nothing can hold one open: the scan of every
    // process's files is skipped.
    const QFileInfo prefix(devicePrefix_);
    const QStringList devices =
        QDir(prefix.path()).entryList({prefix.fileName() + QLatin1Char('*')}, QDir::AllEntries | QDir::System);
    if (devices.isEmpty()) return false;
    const QByteArray encodedPrefix = QFile::encodeName(devicePrefix_);
    for (const QString& folder : proc::processFolders(root_)) {
        if (holdsDevice(folder + QStringLiteral("/fd"), encodedPrefix)) return true;
    }
    return false;
}

}  // namespace nuvora
