#include "platform/linux/SysfsPowerSupply.h"

#include <QDir>

#include "platform/linux/SysfsAttribute.h"

namespace nuvora {

namespace {

struct Capacity {
    std::optional<std::int64_t> current;
    std::optional<std::int64_t> max;
};

// Energy (µWh) where the driver gives it, else charge (µAh), else the
// driver's own percentage.
Capacity capacityOf(const QString& dir) {
    const auto pair = [&dir](const char* now, const char* full) -> std::optional<Capacity> {
        auto c = sysfs::readInteger(dir + QLatin1String(now));
        auto m = sysfs::readInteger(dir + QLatin1String(full));
        if (!c || !m) return std::nullopt;
        return Capacity{c, m};
    };
    if (auto c = pair("/energy_now", "/energy_full")) return *c;
    if (auto c = pair("/charge_now", "/charge_full")) return *c;
    if (auto percent = sysfs::readInteger(dir + QStringLiteral("/capacity"))) return Capacity{percent, 100};
    return {};
}

bool isCharger(const QString& type) { return type == QLatin1String("Mains") || type.startsWith(QLatin1String("USB")); }

}  // namespace

SysfsPowerSupply::SysfsPowerSupply(QString root) : root_(std::move(root)) {}

std::vector<PowerSource> SysfsPowerSupply::batteries() {
    const QDir root(root_);
    const QStringList names = root.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);

    bool onMains = false;
    std::vector<PowerSource> found;
    for (const QString& name : names) {
        const QString dir = root.filePath(name);
        const QString type = sysfs::readText(dir + QStringLiteral("/type")).value_or(QString());
        if (isCharger(type)) {
            onMains = onMains || sysfs::readInteger(dir + QStringLiteral("/online")).value_or(0) == 1;
            continue;
        }
        if (type != QLatin1String("Battery")) continue;
        if (sysfs::readText(dir + QStringLiteral("/scope")) == QStringLiteral("Device")) continue;

        PowerSource source;
        // An empty battery bay keeps its folder; it has no capacity to use.
        if (sysfs::readInteger(dir + QStringLiteral("/present")).value_or(1) != 0) {
            const Capacity capacity = capacityOf(dir);
            source.currentCapacity = capacity.current;
            source.maxCapacity = capacity.max;
        }
        source.isCharging = sysfs::readText(dir + QStringLiteral("/status")) == QStringLiteral("Charging");
        found.push_back(source);
    }
    for (PowerSource& source : found) source.onMainsPower = onMains;
    return found;
}

}  // namespace nuvora
