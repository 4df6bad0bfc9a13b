/*
 * Drives a real header control widget with synthetic mouse and key events and checks its geometry,
 * the settings it writes, its animations and its painted pixels. Settings sit on a fake backend,
 * and the tests move time by advancing a manual scheduler, so an ease can be read at exact
 * fractions of its length. QApplication::sendEvent delivers synchronously, so settings and the
 * change count can be checked right after a click. The later tests render the widget into an image
 * and judge its fill colour and corner shape from the pixels.
 */
#include <QApplication>
#include <QFontMetricsF>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "model/AppSettings.h"
#include "widgets/MinimalHeaderControls.h"
#include "support/FakeSettingsBackend.h"
#include "support/ManualClock.h"
#include "support/ManualScheduler.h"
#include "ui/Fonts.h"
#include "ui/Shapes.h"

namespace nuvora {
namespace {

// Members are built in the order written and later ones take references to earlier ones, so keep
// store before settings, clock before scheduler, and controls last. Destruction runs in reverse,
// so the widget goes before the objects it was given. GoogleTest makes a new fixture for each
// test, so counts start at zero.
class MinimalHeaderControlsTest : public ::testing::Test {
protected:
    testing::FakeSettingsBackend store;
    AppSettings settings{store};
    testing::ManualClock clock;
    testing::ManualScheduler scheduler{clock};
    int changes = 0;
    // Counts emissions of the settings signal, whichever setting was written. The lambda
    // increments a member, so the connection is declared after it and destroyed before it.
    Connection counter = settings.changed.connect([this] { ++changes; });
    MinimalHeaderControls controls{settings, scheduler, clock};

