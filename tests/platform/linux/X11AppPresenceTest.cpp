/*
 * Checks how a window is kept out of the taskbar on X11 and how the program's activation policy
 * and window list behave without an X11 display. The hint tests use two connections to one private
 * server: the program's, which creates the windows and writes the hint, and the test's own, which
 * reads the result. X keeps no order between requests of different connections, so each hand-over
 * from one to the other needs a round trip first. The last test needs no server of its own and
 * drives the presence object directly.
 */
#include <QWindow>

#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/linux/X11AppPresence.h"
#include "platform/linux/X11TaskbarHint.h"
#include "support/PrivateX11Test.h"

namespace nuvora::testing {
namespace {

// A private X server. The test's client (conn) plays the window manager (it
// holds the root's redirect); the hint writes through a second one, as the
// program would through Qt's.
class X11AppPresenceHintTest : public PrivateX11Test {
protected:
    // A skip or failure inside the base SetUp returns from that function alone, so ready() is
    // asked before display and conn are used.
    void SetUp() override {
        PrivateX11Test::SetUp();
        if (!ready()) return;
        program = xcb_connect(display.toLocal8Bit().constData(), nullptr);
        ASSERT_EQ(xcb_connection_has_error(program), 0);
        netWmState = atom("_NET_WM_STATE");
        skipTaskbar = atom("_NET_WM_STATE_SKIP_TASKBAR");
        above = atom("_NET_WM_STATE_ABOVE");
    }

    void TearDown() override {
        // Null when SetUp returned early. The program's connection is closed before the base
        // fixture takes down its part.
        if (program != nullptr) xcb_disconnect(program);
        PrivateX11Test::TearDown();
    }

    xcb_window_t window() {
        const xcb_window_t w = xcb_generate_id(program);
        xcb_create_window(program, XCB_COPY_FROM_PARENT, w, root, 0, 0, 10, 10, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          XCB_COPY_FROM_PARENT, 0, nullptr);
        // Without this round trip a request from conn could reach the server before the window
        // exists. The window is never mapped here.
        sync(program);
        return w;
    }

    std::vector<xcb_atom_t> states(xcb_window_t w) {
        std::vector<xcb_atom_t> atoms;
        // Reads at most 64 atoms. A missing property has length 0 and an error gives no reply, so
        // both come back as an empty list.
        auto* reply =
            xcb_get_property_reply(conn, xcb_get_property(conn, 0, w, netWmState, XCB_ATOM_ATOM, 0, 64), nullptr);
        if (reply != nullptr) {
            const auto* data = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
            // The length is in bytes and an atom takes four: a value of 8 bytes yields two atoms.
            atoms.assign(data, data + xcb_get_property_value_length(reply) / 4);
            std::free(reply);
        }
        return atoms;
    }

    // Waits until the server has handled everything the connection sent.
    static void sync(xcb_connection_t* c) { std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr)); }

    xcb_connection_t* program = nullptr;
    xcb_atom_t netWmState = XCB_ATOM_NONE;
    xcb_atom_t skipTaskbar = XCB_ATOM_NONE;
    xcb_atom_t above = XCB_ATOM_NONE;
};

TEST_F(X11AppPresenceHintTest, AnUnmappedWindowCarriesTheStateInItsPropertyBesideOthers) {
    const xcb_window_t w = window();
    // A state already in the property shows whether the hint adds to the list or overwrites it.
    xcb_change_property(program, XCB_PROP_MODE_REPLACE, w, netWmState, XCB_ATOM_ATOM, 32, 1, &above);
    X11TaskbarHint hint(program, root);

    // The last argument says whether the window is mapped. For an unmapped one the property is
    // edited directly: [above] becomes [above, skipTaskbar].
    hint.setSkipTaskbar(w, true, false);
    sync(program);
    EXPECT_EQ(states(w), (std::vector<xcb_atom_t>{above, skipTaskbar}));
    EXPECT_TRUE(hint.propertyHasSkipTaskbar(w));

    hint.setSkipTaskbar(w, true, false);  // once only
    sync(program);
    EXPECT_EQ(states(w), (std::vector<xcb_atom_t>{above, skipTaskbar}));

    hint.setSkipTaskbar(w, false, false);
    sync(program);
    EXPECT_EQ(states(w), (std::vector<xcb_atom_t>{above}));
    EXPECT_FALSE(hint.propertyHasSkipTaskbar(w));
}

TEST_F(X11AppPresenceHintTest, AMappedWindowAsksTheWindowManager) {
    // The server sends a message aimed at the root with these masks to the client that selected
    // them. One client at a time may hold the redirect, and here that is conn.
    const std::uint32_t redirect = XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(conn, root, XCB_CW_EVENT_MASK, &redirect);
    sync(conn);
    const xcb_window_t w = window();
    X11TaskbarHint hint(program, root);

    // The window is in fact unmapped; the flag passed in picks the route through the window
    // manager.
    hint.setSkipTaskbar(w, true, true);
    hint.setSkipTaskbar(w, false, true);
    // The program's requests must be handled first, or the reply to conn could come back before
    // the messages have been sent to it.
    sync(program);
    sync(conn);  // everything the server sent before this reply is now queued here

    std::vector<std::vector<std::uint32_t>> requests;
    // Takes what is already queued without reading the socket again. Creating the window also left
    // a notification here, which the type check passes over.
    while (xcb_generic_event_t* event = xcb_poll_for_queued_event(conn)) {
        // The top bit marks events sent by a client rather than the server, as these are, so it is
        // masked off before comparing.
        if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
            const auto* message = reinterpret_cast<xcb_client_message_event_t*>(event);
            EXPECT_EQ(message->window, w);
            EXPECT_EQ(message->type, netWmState);
            EXPECT_EQ(message->format, 32);
            requests.push_back({message->data.data32[0], message->data.data32[1], message->data.data32[2],
                                message->data.data32[3]});
        }
        std::free(event);
    }
    // The four values are the action (1 adds, 0 removes), the state, an unused second state and
    // the source, where 1 means a normal application.
    EXPECT_EQ(requests, (std::vector<std::vector<std::uint32_t>>{{1, skipTaskbar, 0, 1}, {0, skipTaskbar, 0, 1}}));
    EXPECT_TRUE(states(w).empty());  // the window manager's to write
}

TEST(X11AppPresenceTest, KeepsThePolicyAndItsWindowsWithoutAnX11Display) {
    X11AppPresence presence;
    EXPECT_EQ(presence.activationPolicy(), ActivationPolicy::accessory);
    presence.setActivationPolicy(ActivationPolicy::regular);
    EXPECT_EQ(presence.activationPolicy(), ActivationPolicy::regular);

    // Held by pointer so that it can be destroyed in the middle of the test.
    auto first = std::make_unique<QWindow>();
    QWindow second;
    presence.addWindow(first.get());
    presence.addWindow(&second);
    presence.addWindow(first.get());
    presence.addWindow(nullptr);
    // The second add of the same window and the null one leave no entry, and the order is that of
    // the first add.
    EXPECT_EQ(presence.windows(), (std::vector<QWindow*>{first.get(), &second}));

    first->show();
    presence.activate();
    first.reset();
    // The destroyed window has left the list without any call to remove it, so the activate()
    // below meets no dangling pointer.
    EXPECT_EQ(presence.windows(), (std::vector<QWindow*>{&second}));
    presence.setActivationPolicy(ActivationPolicy::accessory);
    presence.activate();
}

}  // namespace
}  // namespace nuvora::testing
