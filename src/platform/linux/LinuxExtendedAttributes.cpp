/*
 * Reads one "user." attribute by asking for its size first and then fetching that many bytes.
 */
#include "platform/linux/LinuxExtendedAttributes.h"

#include <sys/xattr.h>

#include <QFile>

namespace nuvora {

std::optional<QByteArray> LinuxExtendedAttributes::read(const QString& path, const QString& name, int maxBytes) const {
    const QByteArray file = QFile::encodeName(path);
    const QByteArray key = QByteArrayLiteral("user.") + name.toUtf8();
    const ssize_t size = ::getxattr(file.constData(), key.constData(), nullptr, 0);
    // Missing, empty and oversized attributes all read as nullopt.
    if (size < 1 || size > maxBytes) return std::nullopt;
    QByteArray value(static_cast<qsizetype>(size), '\0');
    // A value that grew since the size query fails here; one that shrank is truncated below.
    const ssize_t read = ::getxattr(file.constData(), key.constData(), value.data(), static_cast<size_t>(size));
    if (read < 1) return std::nullopt;
    value.truncate(static_cast<qsizetype>(read));
    return value;
}

}  // namespace nuvora
