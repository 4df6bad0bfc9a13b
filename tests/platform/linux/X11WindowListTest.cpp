/*
 * Checks the list of client windows, with class and title, and the test for a mirrored main
 * display. The first test publishes window properties through one client and reads them back
 * through separate connections, then kills the server to see both readers give their empty
 * answers. The mirroring rule is also run on plain tables of outputs, without a server.
 */
#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <cstring>

#include "platform/linux/RandrDisplayMirroring.h"
#include "platform/linux/X11WindowList.h"
#include "support/X11TestClient.h"
#include "support/XvfbServer.h"

namespace nuvora::testing {
namespace {

// The length is passed explicitly, so NUL bytes inside the value are kept.
void setText(X11TestClient& x, xcb_window_t w, xcb_atom_t property, xcb_atom_t type, const QByteArray& bytes) {
    xcb_change_property(x.connection(), XCB_PROP_MODE_REPLACE, w, property, type, 8, std::uint32_t(bytes.size()),
                        bytes.constData());
}

// A real X server; there is no window manager, so the test keeps the client
// list itself.
TEST(X11WindowListTest, ClientListWindowsWithClassAndTitle) {
    XvfbServer server;
    if (!server.running()) GTEST_SKIP() << "Xvfb is not available";
    X11TestClient x(server.display());
    ASSERT_TRUE(x.connected());
    X11WindowList list(server.display());
    // No list at all is nullopt, which callers can tell from a list with no windows.
    EXPECT_EQ(list.windows(), std::nullopt);  // no client list yet

    const xcb_window_t recorder = x.createWindow(QRect(0, 0, 50, 50));
    const xcb_window_t editor = x.createWindow(QRect(60, 0, 50, 50));
    // Two strings of 20 characters, each with its NUL, make 42 bytes. Without the length the array
    // would end at the first NUL and lose the class, which is the part expected below.
    setText(x, recorder, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, QByteArray("simplescreenrecorder\0SimpleScreenRecorder\0", 42));
    setText(x, recorder, x.atom("_NET_WM_NAME"), x.atom("UTF8_STRING"), QByteArray("Ghi màn hình"));
    // This window has only the older title property and no class, so its title must still be found
    // and its class stay empty.
    setText(x, editor, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, QByteArray("notes.txt"));
    const xcb_window_t clients[] = {recorder, editor};
    xcb_change_property(x.connection(), XCB_PROP_MODE_REPLACE, x.root(), x.atom("_NET_CLIENT_LIST"), XCB_ATOM_WINDOW,
                        32, 2, clients);
    x.sync();

    EXPECT_EQ(list.windows(), (std::vector<OwnedWindow>{{QStringLiteral("SimpleScreenRecorder"),
                                                         QStringLiteral("Ghi màn hình")},
                                                        {QString(), QStringLiteral("notes.txt")}}));
    RandrDisplayMirroring mirroring(server.display());
    EXPECT_FALSE(mirroring.isMainDisplayMirrored());  // one output
    EXPECT_FALSE(mirroring.isMainDisplayMirrored());  // again, on the connection it kept

    ASSERT_TRUE(server.kill());
    EXPECT_EQ(list.windows(), std::nullopt);
    EXPECT_FALSE(mirroring.isMainDisplayMirrored());
}

TEST(X11WindowListTest, MirroringRule) {
    using Output = RandrDisplayMirroring::Output;
    const QRect left(0, 0, 1920, 1080);
    const QRect right(1920, 0, 1920, 1080);
    // With primary 0 no listed output matches, yet two outputs over the same area still count as
    // mirrored. In the last case outputs 2 and 3 mirror each other, but primary 1 stands alone, so
    // the answer is false.
    const struct {
        const char* name;
        std::vector<Output> outputs;
        std::uint32_t primary;
        bool mirrored;
    } cases[] = {
        {"one output", {{1, true, 10, left}}, 1, false},
        {"side by side", {{1, true, 10, left}, {2, true, 11, right}}, 1, false},
        {"one CRTC drives both", {{1, true, 10, left}, {2, true, 10, left}}, 2, true},
        {"two CRTCs, the same area", {{1, true, 10, left}, {2, true, 11, left}}, 0, true},
        {"a clone that is not connected", {{1, true, 10, left}, {2, false, 10, left}}, 1, false},
        {"the clone is of another output", {{1, true, 10, right}, {2, true, 11, left}, {3, true, 12, left}}, 1, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RandrDisplayMirroring::isMirrored(c.outputs, c.primary), c.mirrored) << c.name;
    }
}

}  // namespace
}  // namespace nuvora::testing
