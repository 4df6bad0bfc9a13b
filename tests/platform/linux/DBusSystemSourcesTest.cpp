/*
 * Checks the readers of Wi-Fi, Bluetooth, accessory batteries, location use and do-not-disturb
 * against fake D-Bus services on a private bus. A test fills a fake's table of paths, interfaces
 * and properties, publishes it with serve(), and reads through offMain() so that this thread stays
 * free to answer. Changing the table or closing the service's connection then shows how a reader
 * follows new values and a service that goes away. The last test uses the real gsettings tool with
 * a temporary settings folder instead of a fake.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusObjectPath>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <future>

#include "platform/linux/BluezAccessoryBatteries.h"
#include "platform/linux/DBusNetworkRadios.h"
#include "platform/linux/DBusPropertySensor.h"
#include "platform/linux/DesktopDoNotDisturb.h"
#include "support/FakeDBusObjects.h"
#include "support/EnvironmentValue.h"
#include "support/PrivateDBus.h"

namespace nuvora::testing {
namespace {

const QString kNM = QStringLiteral("org.freedesktop.NetworkManager");

// The readers block, so they run on a thread of their own while this one
// serves the fake services.
template <class F>
auto offMain(F read) {
    // The async policy is required. A deferred call would run only in get(), wait_for() would
    // never report it ready, and the loop below would not end.
    auto result = std::async(std::launch::async, std::move(read));
    // The reader's thread posts nothing to this loop, so it is served in
    // short turns until the answer is there.
    while (result.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready) {
        // Lets the fakes answer. Without it a reader would wait for a reply that only this thread
        // can send.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return result.get();
}

// A system-style bus of the tests' own, with NetworkManager, BlueZ, GeoClue
// and a notification server as small fake services.
class DBusSystemSourcesTest : public ::testing::Test {
protected:
    void SetUp() override {
        QString why;
        if (!bus_.start(&why)) GTEST_SKIP() << why.toStdString();
        client_ = bus_.connect(QStringLiteral("reader"));
        ASSERT_TRUE(client_.isConnected());
    }
    // Each service on a connection of its own, so it can vanish alone.
    void serve(FakeDBusObjects& service, const QString& name) {
        // The connection is named after the service, which is how vanish() finds it again.
        QDBusConnection c = bus_.connect(name);
        ASSERT_TRUE(service.publish(c, name));
    }
    void vanish(const QString& name) { QDBusConnection::disconnectFromBus(name); }

    // Lays out the chain a reader has to follow: the manager lists two devices, the second points
    // to its access point, and that one holds the network's name. The ethernet device comes first,
    // so taking the first device would find no wireless network.
    void networkManager(bool enabled, const QByteArray& ssid) {
        nm_.objects[QStringLiteral("/org/freedesktop/NetworkManager")][kNM] = {{QStringLiteral("WirelessEnabled"), enabled}};
        nm_.methods[kNM + QStringLiteral(".GetDevices")] = [](const QString&) {
            return QVariant::fromValue(QList<QDBusObjectPath>{QDBusObjectPath(QStringLiteral("/nm/Devices/1")),
                                                              QDBusObjectPath(QStringLiteral("/nm/Devices/2"))});
        };
        nm_.objects[QStringLiteral("/nm/Devices/1")][kNM + QStringLiteral(".Device")] = {
            {QStringLiteral("DeviceType"), 1u}};  // ethernet
        nm_.objects[QStringLiteral("/nm/Devices/2")][kNM + QStringLiteral(".Device")] = {
            {QStringLiteral("DeviceType"), 2u}};
        nm_.objects[QStringLiteral("/nm/Devices/2")][kNM + QStringLiteral(".Device.Wireless")] = {
            {QStringLiteral("ActiveAccessPoint"), QVariant::fromValue(QDBusObjectPath(QStringLiteral("/nm/AP/7")))}};
        // Kept as raw bytes, because a network's name need not be valid text.
        nm_.objects[QStringLiteral("/nm/AP/7")][kNM + QStringLiteral(".AccessPoint")] = {{QStringLiteral("Ssid"), ssid}};
    }

    PrivateDBus bus_;
    QDBusConnection client_{QString()};
    FakeDBusObjects nm_, bluez_, geoclue_, notifications_;
};

TEST_F(DBusSystemSourcesTest, WifiFromNetworkManagerUntilItVanishes) {
    DBusNetworkRadios radios(client_);
    EXPECT_EQ(offMain([&] { return radios.wifi(); }), NetworkRadios::Wifi{});  // no service: off

    // The bytes c3 a9 are é in UTF-8, while ff can occur nowhere in UTF-8 and so becomes the
    // replacement character U+FFFD.
    networkManager(true, QByteArray("Caf\xc3\xa9 \xff"));
    serve(nm_, kNM);
    const NetworkRadios::Wifi wifi = offMain([&] { return radios.wifi(); });
    EXPECT_TRUE(wifi.powered);
    EXPECT_EQ(wifi.networkName, QStringLiteral("Café \uFFFD"));  // leniently decoded

    // NetworkManager gives the path / when there is no access point, so the radio is on but has no
    // network name.
    nm_.objects[QStringLiteral("/nm/Devices/2")][kNM + QStringLiteral(".Device.Wireless")] = {
        {QStringLiteral("ActiveAccessPoint"), QVariant::fromValue(QDBusObjectPath(QStringLiteral("/")))}};
    EXPECT_EQ(offMain([&] { return radios.wifi(); }), (NetworkRadios::Wifi{true, std::nullopt}));
    nm_.objects[QStringLiteral("/org/freedesktop/NetworkManager")][kNM] = {{QStringLiteral("WirelessEnabled"), false}};
    EXPECT_EQ(offMain([&] { return radios.wifi(); }), NetworkRadios::Wifi{});

    // Switched on again and checked, so that the last reading is off because the service went and
    // not because of the property.
    nm_.objects[QStringLiteral("/org/freedesktop/NetworkManager")][kNM] = {{QStringLiteral("WirelessEnabled"), true}};
    EXPECT_TRUE(offMain([&] { return radios.wifi(); }).powered);
    vanish(kNM);
    EXPECT_EQ(offMain([&] { return radios.wifi(); }), NetworkRadios::Wifi{});
}

TEST_F(DBusSystemSourcesTest, BluetoothPowerAndAccessoryBatteriesFromBlueZ) {
    DBusNetworkRadios radios(client_);
    BluezAccessoryBatteries batteries(client_);
    const QString bluez = QStringLiteral("org.bluez");
    // This adapter is off and the other one on, so the answer true below shows which of them was
    // taken.
    bluez_.objects[QStringLiteral("/org/bluez/hci1")][QStringLiteral("org.bluez.Adapter1")] = {
        {QStringLiteral("Powered"), false}};
    bluez_.objects[QStringLiteral("/org/bluez/hci0")][QStringLiteral("org.bluez.Adapter1")] = {
        {QStringLiteral("Powered"), true}};
    // Builds a device that has both interfaces; only the connected flag and the percentage decide
    // how it is read.
    const auto device = [&](const char* path, const char* alias, bool connected, int percent) {
        auto& d = bluez_.objects[QString::fromLatin1(path)];
        d[QStringLiteral("org.bluez.Device1")] = {{QStringLiteral("Alias"), QString::fromLatin1(alias)},
                                                  {QStringLiteral("Connected"), connected}};
        // BlueZ publishes the percentage as a D-Bus byte, which Qt maps to uchar; a plain int
        // would travel as another type.
        d[QStringLiteral("org.bluez.Battery1")] = {{QStringLiteral("Percentage"), QVariant::fromValue(uchar(percent))}};
    };
    device("/org/bluez/hci0/dev_AA", "WH-1000XM4", true, 70);
    device("/org/bluez/hci0/dev_BB", "Old Mouse", false, 20);
    bluez_.objects[QStringLiteral("/org/bluez/hci0/dev_CC")][QStringLiteral("org.bluez.Device1")] = {
        {QStringLiteral("Name"), QStringLiteral("No Battery")}, {QStringLiteral("Connected"), true}};
    serve(bluez_, bluez);

    EXPECT_TRUE(offMain([&] { return radios.isBluetoothPowered(); }));  // hci0 comes first
    // One of three devices qualifies: dev_BB has a battery but is not connected, and dev_CC is
    // connected but has no battery interface.
    EXPECT_EQ(offMain([&] { return batteries.connected(); }),
              (std::vector<AccessoryBattery>{{QStringLiteral("WH-1000XM4"), 70}}));
    vanish(bluez);
    EXPECT_FALSE(offMain([&] { return radios.isBluetoothPowered(); }));
    EXPECT_TRUE(offMain([&] { return batteries.connected(); }).empty());
}

TEST_F(DBusSystemSourcesTest, LocationAndDoNotDisturbFollowTheirProperty) {
    // Both sensors are made before their services exist, so they have to notice ones that appear
    // later.
    auto location = DBusPropertySensor::geoClueInUse(client_);
    auto dnd = DBusPropertySensor::notificationsInhibited(client_);
    EXPECT_FALSE(offMain([&] { return location.isInUse(); }));
    geoclue_.objects[QStringLiteral("/org/freedesktop/GeoClue2/Manager")][QStringLiteral(
        "org.freedesktop.GeoClue2.Manager")] = {{QStringLiteral("InUse"), true}};
    notifications_.objects[QStringLiteral("/org/freedesktop/Notifications")]
                          [QStringLiteral("org.freedesktop.Notifications")] = {{QStringLiteral("Inhibited"), true}};
    serve(geoclue_, QStringLiteral("org.freedesktop.GeoClue2"));
    serve(notifications_, QStringLiteral("org.freedesktop.Notifications"));
    EXPECT_TRUE(offMain([&] { return location.isInUse(); }));
    EXPECT_TRUE(offMain([&] { return dnd.isOn(); }));
    // Not a Boolean: off.
    notifications_.objects[QStringLiteral("/org/freedesktop/Notifications")]
                          [QStringLiteral("org.freedesktop.Notifications")] = {{QStringLiteral("Inhibited"), 1}};
    // The integer 1 would convert to true, so this shows that the type is checked and not just the
    // value.
    EXPECT_FALSE(offMain([&] { return dnd.isOn(); }));
    vanish(QStringLiteral("org.freedesktop.GeoClue2"));
    EXPECT_FALSE(offMain([&] { return location.isInUse(); }));
}

// GNOME's setting through the real gsettings tool, kept in a settings file of
// the test's own.
TEST_F(DBusSystemSourcesTest, GnomeBannersSwitchedOffAreDoNotDisturb) {
    if (QStandardPaths::findExecutable(QStringLiteral("gsettings")).isEmpty()) GTEST_SKIP() << "no gsettings";
    QTemporaryDir config;
    // Set in this process because gsettings inherits it, both when the test writes the setting and
    // when the reader runs the tool. The folder is declared before these two and so outlasts them.
    const EnvironmentValue backend("GSETTINGS_BACKEND", "keyfile");
    const EnvironmentValue home("XDG_CONFIG_HOME", config.path().toUtf8());
    // True only when the tool ended within five seconds with exit code 0. A missing schema makes
    // it fail, which the first use below turns into a skip.
    const auto set = [](const char* value) {
        QProcess p;
        p.start(QStringLiteral("gsettings"), {QStringLiteral("set"), QStringLiteral("org.gnome.desktop.notifications"),
                                              QStringLiteral("show-banners"), QString::fromLatin1(value)});
        return p.waitForFinished(5000) && p.exitCode() == 0;
    };
    if (!set("true")) GTEST_SKIP() << "the notification schema is not installed";
    // The two differ only in the flag and share a bus without a notification server, so a
    // difference between them comes from the GNOME setting.
    DesktopDoNotDisturb gnome(client_, true);
    DesktopDoNotDisturb elsewhere(client_, false);
    EXPECT_FALSE(offMain([&] { return gnome.isOn(); }));
    ASSERT_TRUE(set("false"));
    // The meaning is reversed: banners shown is off, banners not shown is on.
    EXPECT_TRUE(offMain([&] { return gnome.isOn(); }));
    // The setting is still false here, yet a reader made without the flag must not take it into
    // account.
    EXPECT_FALSE(offMain([&] { return elsewhere.isOn(); }));
}

}  // namespace
}  // namespace nuvora::testing
