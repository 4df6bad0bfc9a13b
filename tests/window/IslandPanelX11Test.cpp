// The panel on a real (private, virtual) X server, driven in a child process
// because this test binary runs Qt on its offscreen platform.
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <memory>

#include "support/X11TestClient.h"
#include "support/XvfbServer.h"

namespace nuvora {
namespace {

using testing::waitUntil;
using testing::X11TestClient;
using testing::XvfbServer;

const QRect island(290, 8, 200, 50);  // in panel points, as the probe is told
const QPoint panelOrigin((1280 - 780) / 2, 0);

class PanelProbe {
public:
    // extra: more arguments (a file to drag out, or a drop target instead).
    explicit PanelProbe(const QString& display, const QString& scaleFactor = {}, const QStringList& extra = {}) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        if (!scaleFactor.isEmpty()) env.insert(QStringLiteral("QT_SCALE_FACTOR"), scaleFactor);
        env.insert(QStringLiteral("DISPLAY"), display);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        process_.setProcessEnvironment(env);
        process_.setStandardErrorFile(QProcess::nullDevice());
        process_.start(QStringLiteral(NUVORA_PANEL_PROBE),
                       QStringList{QStringLiteral("--island"), QStringLiteral("%1,%2,%3,%4")
                                                                   .arg(island.x())
                                                                   .arg(island.y())
                                                                   .arg(island.width())
                                                                   .arg(island.height())} +
                           extra);
    }
    ~PanelProbe() {
        if (process_.state() == QProcess::NotRunning) return;
        send("quit");
        if (!process_.waitForFinished(3000)) {
            process_.kill();
            process_.waitForFinished(3000);
        }
    }

    void send(const char* command) {
        process_.write(QByteArray(command) + '\n');
        process_.waitForBytesWritten(1000);
    }
    // Lines the probe printed so far.
    QStringList lines() {
        buffer_ += process_.readAllStandardOutput();
        while (true) {
            const qsizetype nl = buffer_.indexOf('\n');
            if (nl < 0) break;
            lines_ << QString::fromLatin1(buffer_.left(nl));
            buffer_.remove(0, nl + 1);
        }
        return lines_;
    }
    QStringList linesStartingWith(const QString& prefix) {
        QStringList out;
        for (const QString& l : lines()) {
            if (l.startsWith(prefix)) out << l;
        }
        return out;
    }
    bool waitForLine(const QString& line, int timeoutMs = 5000) {
        return waitUntil([&] { return lines().contains(line); }, timeoutMs);
    }
    // The panel's window once it is up; none when it did not come up.
    xcb_window_t waitUntilReady() {
        xcb_window_t id = XCB_WINDOW_NONE;
        waitUntil(
            [&] {
                for (const QString& l : lines()) {
                    if (l.startsWith(QLatin1String("ready 0x"))) id = l.mid(8).toUInt(nullptr, 16);
                }
                return id != XCB_WINDOW_NONE || process_.state() == QProcess::NotRunning;
            },
            15000);
        return id;
    }

private:
    QProcess process_;
    QByteArray buffer_;
    QStringList lines_;
};

class PanelOnX11 : public ::testing::Test {
protected:
    void SetUp() override {
        if (XvfbServer::executable().isEmpty()) GTEST_SKIP() << "Xvfb is not installed";
        server = std::make_unique<XvfbServer>();
        ASSERT_TRUE(server->running());
        x = std::make_unique<X11TestClient>(server->display());
        ASSERT_TRUE(x->connected());
        below = x->createWindow(QRect(0, 0, 1280, 800));
        x->setInputFocus(below);
        probe = std::make_unique<PanelProbe>(server->display());
        panel = probe->waitUntilReady();
        ASSERT_NE(panel, XCB_WINDOW_NONE) << probe->lines().join(QLatin1Char('\n')).toStdString();
        ASSERT_TRUE(waitUntil([&] { return x->isViewable(panel); }));
    }
    void TearDown() override {
        probe.reset();
        x.reset();
        server.reset();
    }

    bool panelOnTop() {
        const auto order = x->stackingOrder();
        return !order.empty() && order.back() == panel;
    }

