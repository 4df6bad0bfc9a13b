#include <gtest/gtest.h>

#include <sys/stat.h>

#include <memory>
#include <tuple>
#include <vector>

#include "platform/linux/SessionBrightness.h"
#include "platform/linux/SysfsBacklight.h"
#include "support/SysfsTree.h"

namespace nuvora::testing {
namespace {

struct FakeSessionBrightness final : SessionBrightness {
    bool accepts = true;
    std::vector<std::tuple<QString, QString, std::uint32_t>> calls;
    bool setBrightness(const QString& subsystem, const QString& name, std::uint32_t value) override {
        calls.emplace_back(subsystem, name, value);
        return accepts;
    }
};

struct Backlight {
    SysfsTree tree;
    FakeSessionBrightness* session = nullptr;
    std::unique_ptr<SysfsBacklight> device;

    void add(const QString& name, const char* type, long long level, long long max) {
        tree.set(name + QStringLiteral("/type"), QString::fromLatin1(type));
        tree.set(name + QStringLiteral("/max_brightness"), max);
        tree.set(name + QStringLiteral("/brightness"), level);
        tree.set(name + QStringLiteral("/actual_brightness"), level);
    }
    SysfsBacklight& open() {
        auto fake = std::make_unique<FakeSessionBrightness>();
        session = fake.get();
        device = std::make_unique<SysfsBacklight>(std::move(fake), tree.root());
        return *device;
    }
};

TEST(SysfsBacklight, PrefersFirmwareThenPlatformThenRaw) {
    struct Case {
        std::vector<std::pair<const char*, const char*>> devices;  // name, type
        const char* chosen;
    };
    const Case cases[] = {
        {{{"intel_backlight", "raw"}, {"thinkpad_screen", "platform"}, {"acpi_video0", "firmware"}}, "acpi_video0"},
        {{{"intel_backlight", "raw"}, {"thinkpad_screen", "platform"}}, "thinkpad_screen"},
        {{{"intel_backlight", "raw"}, {"amdgpu_bl1", "raw"}}, "amdgpu_bl1"},
        {{{"intel_backlight", "raw"}}, "intel_backlight"},
        {{}, ""},
    };
    for (const Case& c : cases) {
        Backlight b;
        for (const auto& [name, type] : c.devices) b.add(QString::fromLatin1(name), type, 10, 100);
        SysfsBacklight& device = b.open();
        EXPECT_EQ(device.find(), *c.chosen != '\0');
        EXPECT_EQ(device.deviceName(), QString::fromLatin1(c.chosen));
    }
}

TEST(SysfsBacklight, PassesOverADeviceThatCannotBeRead) {
    Backlight b;
    b.add(QStringLiteral("acpi_video0"), "firmware", 3, 0);  // no range
    b.add(QStringLiteral("intel_backlight"), "raw", 300, 1200);
    SysfsBacklight& device = b.open();
    ASSERT_TRUE(device.find());
    EXPECT_EQ(device.deviceName(), QStringLiteral("intel_backlight"));
    EXPECT_FLOAT_EQ(device.read().value_or(-1), 0.25f);

    // The hardware's level where the driver has it, else the one last set.
    b.tree.set(QStringLiteral("intel_backlight/actual_brightness"), 600);
    EXPECT_FLOAT_EQ(device.read().value_or(-1), 0.5f);
    b.tree.remove(QStringLiteral("intel_backlight/actual_brightness"));
    EXPECT_FLOAT_EQ(device.read().value_or(-1), 0.25f);
    b.tree.remove(QStringLiteral("intel_backlight/brightness"));
    EXPECT_EQ(device.read(), std::nullopt);
}

TEST(SysfsBacklight, WritesTheFileWhenItMay) {
    Backlight b;
    b.add(QStringLiteral("intel_backlight"), "raw", 300, 1200);
    SysfsBacklight& device = b.open();
    ASSERT_TRUE(device.find());
    EXPECT_FLOAT_EQ(device.write(0.5f).value_or(-1), 0.5f);
    EXPECT_EQ(b.tree.text(QStringLiteral("intel_backlight/brightness")), QStringLiteral("600"));
    EXPECT_TRUE(b.session->calls.empty());
}

TEST(SysfsBacklight, UnwritableFileGoesThroughTheSession) {
    Backlight b;
    b.add(QStringLiteral("acpi_video0"), "firmware", 5, 15);
    ASSERT_EQ(::chmod(QFile::encodeName(b.tree.path(QStringLiteral("acpi_video0/brightness"))).constData(), 0444), 0);
    SysfsBacklight& device = b.open();
    ASSERT_TRUE(device.find());

    // The nearest step of a coarse device comes back.
    EXPECT_FLOAT_EQ(device.write(0.5f).value_or(-1), 8.0f / 15);
    ASSERT_EQ(b.session->calls.size(), 1u);
    EXPECT_EQ(b.session->calls[0], std::make_tuple(QStringLiteral("backlight"), QStringLiteral("acpi_video0"), 8u));
    EXPECT_EQ(b.tree.text(QStringLiteral("acpi_video0/brightness")), QStringLiteral("5"));

    b.session->accepts = false;
    EXPECT_EQ(device.write(0.9f), std::nullopt);
}

TEST(SysfsBacklight, DimmestLevelKeepsThePanelLit) {
    Backlight b;
    b.add(QStringLiteral("acpi_video0"), "firmware", 5, 15);
    SysfsBacklight& device = b.open();
    ASSERT_TRUE(device.find());
    EXPECT_FLOAT_EQ(device.write(0.02f).value_or(-1), 1.0f / 15);
    EXPECT_EQ(b.tree.text(QStringLiteral("acpi_video0/brightness")), QStringLiteral("1"));
    EXPECT_FLOAT_EQ(device.write(0.0f).value_or(-1), 0.0f);
}

TEST(SysfsBacklight, NothingFoundReadsAndWritesNothing) {
    Backlight b;
    SysfsBacklight& device = b.open();
    EXPECT_FALSE(device.find());
    EXPECT_EQ(device.read(), std::nullopt);
    EXPECT_EQ(device.write(0.5f), std::nullopt);
    EXPECT_TRUE(b.session->calls.empty());
}

}  // namespace
}  // namespace nuvora::testing
