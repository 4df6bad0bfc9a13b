#include "platform/linux/ProcTree.h"

#include <QDir>
#include <QFile>

#include <unistd.h>

#include <algorithm>
#include <array>

namespace nuvora::proc {

std::vector<QString> processFolders(const QString& root) {
    std::vector<std::pair<qulonglong, QString>> found;
    const QStringList names = QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        bool ok = false;
        const qulonglong pid = name.toULongLong(&ok);
        if (ok) found.emplace_back(pid, root + QLatin1Char('/') + name);
    }
    std::sort(found.begin(), found.end());
    std::vector<QString> folders;
    folders.reserve(found.size());
    for (auto& f : found) folders.push_back(std::move(f.second));
    return folders;
}

QString commandName(const QString& processFolder) {
    QFile f(processFolder + QStringLiteral("/comm"));
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readLine(64)).trimmed();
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
    QFile f(processFolder + QStringLiteral("/cmdline"));
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QByteArray all = f.read(4096);
    const QByteArray first = all.left(all.indexOf('\0'));
    return QFile::decodeName(first).section(QLatin1Char('/'), -1);
}

}  // namespace nuvora::proc