    static void sendMouse(QWidget& w, QEvent::Type type, const QPointF& at) {
        // Qt's held buttons describe the state after the event, so a release lists none, while the
        // button that caused the event stays the left one in both.
        const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
        QMouseEvent event(type, at, w.mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
        QApplication::sendEvent(&w, &event);
    }
    static void click(QWidget& w, const QPointF& at) {
        sendMouse(w, QEvent::MouseButtonPress, at);
        sendMouse(w, QEvent::MouseButtonRelease, at);
    }
    void click(const QRectF& rect) { click(controls, rect.center()); }
    // Sends a press without a release, so a control has to act on the press itself. The event goes
    // straight to the widget, which needs no active window or keyboard focus.
    void key(int k) {
        QKeyEvent event(QEvent::KeyPress, k, Qt::NoModifier);
        QApplication::sendEvent(&controls, &event);
    }
};

TEST_F(MinimalHeaderControlsTest, LaysOutTheSegmentThenTheToggle) {
    const QRectF track = controls.segmentTrackRect();
    const QRectF vi = controls.segmentRect(AppLanguage::vi);
    const QRectF en = controls.segmentRect(AppLanguage::en);
    const QRectF toggle = controls.toggleRect();

    EXPECT_EQ(track.topLeft(), QPointF(0, 0));
    EXPECT_DOUBLE_EQ(track.height(), 26);
    EXPECT_EQ(vi.topLeft(), QPointF(2, 2));  // padded 2 on all sides
    EXPECT_DOUBLE_EQ(vi.height(), 22);
    EXPECT_DOUBLE_EQ(en.height(), 22);
    EXPECT_DOUBLE_EQ(en.top(), 2);
    EXPECT_DOUBLE_EQ(en.left(), vi.right() + 2);  // VI before EN, 2 apart
    // The track is thus the two segments plus 6: 2 at each end and 2 between them.
    EXPECT_DOUBLE_EQ(track.right(), en.right() + 2);
    EXPECT_DOUBLE_EQ(toggle.left(), track.right() + 7);
    EXPECT_EQ(toggle.size(), QSizeF(26, 26));
    EXPECT_DOUBLE_EQ(toggle.top(), 0);
    // Label widths are fractional but a QSize holds whole numbers, so the width is rounded up;
    // cutting it down would clip the toggle's right edge.
    EXPECT_EQ(controls.sizeHint(), QSize(static_cast<int>(std::ceil(toggle.right())), 26));

    // Labels carry 8 points of padding either side at 11 pt semibold.
    const QFontMetricsF metrics(fonts::font(FontSpec{11, FontWeight::semibold}), &controls);
    EXPECT_NEAR(vi.width(), metrics.horizontalAdvance("VI") + 16, 1e-9);
    EXPECT_NEAR(en.width(), metrics.horizontalAdvance("EN") + 16, 1e-9);
}

TEST_F(MinimalHeaderControlsTest, PressingTheSelectedLanguageWritesOnceAndShowsNoChange) {
    ASSERT_EQ(settings.language(), AppLanguage::vi);
    click(controls.segmentRect(AppLanguage::vi));

    // Writing the language that is already set still emits one change. The highlight has no
    // distance to cover, so no frame is scheduled.
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(settings.language(), AppLanguage::vi);
    EXPECT_DOUBLE_EQ(controls.highlightAmount(AppLanguage::vi), 1);
    EXPECT_DOUBLE_EQ(controls.highlightAmount(AppLanguage::en), 0);
    EXPECT_FALSE(controls.isAnimating());
    EXPECT_EQ(scheduler.pendingCount(), 0u);
}

TEST_F(MinimalHeaderControlsTest, PressingTheOtherLanguageWritesItAtOnceAndEasesTheHighlight) {
    click(controls.segmentRect(AppLanguage::en));

    EXPECT_EQ(changes, 1);
    EXPECT_EQ(settings.language(), AppLanguage::en);
    // No time has passed yet: the setting already holds the new language while the highlight has
    // still to leave 0.
    EXPECT_DOUBLE_EQ(controls.highlightAmount(AppLanguage::en), 0);

    // The ease takes 0.18 s in all. A linear one would stand at 0.25 here, so the upper bound of
    // 0.2 tells the two apart.
    scheduler.advanceSeconds(0.045);  // a quarter in: ease-in-out is still slow
    EXPECT_GT(controls.highlightAmount(AppLanguage::en), 0);
    EXPECT_LT(controls.highlightAmount(AppLanguage::en), 0.2);
    scheduler.advanceSeconds(0.045);  // half way
    EXPECT_NEAR(controls.highlightAmount(AppLanguage::en), 0.5, 1e-6);
    EXPECT_NEAR(controls.highlightAmount(AppLanguage::vi), 0.5, 1e-6);
    scheduler.advanceSeconds(0.09);
    EXPECT_DOUBLE_EQ(controls.highlightAmount(AppLanguage::en), 1);
    EXPECT_DOUBLE_EQ(controls.highlightAmount(AppLanguage::vi), 0);

    // Gives a frame that was still queued when the ease ended the time to run; it must not queue
    // another.
    scheduler.advanceSeconds(0.05);
    EXPECT_EQ(scheduler.pendingCount(), 0u) << "frames stop once at rest";
    EXPECT_EQ(changes, 1);
}

TEST_F(MinimalHeaderControlsTest, SwitchingBackMidwayContinuesFromWhereTheHighlightIs) {
    click(controls.segmentRect(AppLanguage::en));
    scheduler.advanceSeconds(0.09);
    click(controls.segmentRect(AppLanguage::vi));

    EXPECT_EQ(settings.language(), AppLanguage::vi);
    // Read before time moves on: the highlight is still half way, so the new ease starts from
    // there and does not jump to either end first.
    EXPECT_NEAR(controls.highlightAmount(AppLanguage::vi), 0.5, 1e-6);
    scheduler.advanceSeconds(0.18);
    EXPECT_DOUBLE_EQ(controls.highlightAmount(AppLanguage::vi), 1);
    EXPECT_DOUBLE_EQ(controls.highlightAmount(AppLanguage::en), 0);
}

TEST_F(MinimalHeaderControlsTest, ToggleOffersTheOtherLookAndFlipsIt) {
    ASSERT_EQ(settings.appearanceMode(), AppAppearanceMode::dark);
    const QPointF onToggle = controls.toggleRect().center();
    // Symbol and tool tip name the look a press would switch to, not the current one, so the dark
    // look offers the sun.
    EXPECT_EQ(controls.toggleSymbolName(), "sun.max");
    EXPECT_EQ(controls.toolTipAt(onToggle), "Light Mode");
    // A null QString equals an empty one under ==, so either counts as no tool tip.
    EXPECT_EQ(controls.toolTipAt(controls.segmentRect(AppLanguage::en).center()), QString());

    click(controls.toggleRect());
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(settings.appearanceMode(), AppAppearanceMode::light);
    EXPECT_EQ(controls.toggleSymbolName(), "moon");
    EXPECT_EQ(controls.toolTipAt(onToggle), "Dark Mode");
    // The setting, symbol and tip flip at once, while the blend towards light starts at 0 and
    // takes 0.22 s, passing one half at 0.11.
    EXPECT_DOUBLE_EQ(controls.lightAmount(), 0);
    scheduler.advanceSeconds(0.11);
    EXPECT_NEAR(controls.lightAmount(), 0.5, 1e-6);
    scheduler.advanceSeconds(0.11);
    EXPECT_DOUBLE_EQ(controls.lightAmount(), 1);

    click(controls.toggleRect());
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(settings.appearanceMode(), AppAppearanceMode::dark);
    EXPECT_EQ(controls.toggleSymbolName(), "sun.max");
    EXPECT_EQ(settings.language(), AppLanguage::vi);
}

TEST_F(MinimalHeaderControlsTest, AChangeMadeInOneWindowShowsInTheOther) {
    // Only this second widget gets the clicks. The fixture's own controls share nothing but the
    // settings, scheduler and clock with it, so they can learn of the change only through those.
    MinimalHeaderControls other(settings, scheduler, clock);
    click(other, other.segmentRect(AppLanguage::en).center());
    click(other, other.toggleRect().center());

    EXPECT_EQ(changes, 2);
    EXPECT_EQ(controls.toggleSymbolName(), "moon");
    // Longer than both the 0.18 s highlight ease and the 0.22 s look blend, so both amounts have
    // reached their ends.
    scheduler.advanceSeconds(0.3);
    EXPECT_DOUBLE_EQ(controls.highlightAmount(AppLanguage::en), 1);
    EXPECT_DOUBLE_EQ(controls.lightAmount(), 1);
}

TEST_F(MinimalHeaderControlsTest, ReleasingAwayFromThePressedControlDoesNothing) {
    // Press and release must land on the same control: here the press is on EN and the release on
    // the toggle, and neither acts.
    sendMouse(controls, QEvent::MouseButtonPress, controls.segmentRect(AppLanguage::en).center());
    sendMouse(controls, QEvent::MouseButtonRelease, controls.toggleRect().center());
    click(controls, QPointF(controls.segmentTrackRect().right() + 3, 13));  // the gap between segment and toggle

    EXPECT_EQ(changes, 0);
    EXPECT_EQ(settings.language(), AppLanguage::vi);
    EXPECT_EQ(settings.appearanceMode(), AppAppearanceMode::dark);
}

TEST_F(MinimalHeaderControlsTest, KeyboardMovesBetweenControlsAndPresses) {
    EXPECT_EQ(controls.focusedControl(), MinimalHeaderControls::Control::vi);
    key(Qt::Key_Left);  // stays on the first control
    EXPECT_EQ(controls.focusedControl(), MinimalHeaderControls::Control::vi);
    key(Qt::Key_Right);
    // Arrow keys only move the focus; Space or Return presses the focused control. That is why the
    // whole walk ends with two changes, one per press.
    key(Qt::Key_Space);
    EXPECT_EQ(settings.language(), AppLanguage::en);
    key(Qt::Key_Right);
    key(Qt::Key_Right);  // stays on the last control
    EXPECT_EQ(controls.focusedControl(), MinimalHeaderControls::Control::lookToggle);
    key(Qt::Key_Return);
    EXPECT_EQ(settings.appearanceMode(), AppAppearanceMode::light);
    EXPECT_EQ(changes, 2);
}

// The toggle's fill, sampled clear of its outline and symbol.
int toggleFillRed(MinimalHeaderControls& controls) {
    QImage image(controls.size(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels, so it is cleared before anything is blended onto
    // it.
    image.fill(Qt::transparent);
    controls.render(&image);
    const QRectF toggle = controls.toggleRect();
    // For the 7.5 corner radius the arc's centre is 7.5 in from both edges; a point 4 in from both
    // is about 5 from that centre, so inside the fill.
    return qRed(image.pixel(static_cast<int>(toggle.left()) + 4, static_cast<int>(toggle.top()) + 4));
}

TEST_F(MinimalHeaderControlsTest, PaintsInTheColoursOfTheLook) {
    // The palette's red for this fill is 0.094 in the dark look, and 0.094 * 255 is about 24; the
    // light look's 0.941 gives about 240.
    EXPECT_NEAR(toggleFillRed(controls), 24, 3);  // panel2, dark
    click(controls.toggleRect());
    scheduler.advanceSeconds(0.3);
    EXPECT_NEAR(toggleFillRed(controls), 240, 3);  // panel2, light
}

constexpr int kRatio = 16;  // pixels a point, for the corners' pictures

// Pixels of the top-left corner's box that the fill covers (the faint
// outline line alone stays far below the threshold).
int cornerPixels(const QImage& image, const QRectF& rect) {
    // The box is 12 points, or 192 pixels, a side: wider than the 7.5 radius, which leaves room
    // for the part where a continuous corner eases into the edge.
    int covered = 0;
    for (int y = static_cast<int>(rect.top() * kRatio); y < static_cast<int>((rect.top() + 12) * kRatio); ++y) {
        for (int x = static_cast<int>(rect.left() * kRatio); x < static_cast<int>((rect.left() + 12) * kRatio); ++x) {
            // Counts pixels more than half opaque. An outline at 0.08 opacity reaches an alpha of
            // only about 20 of 255.
            if (qAlpha(image.pixel(x, y)) > 128) ++covered;
        }
    }
    return covered;
}

QImage corners(const QSize& size, const std::function<void(QPainter&)>& draw) {
    QImage image(size * kRatio, QImage::Format_ARGB32_Premultiplied);
    // With the ratio set, the painter works in points, so the callers pass the widget's own
    // coordinates unscaled.
    image.setDevicePixelRatio(kRatio);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    draw(p);
    return image;
}

// The segment track and the toggle have continuous corners (they ease into
// the straight edges), not quarter circles: the corner covers what a
// continuous corner covers.
TEST_F(MinimalHeaderControlsTest, TheTrackAndTheToggleHaveContinuousCorners) {
    // The drawn image and the reference pictures both take their size from the widget, so it is
    // set before any of them is made.
    controls.resize(controls.sizeHint());
    QImage drawn(controls.size() * kRatio, QImage::Format_ARGB32_Premultiplied);
    drawn.setDevicePixelRatio(kRatio);
    drawn.fill(Qt::transparent);
    // An opaque background would fill the area outside the arc as well, and every pixel of the box
    // would then count as covered.
    controls.render(&drawn, QPoint(), QRegion(), QWidget::DrawChildren);  // no window background
    for (const QRectF& rect : {controls.segmentTrackRect(), controls.toggleRect()}) {
        // Filled and outlined as the dark look does it, so the edges blend alike.
        const auto outlined = [&](const QPainterPath& path) {
            return corners(controls.size(), [&](QPainter& p) {
                p.fillPath(path, Qt::black);
                p.strokePath(path, QPen(QColor::fromRgbF(1, 1, 1, 0.08f), 1));
            });
        };
        QPainterPath quarterCircles;
        quarterCircles.addRoundedRect(rect, 7.5, 7.5);
        const QImage continuous = outlined(ui::shapes::continuousRoundedRect(rect, 7.5));
        const QImage circular = outlined(quarterCircles);
        const int wanted = cornerPixels(continuous, rect);
        const int quarterCircle = cornerPixels(circular, rect);
        // The next bound is a share of this difference, so it means something only while the two
        // reference shapes are clearly apart.
        ASSERT_GT(std::abs(wanted - quarterCircle), 100) << "the two corners differ enough to tell";
        // If the references differ by 400 pixels, the drawn corner must be less than 100 from the
        // continuous one, which leaves it more than 300 from the circular one.
        EXPECT_LT(std::abs(cornerPixels(drawn, rect) - wanted), std::abs(wanted - quarterCircle) / 4)
            << "drawn " << cornerPixels(drawn, rect) << ", continuous " << wanted << ", circular " << quarterCircle;
    }
}

}  // namespace
}  // namespace nuvora
