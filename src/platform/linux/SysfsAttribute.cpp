#include "platform/linux/SysfsAttribute.h"

#include <QFile>

namespace nuvora::sysfs {

std::optional<QString> readText(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    // Attributes are one short line; a driver that fails the read gives an error here.
    const QByteArray data = file.read(4096);
    if (data.isEmpty() && file.error() != QFileDevice::NoError) return std::nullopt;
    return QString::fromUtf8(data).trimmed();
}

std::optional<std::int64_t> readInteger(const QString& path) {
    const std::optional<QString> text = readText(path);
    if (!text) return std::nullopt;
    bool ok = false;
    const qlonglong value = text->toLongLong(&ok);
    if (!ok) return std::nullopt;
    return value;
}

}  // namespace nuvora::sysfs
