#include "platform/linux/ProcTree.h"

#include <QFile>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>

namespace nuvora::proc {

namespace {

// The first bytes of a small file, read with plain system calls: a scan reads
// one such file of every process several times a second.
QByteArray readHead(const QString& path, std::size_t limit) {
    std::array<char, 4096> buffer{};
    limit = std::min(limit, buffer.size());
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return {};
    std::size_t have = 0;
    while (have < limit) {
        const ssize_t n = ::read(fd, buffer.data() + have, limit - have);
        if (n <= 0) break;
        have += std::size_t(n);
    }
    ::close(fd);
    return QByteArray(buffer.data(), qsizetype(have));
}

bool isProcessId(const char* name, qint64& pid) {
    if (*name == '\0') return false;
    qint64 value = 0;
    for (const char* c = name; *c; ++c) {
        if (*c < '0' || *c > '9' || value > (INT64_MAX - 9) / 10) return false;
        value = value * 10 + (*c - '0');
    }
    pid = value;
    return true;
}

constexpr unsigned long kKernelThreadFlag = 0x00200000;  // PF_KTHREAD

}  // namespace

std::vector<ProcessFolder> processEntries(const QString& root) {
    std::vector<ProcessFolder> found;
    const QByteArray encodedRoot = QFile::encodeName(root);
    DIR* dir = ::opendir(encodedRoot.constData());
    if (!dir) return found;
    while (const dirent* entry = ::readdir(dir)) {
        qint64 pid = 0;
        if (!isProcessId(entry->d_name, pid)) continue;
        bool folder = entry->d_type == DT_DIR;
        if (entry->d_type == DT_UNKNOWN || entry->d_type == DT_LNK) {
            struct stat st{};
            folder = ::fstatat(::dirfd(dir), entry->d_name, &st, 0) == 0 && S_ISDIR(st.st_mode);
        }
        if (!folder) continue;
        found.push_back({pid, quint64(entry->d_ino), root + QLatin1Char('/') + QLatin1String(entry->d_name)});
    }
    ::closedir(dir);
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.pid < b.pid; });
    return found;
}

std::vector<QString> processFolders(const QString& root) {
    std::vector<QString> folders;
    for (ProcessFolder& f : processEntries(root)) folders.push_back(std::move(f.path));
    return folders;
}

QString commandName(const QString& processFolder) {
    const QByteArray head = readHead(processFolder + QStringLiteral("/comm"), 64);
    const qsizetype end = head.indexOf('\n');
    return QString::fromUtf8(end < 0 ? head : head.left(end)).trimmed();
}

bool isKernelThread(const QString& processFolder) {
    // "pid (name) state ppid pgrp session tty tpgid flags ...": the name may
    // hold spaces and parentheses, so the fields are counted from its end.
    const QByteArray stat = readHead(processFolder + QStringLiteral("/stat"), 1024);
    const qsizetype close = stat.lastIndexOf(')');
    if (close < 0) return false;
    const QList<QByteArray> fields = stat.mid(close + 1).simplified().split(' ');
    if (fields.size() < 7) return false;
    bool ok = false;
    const unsigned long flags = fields[6].toULong(&ok);
    return ok && (flags & kKernelThreadFlag) != 0;
}

QString linkTarget(const QString& path) {
    std::array<char, 4096> buffer{};
    const ssize_t n = ::readlink(QFile::encodeName(path).constData(), buffer.data(), buffer.size() - 1);
    if (n <= 0) return {};
    return QFile::decodeName(QByteArray(buffer.data(), int(n)));
}

QString executableName(const QString& processFolder) {
    QString target = linkTarget(processFolder + QStringLiteral("/exe"));
    // A replaced executable reads as "path (deleted)".
    if (target.endsWith(QLatin1String(" (deleted)"))) target.chop(10);
    return target.section(QLatin1Char('/'), -1);
}

QString firstArgumentName(const QString& processFolder) {
    const QByteArray all = readHead(processFolder + QStringLiteral("/cmdline"), 4096);
    const QByteArray first = all.left(all.indexOf('\0'));
    return QFile::decodeName(first).section(QLatin1Char('/'), -1);
}

}  // namespace nuvora::proc
