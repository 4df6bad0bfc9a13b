#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <X11/XF86keysym.h>
#include <xcb/xcb_keysyms.h>

#include "app/AppComposition.h"
#include "app/AppDelegate.h"
#include "support/EnvironmentValue.h"
#include "support/PrivateDBus.h"
#include "support/X11TestClient.h"
#include "support/XcbTestKeys.h"
#include "support/XvfbServer.h"

namespace nuvora::testing {
namespace {

// The real composition root on a private X server, bus and home: building it
// (before the event loop runs) takes no key from the desktop; the launch
// sequence's refresh of the permissions does.
TEST(AppCompositionTest, TheVolumeKeysAreTakenByTheLaunchNotByTheConstruction) {
    XvfbServer server(320, 240);
    if (!server.running()) GTEST_SKIP() << "Xvfb is not available";
    // What the bus starts on demand (the calendar server) lives in the same home.
    QTemporaryDir home;
    const EnvironmentValue homeDir("HOME", home.path().toUtf8());
    const EnvironmentValue config("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
    const EnvironmentValue data("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toUtf8());
    const EnvironmentValue cache("XDG_CACHE_HOME", home.filePath(QStringLiteral("cache")).toUtf8());
    PrivateDBus bus;
    QString why;
    if (!bus.start(&why)) GTEST_SKIP() << why.toStdString();
    const EnvironmentValue display("DISPLAY", server.display().toUtf8());
    const EnvironmentValue session("DBUS_SESSION_BUS_ADDRESS", bus.address().toUtf8());
    const EnvironmentValue system("DBUS_SYSTEM_BUS_ADDRESS", bus.address().toUtf8());
    const EnvironmentValue pulse("PULSE_SERVER", QByteArray("unix:") + home.filePath(QStringLiteral("none")).toUtf8());

    X11TestClient desktop(server.display());
    ASSERT_TRUE(desktop.connected());
    xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(desktop.connection());
    const xcb_keycode_t raise = firstKeycode(symbols, XF86XK_AudioRaiseVolume);
    xcb_key_symbols_free(symbols);
    ASSERT_NE(raise, 0);

    AppComposition composition;
    EXPECT_TRUE(grabKeyAs(desktop.connection(), desktop.root(), raise, 0)) << "taken before the loop ran";
    xcb_ungrab_key(desktop.connection(), raise, desktop.root(), 0);
    desktop.sync();

    composition.delegate().applicationDidFinishLaunching();
    EXPECT_FALSE(grabKeyAs(desktop.connection(), desktop.root(), raise, 0)) << "the launch did not take it";
}

}  // namespace
}  // namespace nuvora::testing
