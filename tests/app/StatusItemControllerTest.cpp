#include <QCoreApplication>
#include <QGuiApplication>
#include <QPalette>
#include <QPixmap>

#include <gtest/gtest.h>

#include <vector>

#include "app/CompactMenuBarHeaderView.h"
#include "app/StatusItemController.h"
#include "support/FakeScreens.h"
#include "support/FakeStatusTray.h"

namespace nuvora::testing {
namespace {

TEST(StatusItemHeaderViewTest, FourIconsInOrderWithTheirTooltips) {
    std::vector<int> calls;
    CompactMenuBarHeaderView header([&] { calls.push_back(0); }, [&] { calls.push_back(1); },
                                    [&] { calls.push_back(2); }, [&] { calls.push_back(3); });
    EXPECT_EQ(header.size(), QSize(210, 64));
    EXPECT_EQ(CompactMenuBarHeaderView::titleText(), QStringLiteral("Nuvora Island Pro 1.0"));
    const auto& icons = header.icons();
    const QStringList symbols{"music.note", "doc.on.clipboard", "folder", "timer"};
    const QStringList helps{"Music", "Clipboard", "Drop Shelf", "Timer"};
    for (std::size_t i = 0; i < icons.size(); ++i) {
        const auto at = static_cast<qsizetype>(i);
        EXPECT_EQ(icons[i].symbol, symbols[at]);
        EXPECT_EQ(icons[i].help, helps[at]);
        EXPECT_EQ(icons[i].frame.size(), QSizeF(26, 24));
        // Leading padding 14, then 26-point icons 18 points apart.
        EXPECT_DOUBLE_EQ(icons[i].frame.x(), 14 + static_cast<double>(i) * 44);
        EXPECT_DOUBLE_EQ(icons[i].frame.y(), icons[0].frame.y());
        icons[i].action();
    }
    EXPECT_EQ(calls, (std::vector<int>{0, 1, 2, 3}));
}

TEST(StatusItemHeaderViewTest, TheColumnIsCentredInItsHeightWithTheTitleAboveTheIcons) {
    CompactMenuBarHeaderView header({}, {}, {}, {});
    const QRectF title = header.titleRect();
    const QRectF icon = header.icons()[0].frame;
    EXPECT_DOUBLE_EQ(title.x(), 14);
    EXPECT_DOUBLE_EQ(icon.y() - title.bottom(), 8);
    // 6 points of padding above the title and below the icons, centred in 64.
    EXPECT_NEAR(title.top() - 6, 64 - (icon.bottom() + 6), 1e-9);
    EXPECT_EQ(header.iconAt(icon.center()), 0u);
    EXPECT_EQ(header.iconAt(title.center()), std::nullopt);
    EXPECT_EQ(header.iconAt(header.icons()[3].frame.center()), 3u);
}

TEST(StatusItemHeaderViewTest, PaintsWithoutADisplay) {
    CompactMenuBarHeaderView header({}, {}, {}, {});
    const QPixmap picture = header.grab();
    EXPECT_EQ(picture.size(), QSize(210, 64));
}

TEST(StatusItemControllerTest, HeaderOriginStaysInsideTheUsableAreaOfThePointersScreen) {
    FakeScreens screens;
    // A panel 40 points high at the bottom of a 1920 x 1080 display.
    ScreenInfo s = FakeScreens::screen(QStringLiteral("Main"), QRectF(0, 0, 1920, 1080));
    s.availableFrame = QRectF(0, 0, 1920, 1040);
    screens.list = {s};
    const QSizeF size(210, 64);

    screens.pointer = QPointF(1900, 1060);  // the tray, bottom right
    EXPECT_EQ(StatusItemController::headerOrigin(screens, size), QPointF(1710, 976));
    screens.pointer = QPointF(500, 300);
    EXPECT_EQ(StatusItemController::headerOrigin(screens, size), QPointF(500, 300));

    // A top panel: the header hangs just below it.
    s.availableFrame = QRectF(0, 32, 1920, 1048);
    screens.list = {s};
    screens.pointer = QPointF(1800, 10);
    EXPECT_EQ(StatusItemController::headerOrigin(screens, size), QPointF(1710, 32));

    screens.list.clear();
    screens.mainIndex = std::nullopt;
    screens.pointer = QPointF(7, 9);
    EXPECT_EQ(StatusItemController::headerOrigin(screens, size), QPointF(7, 9));
}

TEST(StatusItemControllerTest, TheItemLivesExactlyAsLongAsTheController) {
    FakeScreens screens;
    FakeStatusTray tray;
    int settings = 0;
    int quits = 0;
    {
        StatusItemController::Actions actions;
        actions.openSettings = [&] { ++settings; };
        actions.quit = [&] { ++quits; };
        StatusItemController controller(tray, screens, std::move(actions));
        ASSERT_EQ(tray.live.size(), 1u);
        FakeStatusTray::Item& item = *tray.live.front();
        EXPECT_TRUE(item.choose(QStringLiteral("Settings")));
        EXPECT_TRUE(item.choose(QStringLiteral("Quit")));
        EXPECT_FALSE(item.choose(QStringLiteral("About")));

        item.click();
        EXPECT_TRUE(controller.header().isVisible());
        controller.closeMenu();
        EXPECT_FALSE(controller.header().isVisible());
    }
    EXPECT_TRUE(tray.live.empty());
    EXPECT_EQ(settings, 1);
    EXPECT_EQ(quits, 1);
}

TEST(StatusItemControllerTest, TheIconIsTheCapsuleAtTraySizes) {
    const QIcon icon = StatusItemController::icon(Qt::black);
    ASSERT_FALSE(icon.isNull());
    EXPECT_FALSE(icon.availableSizes().isEmpty());
    const QImage image = icon.pixmap(QSize(32, 32)).toImage();
    bool drawn = false;
    for (int y = 0; y < image.height() && !drawn; ++y) {
        for (int x = 0; x < image.width() && !drawn; ++x) drawn = qAlpha(image.pixel(x, y)) > 0;
    }
    EXPECT_TRUE(drawn);
}

// The capsule's colour, read where the symbol is solid.
QColor iconColourOf(const QIcon& icon) {
    const QImage image = icon.pixmap(QSize(32, 32)).toImage();
    QColor best;
    int alpha = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.alpha() > alpha) {
                alpha = c.alpha();
                best = c;
            }
        }
    }
    best.setAlpha(255);
    return best;
}

