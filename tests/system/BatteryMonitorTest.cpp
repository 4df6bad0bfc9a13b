#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/linux/SysfsPowerSupply.h"
#include "support/FakePowerSupplySource.h"
#include "support/ManualScheduler.h"
#include "support/SysfsTree.h"
#include "system/BatteryMonitor.h"

namespace nuvora::testing {
namespace {

// What the machine shows at one reading.
struct Reading {
    int percent;
    const char* status = "Discharging";
    bool acOnline = false;
};

struct Machine {
    SysfsTree tree;
    SysfsPowerSupply power{tree.root()};
    ManualClock clock;
    ManualScheduler scheduler{clock};
    std::unique_ptr<BatteryMonitor> monitor;
    std::vector<std::string> events;

    void show(const Reading& r) {
        tree.set(QStringLiteral("AC/type"), QStringLiteral("Mains"));
        tree.set(QStringLiteral("AC/online"), r.acOnline ? 1 : 0);
        tree.set(QStringLiteral("BAT0/type"), QStringLiteral("Battery"));
        tree.set(QStringLiteral("BAT0/status"), QString::fromLatin1(r.status));
        tree.set(QStringLiteral("BAT0/energy_full"), 50'000'000);
        tree.set(QStringLiteral("BAT0/energy_now"), r.percent * 500'000LL);
    }
    void start() {
        monitor = std::make_unique<BatteryMonitor>(power, scheduler);
        monitor->onChargingChanged = [this](int p, bool c) {
            events.push_back("charging " + std::to_string(p) + (c ? " on" : " off"));
        };
        monitor->onLowBatteryAlert = [this](int p) { events.push_back("low " + std::to_string(p)); };
    }
    void nextPoll() { scheduler.advanceSeconds(BatteryMonitor::pollInterval); }
};

struct Sequence {
    const char* name;
    std::vector<Reading> readings;  // the first is the constructor's
    std::vector<std::string> events;
};

class BatterySequence : public ::testing::TestWithParam<Sequence> {};

TEST_P(BatterySequence, RaisesExactlyTheseEvents) {
    Machine m;
    const Sequence& s = GetParam();
    m.show(s.readings.front());
    m.start();
    for (std::size_t i = 1; i < s.readings.size(); ++i) {
        m.show(s.readings[i]);
        m.nextPoll();
    }
    EXPECT_EQ(m.events, s.events);
    EXPECT_EQ(m.monitor->percentage.get(), s.readings.back().percent);
}

INSTANTIATE_TEST_SUITE_P(
    Readings, BatterySequence,
    ::testing::Values(
        Sequence{"FirstReadingSilent", {{15}, {15}}, {"low 15"}},
        Sequence{"FirstReadingSilentBelowTen", {{5}, {5}}, {"low 5"}},
        Sequence{"FirstReadingNeverReportsCharging", {{50, "Charging", true}, {50, "Charging", true}}, {}},
        Sequence{"PlugAndUnplug",
                 {{50}, {50, "Charging", true}, {51, "Charging", true}, {51}},
                 {"charging 50 on", "charging 51 off"}},
        Sequence{"TwentyFiveDownToFive", {{25}, {20}, {15}, {11}, {10}, {7}, {5}}, {"low 20", "low 10"}},
        Sequence{"SkippedMilestone", {{21}, {9}, {8}}, {"low 9"}},
        // A reading wobbling between 10 and 11 % announces nothing more.
        Sequence{"WobbleAtTen", {{25}, {12}, {10}, {11}, {10}, {11}, {10}, {11}}, {"low 12", "low 10"}},
        Sequence{"ChargingRearmsMilestones",
                 {{15}, {15}, {15, "Charging", true}, {15}, {14}},
                 {"low 15", "charging 15 on", "charging 15 off", "low 15"}},
        // Charged while no reading saw it (asleep): well above the marks re-arms them.
        Sequence{"UnseenChargeRearmsMilestones", {{30}, {15}, {9}, {80}, {25}, {20}, {10}},
                 {"low 15", "low 9", "low 20", "low 10"}},
        // A full battery on mains reports "Full", not "Charging".
        Sequence{"FullOnMainsCountsAsCharging", {{100, "Full", true}, {100, "Full"}}, {"charging 100 off"}}),
    [](const ::testing::TestParamInfo<Sequence>& p) { return std::string(p.param.name); });

TEST(BatteryMonitor, PercentIsTruncatedAndClamped) {
    struct Case {
        std::int64_t now, full;
        int percent;
    };
    for (const Case& c : {Case{999, 1000, 99}, Case{1001, 1000, 100}, Case{-5, 1000, 0}}) {
        ManualClock clock;
        ManualScheduler scheduler{clock};
        FakePowerSupplySource power;
        power.list = {PowerSource{c.now, c.full, false, false}};
        BatteryMonitor monitor(power, scheduler);
        EXPECT_EQ(monitor.percentage.get(), c.percent) << c.now << "/" << c.full;
    }
}

TEST(BatteryMonitor, MissingBatteriesAndUnusableReadings) {
    Machine m;
    m.start();
    // No power supply at all.
    EXPECT_FALSE(m.monitor->hasBattery.get());
    EXPECT_EQ(m.monitor->percentage.get(), 100);

    m.show({40});
    m.nextPoll();
    EXPECT_TRUE(m.monitor->hasBattery.get());
    EXPECT_EQ(m.monitor->percentage.get(), 40);

    // A battery that gives no capacities: the reading is ignored as a whole.
    m.tree.remove(QStringLiteral("BAT0/energy_now"));
    m.tree.set(QStringLiteral("BAT0/status"), QStringLiteral("Charging"));
    m.nextPoll();
    EXPECT_TRUE(m.monitor->hasBattery.get());
    EXPECT_FALSE(m.monitor->isCharging.get());
    EXPECT_TRUE(m.events.empty());

    // The battery is gone: only hasBattery changes.
    ASSERT_TRUE(QDir(m.tree.path(QStringLiteral("BAT0"))).removeRecursively());
    m.nextPoll();
    EXPECT_FALSE(m.monitor->hasBattery.get());
    EXPECT_EQ(m.monitor->percentage.get(), 40);
}

TEST(BatteryMonitor, FirstBatteryWithCapacitiesIsUsed) {
    ManualClock clock;
    ManualScheduler scheduler{clock};
    FakePowerSupplySource power;
    power.list = {PowerSource{std::nullopt, 100, true, false}, PowerSource{30, 0, true, false},
                  PowerSource{30, 60, false, false}, PowerSource{90, 100, true, true}};
    BatteryMonitor monitor(power, scheduler);
    EXPECT_EQ(monitor.percentage.get(), 50);
    EXPECT_FALSE(monitor.isCharging.get());
}

TEST(BatteryMonitor, StopsPollingWhenDestroyed) {
    ManualClock clock;
    ManualScheduler scheduler{clock};
    FakePowerSupplySource power;
    {
        BatteryMonitor monitor(power, scheduler);
        scheduler.advanceSeconds(3.0);
        EXPECT_EQ(power.readCount, 3);
    }
    scheduler.advanceSeconds(3.0);
    EXPECT_EQ(power.readCount, 3);
}

}  // namespace
}  // namespace nuvora::testing
