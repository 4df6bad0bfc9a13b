#include <QGuiApplication>
#include <QScreen>

#include <gtest/gtest.h>

#include "platform/linux/QtScreens.h"
#include "support/FakeScreens.h"

namespace nuvora::testing {
namespace {

TEST(QtScreensTest, ListsTheDisplaysWithoutACameraHousing) {
    ASSERT_NE(qGuiApp, nullptr);
    QtScreens screens;
    const auto all = screens.screens();
    ASSERT_GE(all.size(), 1u);
    for (const auto& s : all) {
        EXPECT_EQ(s.topSafeInset, 0.0);
        EXPECT_FALSE(s.auxiliaryTopLeftWidth);
        EXPECT_FALSE(s.auxiliaryTopRightWidth);
        EXPECT_FALSE(s.name.isEmpty());
        EXPECT_GT(s.frame.width(), 0.0);
        EXPECT_TRUE(s.frame.contains(s.availableFrame) || s.frame == s.availableFrame);
        EXPECT_GT(s.devicePixelRatio, 0.0);
    }
    auto main = screens.mainScreen();
    ASSERT_TRUE(main);
    EXPECT_EQ(*main, all.front()) << "the primary display comes first";
    EXPECT_EQ(main->frame, QRectF(QGuiApplication::primaryScreen()->geometry()));
}

TEST(QtScreensTest, DisplayNamesJoinTheModelAndTheConnector) {
    struct Case {
        const char* connector;
        const char* manufacturer;
        const char* model;
        const char* name;
    } cases[] = {
        {"DP-1", "Dell Inc.", "DELL U2720Q", "DELL U2720Q (DP-1)"},
        {"HDMI-A-1", "Dell Inc.", "", "Dell Inc. (HDMI-A-1)"},
        {"eDP-1", "", "", "eDP-1"},
        {"", "", "LG HDR 4K", "LG HDR 4K"},
        {"", "", "", "Display"},
        {" DP-2 ", "", "  Studio   Display ", "Studio Display (DP-2)"},
        {"offscreen", "", "offscreen", "offscreen"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(QtScreens::displayName(QString::fromUtf8(c.connector), QString::fromUtf8(c.manufacturer),
                                         QString::fromUtf8(c.model)),
                  QString::fromUtf8(c.name))
            << c.name;
    }
}

TEST(QtScreensTest, TheNameOfARealScreenFollowsTheRule) {
    QScreen* primary = QGuiApplication::primaryScreen();
    ASSERT_NE(primary, nullptr);
    EXPECT_EQ(QtScreens::infoFor(*primary).name,
              QtScreens::displayName(primary->name(), primary->manufacturer(), primary->model()));
}

TEST(QtScreensTest, TheFakeAnswersWhatTheTestSets) {
    FakeScreens fake;
    int changes = 0;
    auto connection = fake.screensChanged.connect([&] { ++changes; });
    EXPECT_TRUE(fake.screens().empty());
    EXPECT_FALSE(fake.mainScreen());

    const auto left = FakeScreens::screen(QStringLiteral("Left"), QRectF(0, 0, 1920, 1080), 24);
    const auto notched = FakeScreens::notchedScreen(QStringLiteral("Built-in"), QRectF(1920, 0, 1512, 982), 32, 660, 660);
    fake.reconfigure({left, notched}, 1);
    EXPECT_EQ(changes, 1);
    ASSERT_EQ(fake.screens().size(), 2u);
    EXPECT_EQ(fake.mainScreen(), notched);
    EXPECT_EQ(left.availableFrame, QRectF(0, 24, 1920, 1056));
    EXPECT_EQ(notched.topSafeInset, 32.0);
    EXPECT_EQ(notched.auxiliaryTopLeftWidth, 660.0);

    fake.mainIndex = 5;
    EXPECT_FALSE(fake.mainScreen());
    fake.pointer = QPointF(2000, 10);
    EXPECT_EQ(fake.pointerLocation(), QPointF(2000, 10));
    fake.fireScreensChanged();
    EXPECT_EQ(changes, 2);
}

}  // namespace
}  // namespace nuvora::testing
