#pragma once

#include <QString>

#include <cstdint>
#include <optional>

namespace nuvora::sysfs {

// One attribute file, trimmed; none when it cannot be read.
std::optional<QString> readText(const QString& path);
// One attribute holding a decimal integer; none when missing or not a number.
std::optional<std::int64_t> readInteger(const QString& path);

}  // namespace nuvora::sysfs
