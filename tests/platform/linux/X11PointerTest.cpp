/*
 * Covers two halves of placing the pointer: reading it from an X server in device pixels, and
 * turning device pixels into points. The reading tests move the pointer through a second client on
 * a private Xvfb, so the reader under test never sets what it reads. The conversion needs no
 * server, since it takes the screen list as an argument.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/linux/QtScreens.h"
#include "platform/linux/X11Pointer.h"
#include "support/X11TestClient.h"
#include "support/XvfbServer.h"

namespace nuvora {
namespace {

using testing::X11TestClient;
using testing::XvfbServer;

TEST(X11Pointer, WithoutADisplayItAnswersNothing) {
    X11Pointer pointer(QStringLiteral(":65000"));
    EXPECT_FALSE(pointer.isConnected());
    EXPECT_FALSE(pointer.position());
}

TEST(X11Pointer, ReadsWhereThePointerIsAndNothingOnceTheServerIsGone) {
    if (XvfbServer::executable().isEmpty()) GTEST_SKIP() << "Xvfb is not installed";
    XvfbServer server;
    ASSERT_TRUE(server.running());
    X11TestClient x(server.display());
    ASSERT_TRUE(x.connected());
    X11Pointer pointer(server.display());
    ASSERT_TRUE(pointer.isConnected());

    // The origin is among the points so that a true (0, 0) is told apart from the empty answer.
    for (const QPoint at : {QPoint(321, 123), QPoint(0, 0), QPoint(1279, 799)}) {
        x.movePointer(at);
        EXPECT_EQ(pointer.position(), at);
    }
    // The position is asked before isConnected(), so the read itself meets the dead connection.
    ASSERT_TRUE(server.kill());
    EXPECT_FALSE(pointer.position());
    EXPECT_FALSE(pointer.isConnected());
}

// A frame's origin stays in device pixels while its size is in points, so 1920 points at 2x reach
// device pixel 3840, where the next display begins.
ScreenInfo scaled(QRectF frame, double dpr) {
    ScreenInfo s;
    s.frame = frame;
    s.devicePixelRatio = dpr;
    return s;
}

TEST(QtScreensPointer, DevicePixelsBecomePointsAboutTheOriginOfTheirDisplay) {
    // Two displays side by side in device pixels: 3840 wide at 2x, then 1920 at 1x.
    const std::vector<ScreenInfo> mixed{scaled(QRectF(0, 0, 1920, 1080), 2), scaled(QRectF(3840, 0, 1920, 1080), 1)};
    struct Case {
        std::vector<ScreenInfo> screens;
        QPoint native;
        QPointF points;
    } cases[] = {
        {{}, QPoint(50, 60), QPointF(50, 60)},
        {{scaled(QRectF(0, 0, 1920, 1080), 1)}, QPoint(700, 20), QPointF(700, 20)},
        {mixed, QPoint(1001, 400), QPointF(501, 200)},  // halves round as Qt rounds them
        {mixed, QPoint(4000, 10), QPointF(4000, 10)},
        {{scaled(QRectF(100, 0, 800, 600), 2)}, QPoint(300, 40), QPointF(200, 20)},
        {{scaled(QRectF(100, 0, 800, 600), 2)}, QPoint(-10, 40), QPointF(45, 20)},  // off every display: the first
    };
    // Each result is origin + (native - origin) / ratio: 100 + (300 - 100) / 2 = 200, and for the
    // point off the display 100 + (-10 - 100) / 2 = 45.
    for (const Case& c : cases) {
        EXPECT_EQ(QtScreens::fromDevicePixels(c.native, c.screens), c.points) << c.native.x() << "," << c.native.y();
    }
}

}  // namespace
}  // namespace nuvora
