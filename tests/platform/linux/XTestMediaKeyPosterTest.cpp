/*
 * Drives the media-key poster against a private Xvfb server. The first test connects a second
 * client that grabs a key, posts that key through the poster and reads back what the grabbing
 * client receives. The second test gives the poster a display name it cannot connect to and
 * expects the post to report false.
 */
#include <gtest/gtest.h>

#include <X11/XF86keysym.h>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <QDeadlineTimer>
#include <QThread>

#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/MediaKeyPoster.h"
#include "platform/linux/XTestMediaKeyPoster.h"
#include "support/XcbTestKeys.h"
#include "support/XvfbServer.h"

namespace nuvora::testing {
namespace {

TEST(XTestMediaKeyPoster, APostedKeyReachesTheClientHoldingItAsAPressAndARelease) {
    XvfbServer x;
    ASSERT_TRUE(x.running()) << "Xvfb did not start";
    xcb_connection_t* player = xcb_connect(x.display().toLatin1().constData(), nullptr);
    ASSERT_FALSE(xcb_connection_has_error(player));
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(player)).data->root;
    xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(player);
    const xcb_keycode_t next = firstKeycode(symbols, XF86XK_AudioNext);
    ASSERT_NE(next, 0);
    // The player holds the key, as a desktop's media-key handler would.
    ASSERT_TRUE(grabKeyAs(player, root, next, XCB_MOD_MASK_ANY));

    XTestMediaKeyPoster poster(x.display());
    ASSERT_TRUE(poster.post(MediaKeyPoster::kNext));
    EXPECT_FALSE(poster.post(99));

    // The server answers at once; the deadline only bounds a broken run.
    std::vector<std::uint8_t> seen;
    QDeadlineTimer deadline(5000);
    while (seen.size() < 2 && !deadline.hasExpired() && !xcb_connection_has_error(player)) {
        // XCB hands over each polled event as malloc'd memory, so the deleter is free; a null
        // result means nothing is queued yet.
        std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> event(xcb_poll_for_event(player), &std::free);
        if (!event) {
            QThread::msleep(5);
            continue;
        }
        // The top bit of response_type marks events made by SendEvent; masking it leaves the type,
        // so 0x82 and 0x02 both read as a key press.
        const std::uint8_t type = event->response_type & 0x7f;
        if (type == XCB_KEY_PRESS || type == XCB_KEY_RELEASE) {
            // XCB gives press and release events the same layout, so one cast serves both.
            EXPECT_EQ(reinterpret_cast<xcb_key_press_event_t*>(event.get())->detail, next);
            seen.push_back(type);
        }
    }
    // Comparing whole vectors checks order as well as number: a release before its press fails,
    // and so does a list cut short by the deadline.
    EXPECT_EQ(seen, (std::vector<std::uint8_t>{XCB_KEY_PRESS, XCB_KEY_RELEASE}));
    xcb_key_symbols_free(symbols);
    xcb_disconnect(player);
}

TEST(XTestMediaKeyPoster, WithoutADisplayNothingIsPosted) {
    XTestMediaKeyPoster poster(QStringLiteral(":987654"));
    EXPECT_FALSE(poster.post(MediaKeyPoster::kPlayPause));
}

}  // namespace
}  // namespace nuvora::testing
