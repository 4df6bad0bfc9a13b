#include <gtest/gtest.h>

#include "platform/linux/SysfsPowerSupply.h"
#include "support/SysfsTree.h"

namespace nuvora::testing {
namespace {

using Attributes = std::vector<std::pair<const char*, const char*>>;

TEST(SysfsPowerSupply, CapacitySourcesInOrderOfPreference) {
    struct Case {
        const char* name;
        Attributes battery;
        std::optional<std::int64_t> current, max;
    };
    const Case cases[] = {
        {"energy",
         {{"energy_now", "30"}, {"energy_full", "60"}, {"charge_now", "1"}, {"charge_full", "2"}, {"capacity", "7"}},
         30,
         60},
        {"charge", {{"energy_now", "30"}, {"charge_now", "10"}, {"charge_full", "40"}, {"capacity", "7"}}, 10, 40},
        {"capacity", {{"charge_full", "40"}, {"capacity", "7"}}, 7, 100},
        {"garbage", {{"energy_now", "n/a"}, {"energy_full", "60"}}, std::nullopt, std::nullopt},
        {"emptyBay", {{"present", "0"}, {"capacity", "0"}}, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SysfsTree tree;
        tree.set(QStringLiteral("BAT0/type"), QStringLiteral("Battery"));
        for (const auto& [file, value] : c.battery) {
            tree.set(QStringLiteral("BAT0/") + QLatin1String(file), QString::fromLatin1(value));
        }
        const std::vector<PowerSource> found = SysfsPowerSupply(tree.root()).batteries();
        ASSERT_EQ(found.size(), 1u) << c.name;
        EXPECT_EQ(found[0].currentCapacity, c.current) << c.name;
        EXPECT_EQ(found[0].maxCapacity, c.max) << c.name;
    }
}

TEST(SysfsPowerSupply, LeavesOutPeripheralsAndReadsTheChargers) {
    SysfsTree tree;
    tree.set(QStringLiteral("hidpp_battery_0/type"), QStringLiteral("Battery"));
    tree.set(QStringLiteral("hidpp_battery_0/scope"), QStringLiteral("Device"));
    tree.set(QStringLiteral("hidpp_battery_0/capacity"), 80);
    tree.set(QStringLiteral("hidpp_battery_0/status"), QStringLiteral("Charging"));
    tree.set(QStringLiteral("BAT1/type"), QStringLiteral("Battery"));
    tree.set(QStringLiteral("BAT1/scope"), QStringLiteral("System"));
    tree.set(QStringLiteral("BAT1/capacity"), 55);
    tree.set(QStringLiteral("BAT1/status"), QStringLiteral("Charging"));
    tree.set(QStringLiteral("BAT0/type"), QStringLiteral("Battery"));
    tree.set(QStringLiteral("BAT0/capacity"), 44);
    tree.set(QStringLiteral("BAT0/status"), QStringLiteral("Not charging"));
    tree.set(QStringLiteral("AC/type"), QStringLiteral("Mains"));
    tree.set(QStringLiteral("AC/online"), 0);
    tree.set(QStringLiteral("ucsi-source-psy-USBC000:001/type"), QStringLiteral("USB"));
    tree.set(QStringLiteral("ucsi-source-psy-USBC000:001/online"), 0);

    SysfsPowerSupply power(tree.root());
    EXPECT_EQ(power.batteries(), (std::vector<PowerSource>{{44, 100, false, false}, {55, 100, true, false}}));

    // Power through the USB-C port counts as mains power, for every battery.
    tree.set(QStringLiteral("ucsi-source-psy-USBC000:001/online"), 1);
    EXPECT_EQ(power.batteries(), (std::vector<PowerSource>{{44, 100, false, true}, {55, 100, true, true}}));
}

TEST(SysfsPowerSupply, NoFolderMeansNoBattery) {
    EXPECT_TRUE(SysfsPowerSupply(QStringLiteral("/nonexistent/power_supply")).batteries().empty());
    SysfsTree tree;
    tree.set(QStringLiteral("AC/type"), QStringLiteral("Mains"));
    tree.set(QStringLiteral("AC/online"), 1);
    EXPECT_TRUE(SysfsPowerSupply(tree.root()).batteries().empty());
}

}  // namespace
}  // namespace nuvora::testing
