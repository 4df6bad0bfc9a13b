/*
 * Drives the onboarding window with synthetic mouse and key events and simulated time, then reads
 * the result from the laid-out nodes, the settings and the callback counters. A test starts with
 * make(), which stops at the splash, or with card(), which leaves it and waits for the entrance to
 * settle. After a change, advance() moves the fixture's scheduler so that transitions can run, and
 * laid() gives the nodes to inspect. Nodes are found by action, id, symbol or text, so renaming
 * one of those in the view breaks the lookups here.
 */
#include <QCoreApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include "onboarding/OnboardingView.h"
#include "support/IslandViewModelFixture.h"
#include "ui/Animation.h"

namespace nuvora::testing {
namespace {

using L = ui::LaidOutNode;

// Sends a left press and release at a point; answers whether the view took the press.
bool click(QWidget& widget, const QPointF& at) {
    QMouseEvent press(QEvent::MouseButtonPress, at, widget.mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(&widget, &press);
    // Read before the release goes out, so the answer concerns the press alone. A mouse event
    // starts out accepted, and QWidget's default handler ignores it, which is how an unhandled
    // press shows up as false.
    const bool taken = press.isAccepted();
    QMouseEvent release(QEvent::MouseButtonRelease, at, widget.mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(&widget, &release);
    return taken;
}

// No button is held, and Qt passes such moves only to widgets with mouse tracking, so the view
// must have it switched on for hovering to work.
void hover(QWidget& widget, const QPointF& at) {
    QMouseEvent move(QEvent::MouseMove, at, widget.mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&widget, &move);
}

class OnboardingViewTest : public ::testing::Test {
protected:
    // Most lookups use English text, so the language is fixed before a view exists.
    OnboardingViewTest() { fx.settings.setLanguage(AppLanguage::en); }

    // Without a callback of its own, a test gets one that counts closes. Calling this again
    // replaces the earlier view.
    OnboardingView& make(std::function<void()> onClose = {}) {
        if (!onClose) onClose = [this] { ++closes; };
        view = std::make_unique<OnboardingView>(
            OnboardingView::Dependencies{fx.settings, *fx.vm, fx.permissions, fx.spectrum, fx.scheduler, fx.clock,
                                         {}},
            std::move(onClose),
            [this] {
                // What the host sees when it is told to finish.
                finishSawCompleted = fx.settings.hasCompletedOnboarding();
                finishSawHaptics = fx.hapticCount();
                ++finishes;
            });
        // The widget is never shown in these tests, so its size and its appearance are given by
        // hand.
        view->resize(OnboardingView::kSize);
        view->appear();
        return *view;
    }
    // Leaves the splash and lets every entrance settle.
    OnboardingView& card() {
        OnboardingView& v = make();
        // Triggers the action by name, without a position, unlike the free click(), which sends
        // events to a point.
        v.click(OnboardingView::kSplashContinueAction);
        advance(2);
        return v;
    }
    void advance(double s) { fx.scheduler.advanceSeconds(s); }
    // Looked up again after time or state has moved, in place of keeping node pointers from an
    // earlier result.
    const ui::LayoutResult& laid() { return view->laidOut(); }
    QPointF centreOf(const QString& action) {
        const L* node = laid().findAction(action);
        // ASSERT_NE works only in functions returning void, so a missing node is recorded as a
        // failure and the point (0, 0) is returned to let the test go on.
        EXPECT_NE(node, nullptr) << action.toStdString();
        return node ? node->frame.center() : QPointF();
    }
    // Grants in a fixed order and also revokes: grant(2) sets accessibility and automation and
    // clears screen recording.
    void grant(int n) {
        fx.permissions.isAccessibilityGranted = n >= 1;
        fx.permissions.isAutomationGranted = n >= 2;
        fx.permissions.isScreenRecordingGranted = n >= 3;
    }

    // Declared before the view so that it is destroyed after it, because the view works on the
    // settings, permissions and scheduler held here.
    IslandViewModelFixture fx;
    std::unique_ptr<OnboardingView> view;
    int closes = 0;
    int finishes = 0;
    bool finishSawCompleted = false;
    // No real count is negative, so -1 shows that the finish callback has not run.
    int finishSawHaptics = -1;
};

TEST_F(OnboardingViewTest, OpensOnTheSplashThenTheCardWithItsEntrance) {
    OnboardingView& v = make();
    EXPECT_TRUE(v.showsHelloSplash());
    EXPECT_EQ(laid().findId(QStringLiteral("setup-card")), nullptr);
    EXPECT_TRUE(fx.permissions.isLiveRefreshing()) << "the live refresh runs while the window shows";
    // The splash button fades in from 0.55 s over 0.7 s.
    advance(0.5);
    EXPECT_DOUBLE_EQ(laid().findAction(OnboardingView::kSplashContinueAction)->opacity, 0);
    // Brings the time to 1.3 s, past the end of the fade at 0.55 + 0.7 = 1.25 s.
    advance(0.8);
    EXPECT_DOUBLE_EQ(laid().findAction(OnboardingView::kSplashContinueAction)->opacity, 1);

    EXPECT_TRUE(click(v, centreOf(OnboardingView::kSplashContinueAction)));
    EXPECT_FALSE(v.showsHelloSplash());
    EXPECT_EQ(fx.hapticCount(), 1);
    EXPECT_FALSE(v.heroExpanded());
    // The entrance comes in stages: the hero has expanded by 0.23 s after the tap, the feature
    // cards appear only after that, by 0.23 + 0.14 = 0.37 s. One long advance would find both done
    // and miss a wrong order.
    advance(0.23);
    EXPECT_TRUE(v.heroExpanded());
    EXPECT_FALSE(v.showsFeatureCards());
    advance(0.14);
    EXPECT_TRUE(v.showsFeatureCards());
    advance(2);
    const L* card = laid().findId(QStringLiteral("setup-card"));
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->frame, QRectF(20, 30, 740, 560));
    EXPECT_EQ(laid().findId(QStringLiteral("hello-greeting")), nullptr) << "the splash is gone once the card settles";
    EXPECT_EQ(laid().findId(QStringLiteral("hero-pill"))->frame.size(), QSizeF(258, 54));
    EXPECT_NEAR(laid().findId(QStringLiteral("feature-row"))->opacity, 1, 1e-9);

    v.disappear();
    EXPECT_FALSE(fx.permissions.isLiveRefreshing());
}

// Looks at the first frame after the splash is left, with no time advanced. The pill starts at 112
// by 32 and later grows to 258 by 54. Its content row is absent, while the feature row is already
// laid out but fully transparent.
TEST_F(OnboardingViewTest, BeforeTheSplashIsLeftTheHeroIsASmallEmptyPill) {
    make();
    view->click(OnboardingView::kSplashContinueAction);
    const L* pill = laid().findId(QStringLiteral("hero-pill"));
    ASSERT_NE(pill, nullptr);
    EXPECT_EQ(pill->frame.size(), QSizeF(112, 32));
    EXPECT_EQ(laid().findId(QStringLiteral("hero-row")), nullptr);
    EXPECT_DOUBLE_EQ(laid().findId(QStringLiteral("feature-row"))->opacity, 0);
}

TEST_F(OnboardingViewTest, ContinueLabelAndSlotsFollowTheStepAndTheGrants) {
    OnboardingView& v = card();
    struct Row {
        int step;
        int granted;
        QString right;
        bool back;
    };
    // Steps must not decrease from row to row, because the loop below only moves forward. The
    // count appears only on step 2 with grants missing, and the last row shows that a missing
    // grant does not hold back the launch.
    const Row rows[] = {
        {0, 0, QStringLiteral("Get Started"), false}, {1, 0, QStringLiteral("Continue"), true},
        {2, 0, QStringLiteral("Continue (0/3)"), true}, {2, 1, QStringLiteral("Continue (1/3)"), true},
        {2, 2, QStringLiteral("Continue (2/3)"), true}, {2, 3, QStringLiteral("Continue"), true},
        {3, 1, QStringLiteral("Launch Nuvora Island Pro"), true},
    };
    for (const Row& r : rows) {
        while (v.step() < r.step) v.click(OnboardingView::kContinueAction);
        grant(r.granted);
        // Lets the step change finish, so that controls of the previous step are not found by
        // mistake.
        advance(1);
        SCOPED_TRACE(r.right.toStdString());
        EXPECT_EQ(v.step(), r.step);
        EXPECT_NE(laid().findText(r.right), nullptr);
        EXPECT_EQ(laid().findAction(OnboardingView::kBackAction) != nullptr, r.back);
        EXPECT_EQ(laid().findAction(OnboardingView::kLaunchAction) != nullptr, r.step == 3);
    }
    EXPECT_EQ(laid().findAction(OnboardingView::kContinueAction), nullptr);
}

TEST_F(OnboardingViewTest, LaunchingGivesFeedbackMarksTheOnboardingDoneThenFinishes) {
    OnboardingView& v = card();
    for (int i = 0; i < 3; ++i) v.click(OnboardingView::kContinueAction);
    advance(1);
    // Taken after the steps, so that only the feedback of the launch itself is counted.
    const int before = fx.hapticCount();
    EXPECT_TRUE(click(v, centreOf(OnboardingView::kLaunchAction)));
    EXPECT_EQ(finishes, 1);
    // The values were captured inside the finish callback, which proves the order: feedback and
    // the completed flag come first, then the host is told.
    EXPECT_TRUE(finishSawCompleted);
    EXPECT_EQ(finishSawHaptics, before + 1);
    EXPECT_EQ(closes, 0);
    EXPECT_TRUE(fx.settings.hasCompletedOnboarding());
}

// The view only reports the close and stays usable, so one view can be closed on all four steps
// and the count after each is step + 1. Closing gives no haptic feedback and leaves the onboarding
// marked as not completed.
TEST_F(OnboardingViewTest, TheCloseControlOnlyClosesOnEveryStep) {
    OnboardingView& v = card();
    for (int step = 0; step < 4; ++step) {
        while (v.step() < step) v.click(OnboardingView::kContinueAction);
        advance(1);
        const int haptics = fx.hapticCount();
        EXPECT_TRUE(click(v, centreOf(OnboardingView::kCloseAction)));
        EXPECT_EQ(closes, step + 1);
        EXPECT_EQ(fx.hapticCount(), haptics);
    }
    EXPECT_EQ(finishes, 0);
    EXPECT_FALSE(fx.settings.hasCompletedOnboarding());
}

// The direction of the slide does not depend on whether the step number rises or falls.
TEST_F(OnboardingViewTest, BackAndForthMoveTheSameWay) {
    OnboardingView& v = card();
    v.click(OnboardingView::kContinueAction);
    v.click(OnboardingView::kContinueAction);
    advance(1);
    v.click(OnboardingView::kBackAction);
    advance(0.12);  // halfway: the new step comes in from the right, the old leaves to the left
    const L* incoming = laid().findId(QStringLiteral("onboarding-step-1"));
    const L* outgoing = laid().findId(QStringLiteral("onboarding-step-2"));
    ASSERT_NE(incoming, nullptr);
    ASSERT_NE(outgoing, nullptr);
    EXPECT_GT(incoming->frame.left(), outgoing->frame.left());
    // Now 0.32 s in. With 0.12 s as the halfway point the change takes 0.24 s, so the old step has
    // been removed and the new one rests at the card's left edge, x = 20.
    advance(0.2);
    EXPECT_EQ(laid().findId(QStringLiteral("onboarding-step-2")), nullptr);
    EXPECT_EQ(laid().findId(QStringLiteral("onboarding-step-1"))->frame.left(), 20);
}

TEST_F(OnboardingViewTest, TheStyleCardsWriteTheStyleWithTheMorphSpring) {
    OnboardingView& v = card();
    v.click(OnboardingView::kContinueAction);
    advance(1);
    EXPECT_NE(laid().findSymbol(QStringLiteral("checkmark.circle.fill")), nullptr);
    std::optional<Animation> animation;
    // The animation is read inside the handler because the scope is current only while the setting
    // is being changed. Asking after the click would miss it.
    Connection c = fx.settings.changed.connect([&] { animation = AnimationScope::current(); });
    const int haptics = fx.hapticCount();
    EXPECT_TRUE(click(v, centreOf(onboarding::styleAction(IslandStyle::notch))));
    EXPECT_EQ(fx.settings.style(), IslandStyle::notch);
    EXPECT_EQ(animation, Animation::withSpring(fx.settings.morphSpring()));
    EXPECT_EQ(fx.hapticCount(), haptics + 1);
    // Back and forth keeps the choice: it is the setting.
    v.click(OnboardingView::kBackAction);
    v.click(OnboardingView::kContinueAction);
    advance(1);
    EXPECT_EQ(fx.settings.style(), IslandStyle::notch);
}

TEST_F(OnboardingViewTest, HoveringTheUnselectedStyleCardStrengthensItsOutline) {
    OnboardingView& v = card();
    v.click(OnboardingView::kContinueAction);
    advance(1);
    const auto strokeOf = [&](IslandStyle s) {
        const L* cardNode = laid().findId(onboarding::styleHoverId(s));
        // Takes the first stroked node found under the card as its outline, so another stroke
        // placed before it would be measured instead.
        const L* stroke = cardNode->find([](const L& n) { return n.stroke() != nullptr; });
        return stroke->color;
    };
    const MinimalPalette pal = MinimalPalette::fromSettings(fx.settings);
    // The island style is selected at the start, so its outline has the text colour and the notch
    // card has the plain line.
    EXPECT_EQ(strokeOf(IslandStyle::island), pal.text());
    EXPECT_EQ(strokeOf(IslandStyle::notch), pal.line());
    hover(v, laid().findId(onboarding::styleHoverId(IslandStyle::notch))->frame.center());
    EXPECT_EQ(strokeOf(IslandStyle::notch), pal.lineStrong());
    // Outside both cards, which ends the hover.
    hover(v, QPointF(2, 2));
    EXPECT_EQ(strokeOf(IslandStyle::notch), pal.line());
}

TEST_F(OnboardingViewTest, PermissionsBannerBarAndHintFollowTheLiveStates) {
    OnboardingView& v = card();
    v.click(OnboardingView::kContinueAction);
    v.click(OnboardingView::kContinueAction);
    struct Row {
        int granted;
        QString banner;
        double bar;
        bool hint;
    };
    // The bar is 96 wide when full, so each grant adds 32: two give 96 * 2 / 3 = 64. All rows run
    // on one open view, so each change has to arrive while it is showing.
    const Row rows[] = {
        {0, QStringLiteral("0 / 3 Granted"), 0, true},
        {2, QStringLiteral("2 / 3 Granted"), 64, true},
        {3, QStringLiteral("All permissions granted — ready to continue!"), 96, false},
        {2, QStringLiteral("2 / 3 Granted"), 64, true},  // a revoke brings the hint back
    };
    for (const Row& r : rows) {
        grant(r.granted);
        advance(0.15);  // mid-way through the bar's 0.3 s
        SCOPED_TRACE(r.banner.toStdString());
        EXPECT_NE(laid().findText(r.banner), nullptr);
        // The banner text was already right while the bar was moving. The width is measured only
        // after its animation has ended.
        advance(1);
        EXPECT_NEAR(laid().findId(QStringLiteral("perm-bar-fill"))->frame.width(), r.bar, 1e-6);
        EXPECT_EQ(laid().findId(QStringLiteral("perm-hint")) != nullptr, r.hint);
        EXPECT_EQ(laid().findSymbol(QStringLiteral("checkmark.seal.fill")) != nullptr, r.granted == 3);
    }
}

TEST_F(OnboardingViewTest, TheLanguageSwitchesEveryTextAtOnce) {
    card();
    EXPECT_NE(laid().findText(QStringLiteral("Welcome")), nullptr);
    EXPECT_NE(laid().findText(QStringLiteral("Get Started")), nullptr);
    fx.settings.setLanguage(AppLanguage::vi);
    // No time is advanced after the switch, so the texts must change without waiting for a
    // transition.
    EXPECT_NE(laid().findText(QStringLiteral("Chào mừng")), nullptr);
    EXPECT_NE(laid().findText(QStringLiteral("Bắt đầu")), nullptr);
    EXPECT_NE(laid().findText(QStringLiteral("Nuvora Island Pro")), nullptr);
}

TEST_F(OnboardingViewTest, PressesOnTheBackgroundAreLeftToTheWindow) {
    OnboardingView& v = card();
    // Inside the card but on no control. The next point lies in the margin, since the card starts
    // at (20, 30). In both cases the press stays unaccepted, so the window can still handle it.
    EXPECT_FALSE(click(v, QPointF(390, 300)));
    EXPECT_FALSE(click(v, QPointF(2, 2)));
    EXPECT_EQ(closes + finishes, 0);
}

TEST_F(OnboardingViewTest, TheKeyboardWalksThroughToLaunch) {
    OnboardingView& v = make();
    // Five presses: one leaves the splash, three move from step 0 to step 3, and the last one
    // launches.
    for (int i = 0; i < 5; ++i) {
        QKeyEvent key(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(&v, &key);
        advance(1);
    }
    EXPECT_EQ(finishes, 1);
    EXPECT_TRUE(fx.settings.hasCompletedOnboarding());
}

TEST_F(OnboardingViewTest, DrawsTheCardOnAClearBackground) {
    OnboardingView& v = card();
    QImage image(v.size(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it is cleared before the alpha is measured.
    image.fill(Qt::transparent);
    // DrawChildren without DrawWindowBackground keeps Qt from painting the widget's own background
    // under the view, which would hide whether the margin is clear.
    v.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    EXPECT_LT(qAlpha(image.pixel(1, 1)), 8) << "at most the last of the card's shadow";
    const QColor inside = image.pixelColor(QPoint(100, 200));
    EXPECT_EQ(inside.alpha(), 255);
    EXPECT_LT(inside.lightnessF(), 0.1);
}

}  // namespace
}  // namespace nuvora::testing