    std::unique_ptr<XvfbServer> server;
    std::unique_ptr<X11TestClient> x;
    std::unique_ptr<PanelProbe> probe;
    xcb_window_t below = XCB_WINDOW_NONE;
    xcb_window_t panel = XCB_WINDOW_NONE;
};

TEST_F(PanelOnX11, MapsAtTheTopCentreAsAnOverrideRedirectWindowOnTop) {
    EXPECT_EQ(x->geometryOnRoot(panel), QRect(panelOrigin, QSize(780, 340)));
    EXPECT_TRUE(x->isOverrideRedirect(panel));
    EXPECT_TRUE(panelOnTop());
}

TEST_F(PanelOnX11, TheInputShapeIsTheIslandRectangle) {
    const auto shape = x->inputShape(panel);
    ASSERT_EQ(shape.size(), 1u);
    EXPECT_EQ(shape[0], island);
}

TEST_F(PanelOnX11, WithoutACompositorOnlyThePaintedIslandIsShown) {
    // Xvfb runs no compositing manager, so transparent pixels would be black.
    ASSERT_TRUE(waitUntil([&] { return x->boundingShape(panel).size() > 1; }));
    QRect extent;
    for (const QRect& r : x->boundingShape(panel)) extent |= r;
    EXPECT_EQ(extent, island);
    // The rounded ends leave the corners out.
    for (const QRect& r : x->boundingShape(panel)) EXPECT_FALSE(r.contains(island.topLeft())) << r.x() << "," << r.y();
}

TEST_F(PanelOnX11, AClickOutsideTheIslandReachesTheWindowBelowAndInsideReachesThePanel) {
    const QPoint outside = panelOrigin + QPoint(100, 100);
    x->click(outside);
    std::vector<X11TestClient::Press> got;
    ASSERT_TRUE(waitUntil([&] {
        for (const auto& p : x->takePresses()) got.push_back(p);
        return !got.empty();
    }));
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].window, below);
    EXPECT_EQ(got[0].at, outside);

    const QPoint inside = panelOrigin + island.center();
    x->click(inside);
    EXPECT_TRUE(probe->waitForLine(QStringLiteral("press %1 %2").arg(island.center().x()).arg(island.center().y())));
    x->sync();
    EXPECT_TRUE(x->takePresses().empty());
    EXPECT_EQ(probe->linesStartingWith(QStringLiteral("press ")).size(), 1);
}

TEST_F(PanelOnX11, TheGlobalMonitorSeesClicksElsewhereButNotOnTheIsland) {
    x->click(panelOrigin + island.center());
    ASSERT_TRUE(probe->waitForLine(QStringLiteral("press %1 %2").arg(island.center().x()).arg(island.center().y())));
    // The monitor reads the pointer when it handles a press: let it catch up
    // before the pointer moves on.
    probe->send("ping");
    ASSERT_TRUE(probe->waitForLine(QStringLiteral("done ping")));
    // Through the transparent part of the panel, into the window below.
    const QPoint through = panelOrigin + QPoint(50, 200);
    x->click(through);
    const QString expected = QStringLiteral("global %1 %2").arg(through.x()).arg(through.y());
    ASSERT_TRUE(probe->waitForLine(expected));
    // Raw events arrive in order, so a report of the island click would be first.
    EXPECT_EQ(probe->linesStartingWith(QStringLiteral("global ")), QStringList{expected});
}

TEST_F(PanelOnX11, FocusNeverMovesToThePanel) {
    EXPECT_EQ(x->inputFocus(), below);
    x->click(panelOrigin + island.center());
    ASSERT_TRUE(probe->waitForLine(QStringLiteral("press %1 %2").arg(island.center().x()).arg(island.center().y())));
    probe->send("raise");
    ASSERT_TRUE(probe->waitForLine(QStringLiteral("done raise")));
    x->sync();
    EXPECT_EQ(x->inputFocus(), below);
}

TEST_F(PanelOnX11, ItGoesBackAboveAWindowMappedOverIt) {
    const xcb_window_t other = x->createWindow(QRect(100, 0, 600, 400));
    EXPECT_TRUE(waitUntil([&] { return panelOnTop(); })) << "panel at " << x->stackIndex(panel) << ", other at "
                                                         << x->stackIndex(other);
}

TEST_F(PanelOnX11, WhenAskedItStaysBelowAnActiveFullScreenWindow) {
    // The test plays the window manager: one full-screen window, active.
    const xcb_window_t fullscreen = x->createWindow(QRect(0, 0, 1280, 800));
    x->setAtoms(fullscreen, "_NET_WM_STATE", {x->atom("_NET_WM_STATE_FULLSCREEN")});
    x->setWindow(x->root(), "_NET_ACTIVE_WINDOW", fullscreen);
    ASSERT_TRUE(waitUntil([&] { return panelOnTop(); }));  // shown above full-screen windows by default

    probe->send("above-fullscreen 0");
    ASSERT_TRUE(probe->waitForLine(QStringLiteral("done above-fullscreen 0")));
    EXPECT_TRUE(waitUntil([&] { return x->stackIndex(panel) < x->stackIndex(fullscreen); }));

    // The window leaves full screen: the panel comes back on top.
    x->setAtoms(fullscreen, "_NET_WM_STATE", {});
    EXPECT_TRUE(waitUntil([&] { return panelOnTop(); }));

    // Full screen again, then the setting turns back on.
    x->setAtoms(fullscreen, "_NET_WM_STATE", {x->atom("_NET_WM_STATE_FULLSCREEN")});
    EXPECT_TRUE(waitUntil([&] { return x->stackIndex(panel) < x->stackIndex(fullscreen); }));
    probe->send("above-fullscreen 1");
    EXPECT_TRUE(waitUntil([&] { return panelOnTop(); }));
}

