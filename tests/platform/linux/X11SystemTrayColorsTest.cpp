/*
 * Checks that the icon colour a system tray publishes on X11 is read at construction, followed
 * while it changes and dropped when the tray goes. The fixture starts a small private server and a
 * client that acts as the tray, and the object under test has a connection of its own. Changes
 * therefore arrive asynchronously, and the tests wait for the expected colour before they count
 * the change signals.
 */
#include <QColor>

#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <cstring>
#include <optional>
#include <vector>

#include "platform/linux/X11SystemTrayColors.h"
#include "support/X11TestClient.h"
#include "support/XvfbServer.h"

namespace nuvora::testing {
namespace {

// The test's own client plays the tray manager of the System Tray protocol:
// it owns _NET_SYSTEM_TRAY_S0, announces itself with MANAGER and sets the
// colours symbolic icons are to be drawn in.
class X11SystemTrayColorsTest : public ::testing::Test {
protected:
    // A skip here also skips the test body, so the tests may use both optionals unchecked.
    void SetUp() override {
        if (XvfbServer::executable().isEmpty()) GTEST_SKIP() << "Xvfb is not installed";
        server.emplace(320, 240);
        ASSERT_TRUE(server->running()) << "Xvfb did not start";
        client.emplace(server->display());
        ASSERT_TRUE(client->connected());
    }
    void TearDown() override {
        // The client goes first so that its connection closes while the server is still there.
        client.reset();
        server.reset();
    }

    // Foreground, then error, warning and success, 16 bits a channel.
    void setColours(xcb_window_t manager, std::uint32_t r, std::uint32_t g, std::uint32_t b) {
        const std::vector<std::uint32_t> values{r, g, b, 0xffff, 0, 0, 0xffff, 0xffff, 0, 0, 0xffff, 0};
        xcb_change_property(client->connection(), XCB_PROP_MODE_REPLACE, manager,
                            client->atom("_NET_SYSTEM_TRAY_COLORS"), XCB_ATOM_CARDINAL, 32,
                            static_cast<std::uint32_t>(values.size()), values.data());
        client->sync();
    }
    xcb_window_t becomeManager() {
        xcb_connection_t* c = client->connection();
        const xcb_window_t manager = client->createWindow(QRect(0, 0, 10, 10));
        // The colours are in place before the selection is taken and announced, so whoever reacts
        // to MANAGER finds them at once. Set later, they could show up as a second change and
        // upset the count of one.
        setColours(manager, 0xffff, 0xffff, 0xffff);
        const xcb_atom_t selection = client->atom("_NET_SYSTEM_TRAY_S0");
        xcb_set_selection_owner(c, manager, selection, XCB_CURRENT_TIME);
        xcb_client_message_event_t ev;
        std::memset(&ev, 0, sizeof ev);
        ev.response_type = XCB_CLIENT_MESSAGE;
        ev.format = 32;
        ev.window = client->root();
        ev.type = client->atom("MANAGER");
        ev.data.data32[0] = XCB_CURRENT_TIME;
        ev.data.data32[1] = selection;
        ev.data.data32[2] = manager;
        // The event goes to the root with the StructureNotify mask, so it reaches the clients that
        // selected that mask there.
        xcb_send_event(c, 0, client->root(), XCB_EVENT_MASK_STRUCTURE_NOTIFY, reinterpret_cast<const char*>(&ev));
        client->sync();
        return manager;
    }

    std::optional<XvfbServer> server;
    std::optional<X11TestClient> client;
};

TEST_F(X11SystemTrayColorsTest, FollowsTheColourTheTrayManagerAsksFor) {
    X11SystemTrayColors colours(server->display());
    int changes = 0;
    Connection c = colours.changed.connect([&] { ++changes; });
    EXPECT_FALSE(colours.foreground()) << "no tray yet";

    const xcb_window_t manager = becomeManager();
    // Channels shrink from 16 bits to 8, so 0xffff becomes 0xff and, further down, 0x2020 becomes
    // 0x20.
    ASSERT_TRUE(waitUntil([&] { return colours.foreground() == QColor(Qt::white); }));
    EXPECT_EQ(changes, 1);

    // A light panel: the tray asks for dark icons.
    setColours(manager, 0x2020, 0x2020, 0x2020);
    ASSERT_TRUE(waitUntil([&] { return colours.foreground() == QColor(0x20, 0x20, 0x20); }));
    EXPECT_EQ(changes, 2);

    // The server drops a selection whose owner window is destroyed, so no separate release is
    // needed. Losing the colour counts as a change too.
    client->destroyWindow(manager);
    client->sync();
    ASSERT_TRUE(waitUntil([&] { return !colours.foreground(); })) << "the tray went away";
    EXPECT_EQ(changes, 3);
}

TEST_F(X11SystemTrayColorsTest, AManagerAlreadyRunningIsReadAtOnce) {
    const xcb_window_t manager = becomeManager();
    // This replaces the white that becomeManager() set, so the expected colour can only come from
    // the property's latest value.
    setColours(manager, 0, 0x8080, 0xffff);
    X11SystemTrayColors colours(server->display());
    // There is no wait here: the constructor must have finished reading before it returns.
    EXPECT_EQ(colours.foreground(), QColor(0, 0x80, 0xff));
}

TEST(X11SystemTrayColorsWithoutDisplayTest, SaysNothing) {
    X11SystemTrayColors colours(QStringLiteral("unix:/nonexistent/x11-socket:0"));
    EXPECT_FALSE(colours.foreground());
}

}  // namespace
}  // namespace nuvora::testing
