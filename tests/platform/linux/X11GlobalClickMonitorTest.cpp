#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/linux/X11GlobalClickMonitor.h"
#include "support/X11TestClient.h"
#include "support/XvfbServer.h"

namespace nuvora {
namespace {

using testing::waitUntil;
using testing::X11TestClient;
using testing::XvfbServer;

TEST(X11GlobalClickMonitor, WithoutADisplayItIsUnsupportedAndSilent) {
    X11GlobalClickMonitor monitor(QStringLiteral(":65000"));
    EXPECT_FALSE(monitor.isSupported());
}

class X11GlobalClicks : public ::testing::Test {
protected:
    void SetUp() override {
        if (XvfbServer::executable().isEmpty()) GTEST_SKIP() << "Xvfb is not installed";
        server = std::make_unique<XvfbServer>();
        ASSERT_TRUE(server->running());
        x = std::make_unique<X11TestClient>(server->display());
        ASSERT_TRUE(x->connected());
        window = x->createWindow(QRect(0, 0, 640, 480));
        monitor = std::make_unique<X11GlobalClickMonitor>(server->display());
        connection = monitor->pressed.connect([this](const QPointF& p) { presses.push_back(p); });
    }

    std::unique_ptr<XvfbServer> server;
    std::unique_ptr<X11TestClient> x;
    std::unique_ptr<X11GlobalClickMonitor> monitor;
    Connection connection;
    std::vector<QPointF> presses;
    xcb_window_t window = XCB_WINDOW_NONE;
};

TEST_F(X11GlobalClicks, ReportsLeftAndRightPressesWithThePointerPosition) {
    ASSERT_TRUE(monitor->isSupported());
    // The position is read when the press is handled, so each press is
    // waited for before the pointer moves on.
    x->click(QPoint(100, 120), 1);
    ASSERT_TRUE(waitUntil([&] { return presses.size() >= 1; }));
    x->click(QPoint(300, 50), 3);
    ASSERT_TRUE(waitUntil([&] { return presses.size() >= 2; }));
    EXPECT_EQ(presses, (std::vector<QPointF>{QPointF(100, 120), QPointF(300, 50)}));
    // The pressed window still got its press: nothing is taken away.
    EXPECT_EQ(x->takePresses().size(), 2u);
}

TEST_F(X11GlobalClicks, WheelAndMiddleButtonsAreNotClicks) {
    ASSERT_TRUE(monitor->isSupported());
    x->click(QPoint(10, 10), 4);
    x->click(QPoint(10, 10), 5);
    x->click(QPoint(10, 10), 2);
    x->click(QPoint(10, 10), 1);  // a marker: everything before it has been read once it shows
    ASSERT_TRUE(waitUntil([&] { return !presses.empty(); }));
    EXPECT_EQ(presses, std::vector<QPointF>{QPointF(10, 10)});
}

TEST_F(X11GlobalClicks, OnePressIsReportedOnce) {
    ASSERT_TRUE(monitor->isSupported());
    x->click(QPoint(5, 5), 1);
    ASSERT_TRUE(waitUntil([&] { return presses.size() >= 1; }));
    x->click(QPoint(6, 6), 1);
    ASSERT_TRUE(waitUntil([&] { return presses.size() >= 2; }));
    // A doubled report of the first press would come before the second.
    EXPECT_EQ(presses, (std::vector<QPointF>{QPointF(5, 5), QPointF(6, 6)}));
}

}  // namespace
}  // namespace nuvora