TEST_F(PanelOnX11, AFullScreenWindowThatIsNotActiveDoesNotPushItDown) {
    const xcb_window_t fullscreen = x->createWindow(QRect(0, 0, 1280, 800));
    x->setAtoms(fullscreen, "_NET_WM_STATE", {x->atom("_NET_WM_STATE_FULLSCREEN")});
    x->setWindow(x->root(), "_NET_ACTIVE_WINDOW", below);
    probe->send("above-fullscreen 0");
    ASSERT_TRUE(probe->waitForLine(QStringLiteral("done above-fullscreen 0")));
    EXPECT_TRUE(waitUntil([&] { return panelOnTop(); }));
}

TEST_F(PanelOnX11, TheInputShapeIsInDevicePixels) {
    PanelProbe scaled(server->display(), QStringLiteral("2"));
    const xcb_window_t window = scaled.waitUntilReady();
    ASSERT_NE(window, XCB_WINDOW_NONE);
    ASSERT_TRUE(waitUntil([&] { return x->isViewable(window); }));
    // 1280 device pixels are 640 points: the panel hangs over both sides.
    EXPECT_EQ(x->geometryOnRoot(window), QRect(2 * (320 - 390), 0, 2 * 780, 2 * 340));
    const auto shape = x->inputShape(window);
    ASSERT_EQ(shape.size(), 1u);
    EXPECT_EQ(shape[0], QRect(island.topLeft() * 2, island.size() * 2));
}

// A press on the island that moves on drags a file out of the panel to a
// window of another program, over the desktop's own drag and drop: the drop
// arrives there with the file's address, as a copy.
TEST_F(PanelOnX11, APressThatMovesOnDragsAFileToAnotherProgramsWindow) {
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("shelf file.txt"));
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("kept\n");
    }
    probe.reset();
    probe = std::make_unique<PanelProbe>(server->display(), QString(),
                                         QStringList{QStringLiteral("--drag-file"), file});
    panel = probe->waitUntilReady();
    ASSERT_NE(panel, XCB_WINDOW_NONE);
    const QRect targetRect(100, 450, 300, 200);
    PanelProbe target(server->display(), QString(),
                      {QStringLiteral("--drop-target"), QStringLiteral("%1,%2,%3,%4")
                                                            .arg(targetRect.x())
                                                            .arg(targetRect.y())
                                                            .arg(targetRect.width())
                                                            .arg(targetRect.height())});
    const xcb_window_t targetWindow = target.waitUntilReady();
    ASSERT_NE(targetWindow, XCB_WINDOW_NONE);
    ASSERT_TRUE(waitUntil([&] { return x->isViewable(panel) && x->isViewable(targetWindow); }));

    const QPoint start = panelOrigin + island.center();
    x->movePointer(start);
    x->pressButton();
    ASSERT_TRUE(probe->waitForLine(QStringLiteral("press %1 %2").arg(island.center().x()).arg(island.center().y())));
    // Step by step, so each step is seen: first past the drag distance, then
    // over the target until it sees the drag enter.
    QPoint at = start;
    for (int i = 0; i < 20 && !probe->lines().contains(QStringLiteral("drag")); ++i) {
        at += QPoint(0, 4);
        x->movePointer(at);
        probe->waitForLine(QStringLiteral("drag"), 100);
    }
    ASSERT_TRUE(probe->lines().contains(QStringLiteral("drag"))) << probe->lines().join(' ').toStdString();
    const QPoint over = targetRect.center();
    for (int i = 1; i <= 10; ++i) x->movePointer(at + (over - at) * i / 10);
    for (int i = 0; i < 20 && !target.lines().contains(QStringLiteral("enter")); ++i) {
        x->movePointer(over + QPoint(i % 2, 0));
        target.waitForLine(QStringLiteral("enter"), 100);
    }
    ASSERT_TRUE(target.lines().contains(QStringLiteral("enter"))) << target.lines().join(' ').toStdString();
    x->movePointer(over + QPoint(2, 2));
    x->releaseButton();
    const QString dropped = QStringLiteral("dropped copy ") + QUrl::fromLocalFile(file).toString();
    EXPECT_TRUE(target.waitForLine(dropped)) << target.lines().join(' ').toStdString();
    EXPECT_TRUE(probe->linesStartingWith(QStringLiteral("release ")).isEmpty()) << "the press became the drag";
    EXPECT_TRUE(QFile::exists(file)) << "a drag copies; the file stays";
}

}  // namespace
}  // namespace nuvora
