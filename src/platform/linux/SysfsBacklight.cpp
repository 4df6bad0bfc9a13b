#include "platform/linux/SysfsBacklight.h"

#include <QByteArray>
#include <QFile>
#include <QDir>

#include <algorithm>
#include <cmath>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/linux/SessionBrightness.h"
#include "platform/linux/SysfsAttribute.h"

namespace nuvora {

namespace {

int rankOf(const QString& type) {
    if (type == QLatin1String("firmware")) return 0;
    if (type == QLatin1String("platform")) return 1;
    if (type == QLatin1String("raw")) return 2;
    return 3;
}

}  // namespace

SysfsBacklight::SysfsBacklight(std::unique_ptr<SessionBrightness> session, QString root)
    : session_(std::move(session)), root_(std::move(root)) {}

SysfsBacklight::~SysfsBacklight() = default;

bool SysfsBacklight::find() {
    const QDir root(root_);
    QStringList names = root.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    std::vector<std::pair<int, QString>> ranked;
    for (const QString& name : names) {
        ranked.emplace_back(rankOf(sysfs::readText(root.filePath(name) + QStringLiteral("/type")).value_or(QString())),
                            name);
    }
    std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [rank, name] : ranked) {
        const QString dir = root.filePath(name);
        if (readRaw(dir)) {
            name_ = name;
            dir_ = dir;
            return true;
        }
    }
    return false;
}

std::optional<SysfsBacklight::Raw> SysfsBacklight::readRaw(const QString& dir) const {
    const std::optional<std::int64_t> max = sysfs::readInteger(dir + QStringLiteral("/max_brightness"));
    if (!max || *max < 1) return std::nullopt;
    // What the hardware shows; drivers without it report the level last set.
    std::optional<std::int64_t> level = sysfs::readInteger(dir + QStringLiteral("/actual_brightness"));
    if (!level) level = sysfs::readInteger(dir + QStringLiteral("/brightness"));
    if (!level) return std::nullopt;
    return Raw{*level, *max};
}

std::optional<float> SysfsBacklight::read() {
    if (dir_.isEmpty()) return std::nullopt;
    const std::optional<Raw> raw = readRaw(dir_);
    if (!raw) return std::nullopt;
    return static_cast<float>(static_cast<double>(raw->level) / static_cast<double>(raw->max));
}

std::optional<float> SysfsBacklight::write(float level) {
    if (dir_.isEmpty() || !std::isfinite(level)) return std::nullopt;
    const std::optional<std::int64_t> max = sysfs::readInteger(dir_ + QStringLiteral("/max_brightness"));
    if (!max || *max < 1 || *max > std::int64_t(UINT32_MAX)) return std::nullopt;
    const double fraction = std::clamp(static_cast<double>(level), 0.0, 1.0);
    std::int64_t value = std::llround(fraction * static_cast<double>(*max));
    // Level 0 switches many panels off altogether; the dimmest asked-for level stays lit.
    if (fraction > 0 && value < 1) value = 1;

    const QString path = dir_ + QStringLiteral("/brightness");
    const bool done =
        writeFile(path, value) || session_->setBrightness(QStringLiteral("backlight"), name_, std::uint32_t(value));
    if (!done) return std::nullopt;
    return static_cast<float>(static_cast<double>(value) / static_cast<double>(*max));
}

bool SysfsBacklight::writeFile(const QString& path, std::int64_t value) const {
    const QByteArray native = QFile::encodeName(path);
    struct stat st {};
    // A file that grants nobody writing is left to the session even for root.
    if (::stat(native.constData(), &st) != 0 || (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return false;
    const int fd = ::open(native.constData(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0) return false;
    const QByteArray text = QByteArray::number(qlonglong(value));
    const bool ok = ::write(fd, text.constData(), std::size_t(text.size())) == text.size();
    ::close(fd);
    return ok;
}

}  // namespace nuvora