// The icon is drawn in the tray's colour for symbolic icons where the desktop
// gives one, else in the palette's text colour, and follows both.
TEST(StatusItemControllerTest, TheIconFollowsTheTraysColourAndThePalette) {
    const QPalette original = QGuiApplication::palette();
    QPalette dark = original;
    dark.setColor(QPalette::WindowText, QColor(20, 20, 20));
    QGuiApplication::setPalette(dark);
    FakeScreens screens;
    FakeStatusTray tray;
    StatusItemController controller(tray, screens, {});
    FakeStatusTray::Item& item = *tray.current();
    EXPECT_EQ(iconColourOf(item.setup.icon), QColor(20, 20, 20));

    // A theme change brings a light text colour.
    QPalette light = original;
    light.setColor(QPalette::WindowText, QColor(240, 240, 240));
    QGuiApplication::setPalette(light);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(iconColourOf(item.setup.icon), QColor(240, 240, 240));

    // The tray says what it wants: that wins; when it stops saying, the palette again.
    tray.setSymbolicColor(QColor(255, 0, 0));
    EXPECT_EQ(iconColourOf(item.setup.icon), QColor(255, 0, 0));
    QGuiApplication::setPalette(dark);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(iconColourOf(item.setup.icon), QColor(255, 0, 0));
    tray.setSymbolicColor(std::nullopt);
    EXPECT_EQ(iconColourOf(item.setup.icon), QColor(20, 20, 20));
    const int changes = item.iconChanges;
    tray.setSymbolicColor(std::nullopt);
    EXPECT_EQ(item.iconChanges, changes) << "redrawn only when the colour changes";
    QGuiApplication::setPalette(original);
}

}  // namespace
}  // namespace nuvora::testing
