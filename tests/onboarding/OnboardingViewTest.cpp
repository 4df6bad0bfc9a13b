#include <QCoreApplication>
#include <QImage>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include "onboarding/OnboardingView.h"
#include "support/IslandViewModelFixture.h"

namespace nuvora::testing {
namespace {

// Sends a left press and release at a point; answers whether the view took the press.
bool click(QWidget& widget, const QPointF& at) {
    QMouseEvent press(QEvent::MouseButtonPress, at, widget.mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(&widget, &press);
    const bool taken = press.isAccepted();
    QMouseEvent release(QEvent::MouseButtonRelease, at, widget.mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(&widget, &release);
    return taken;
}

class OnboardingViewTest : public ::testing::Test {
protected:
    OnboardingView& make() {
        view = std::make_unique<OnboardingView>(
            fx.settings, *fx.vm, [this] { ++closes; },
            [this] {
                // What the host sees when it is told to finish.
                finishSawCompleted = fx.settings.hasCompletedOnboarding();
                finishSawHaptics = fx.hapticCount();
                ++finishes;
            });
        view->resize(OnboardingView::kSize);
        return *view;
    }

    IslandViewModelFixture fx;
    std::unique_ptr<OnboardingView> view;
    int closes = 0;
    int finishes = 0;
    bool finishSawCompleted = false;
    int finishSawHaptics = -1;
};

TEST_F(OnboardingViewTest, TheCardIsCentredInTheWindowWithRoomForItsShadow) {
    OnboardingView& v = make();
    EXPECT_EQ(v.sizeHint(), QSize(780, 620));
    EXPECT_EQ(v.cardRect(), QRectF(20, 30, 740, 560));
    EXPECT_EQ(v.closeControlRect(), QRectF(40, 43, 12, 12));
    EXPECT_TRUE(v.cardRect().contains(v.launchButtonRect()));
    EXPECT_EQ(OnboardingView::titleText(), QStringLiteral("Welcome to Nuvora Island Pro"));
}

TEST_F(OnboardingViewTest, TheLaunchButtonSpeaksTheCurrentLanguage) {
    OnboardingView& v = make();
    fx.settings.setLanguage(AppLanguage::en);
    EXPECT_EQ(v.launchText(), QStringLiteral("Launch Nuvora Island Pro"));
    fx.settings.setLanguage(AppLanguage::vi);
    EXPECT_EQ(v.launchText(), QStringLiteral("Khởi chạy Nuvora Island Pro"));
}

TEST_F(OnboardingViewTest, LaunchingGivesFeedbackMarksTheOnboardingDoneThenFinishes) {
    OnboardingView& v = make();
    EXPECT_TRUE(click(v, v.launchButtonRect().center()));
    EXPECT_EQ(finishes, 1);
    EXPECT_TRUE(finishSawCompleted);
    EXPECT_EQ(finishSawHaptics, 1);
    EXPECT_EQ(closes, 0);
    EXPECT_TRUE(fx.settings.hasCompletedOnboarding());
}

TEST_F(OnboardingViewTest, TheCloseControlOnlyCloses) {
    OnboardingView& v = make();
    EXPECT_TRUE(click(v, v.closeControlRect().center()));
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(finishes, 0);
    EXPECT_EQ(fx.hapticCount(), 0);
    EXPECT_FALSE(fx.settings.hasCompletedOnboarding());
}

TEST_F(OnboardingViewTest, WithoutACloseCallbackTheCloseControlDoesNothing) {
    OnboardingView v(fx.settings, *fx.vm, {}, [this] { ++finishes; });
    v.resize(OnboardingView::kSize);
    v.pressClose();
    EXPECT_EQ(finishes, 0);
}

TEST_F(OnboardingViewTest, PressesOnTheBackgroundAreLeftToTheWindow) {
    OnboardingView& v = make();
    EXPECT_FALSE(click(v, QPointF(390, 300)));
    EXPECT_FALSE(click(v, QPointF(2, 2)));
    EXPECT_EQ(closes + finishes, 0);
}

TEST_F(OnboardingViewTest, DrawsADarkCardOnAClearBackground) {
    OnboardingView& v = make();
    QImage image(v.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    v.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    EXPECT_EQ(qAlpha(image.pixel(1, 1)), 0);
    const QColor inside = image.pixelColor(QPoint(100, 200));
    EXPECT_EQ(inside.alpha(), 255);
    EXPECT_LT(inside.lightnessF(), 0.1);
}

}  // namespace
}  // namespace nuvora::testing
