/*
 * Builds the HUD readouts through the free functions in hud::, lays the resulting views out at a
 * fixed size and checks what was drawn: texts, symbols, colours, frames and hit areas. Frame
 * objects come from the fixture's notch(), island() and frame() helpers, and tests change their
 * now and motion fields to play the part of the host. Most tests walk a local table of inputs and
 * expected values, so a new case is usually one more row. Ring, Badge and the find functions hand
 * out pointers into a LayoutResult, so that result has to outlive their use; this is why most
 * layouts are kept in a named local.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "support/HUDFrameFixture.h"
#include "ui/Layout.h"
#include "views/hud/HUDReadouts.h"

namespace nuvora::testing {
namespace {

using hud::Frame;
using ui::LaidOutNode;
using ui::NodeKind;

// Broken inputs for the numeric paths. NaN compares false with everything, itself included, so an
// ordinary range check or clamp may not catch it.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

const Color kGreen = systemColor(SystemColor::green);
const Color kBlue = systemColor(SystemColor::blue);

// Adds the one layout helper that the split readouts share; tests that need another size call
// ui::layout directly.
struct HUDReadoutsContentTest : HUDFrameFixture {
    // Laid out in the island's space for the style.
    static ui::LayoutResult lay(const ui::View& view, const Frame& f) {
        // The notch style gets its width from the notch: 196 wide gives 196 + 252 = 448 by 40. The
        // island's space stays 304 by 48 whatever notchWidth holds.
        return ui::layout(view, f.isNotch() ? QSizeF(f.notchWidth + 252, 40) : QSizeF(304, 48));
    }
};

// The ring's two strokes: the full track and the trimmed arc.
struct Ring {
    // Both pointers lead into the layout that was searched and stay null when no stroke of that
    // sort is found, so tests assert them before the first use where a missing ring should fail
    // cleanly.
    const LaidOutNode* track = nullptr;
    const LaidOutNode* arc = nullptr;
};
// Collects the stroked shapes under root and sorts the circles among them: trimmed or round-capped
// means arc, anything else means track. If several circles fit one role the last one found wins,
// so this suits views holding a single ring.
Ring ringIn(const LaidOutNode& root) {
    Ring ring;
    for (const LaidOutNode* n :
         root.findAll([](const LaidOutNode& n) { return n.kind == NodeKind::shape && n.stroke(); })) {
        // Other stroked shapes would otherwise land in track or arc and hide the ring.
        if (n->shape()->kind() != ui::Shape::Kind::circle) continue;
        (n->shape()->isTrimmed() || n->stroke()->cap == ui::LineCap::round ? ring.arc : ring.track) = n;
    }
    return ring;
}

// Width the view needs when offered nothing: its clusters and least gap.
double leastWidth(const ui::View& view) { return ui::sizeThatFits(view, {0.0, 40.0}).width(); }

// The text factor is 0.34 rather than an exact third: 24 × 0.34 = 8.16, 28 × 0.34 = 9.52 and 22 ×
// 0.34 = 7.48.
TEST_F(HUDReadoutsContentTest, RingDrawsTrackArcFromTwelveAndTextAtAThirdOfItsSize) {
    const struct { double size, textSize; } cases[] = {{24, 8.16}, {28, 9.52}, {22, 7.48}};
    for (const auto& c : cases) {
        const auto laid = ui::layout(hud::progressRing(0.5, QStringLiteral("50"), kGreen, c.size), QSizeF(60, 60));
        const LaidOutNode* text = laid.findText(QStringLiteral("50"));
        ASSERT_NE(text, nullptr);
        // Compared with a tolerance because the product of size and factor need not be the same
        // double as the decimal in the table.
        EXPECT_NEAR(text->font.size, c.textSize, 1e-9) << c.size;
        EXPECT_EQ(text->font.weight, FontWeight::bold);
        EXPECT_EQ(text->font.design, FontDesign::rounded);
        EXPECT_EQ(text->color, kGreen);
        const Ring ring = ringIn(laid.root);
        // Stops the test here if either stroke is missing, since the checks below dereference
        // both.
        ASSERT_TRUE(ring.track && ring.arc);
        EXPECT_EQ(ring.track->frame.size(), QSizeF(c.size, c.size));
        EXPECT_EQ(ring.track->color, kGreen.withOpacity(0.25));
        EXPECT_DOUBLE_EQ(ring.track->stroke()->lineWidth, 2.6);
        EXPECT_EQ(ring.arc->stroke()->cap, ui::LineCap::round);
        EXPECT_DOUBLE_EQ(ring.arc->shape()->trimTo(), 0.5);
        // A circle's path conventionally starts at three o'clock, so a quarter turn back puts the
        // start of the arc at twelve.
        EXPECT_DOUBLE_EQ(ring.arc->shape()->rotationDegrees(), -90);
    }
    // An empty label must leave no text node at all, not one with nothing in it; other tests look
    // for texts by list or position.
    const auto empty = ui::layout(hud::progressRing(0.5, QString(), kGreen, 22), QSizeF(60, 60));
    EXPECT_TRUE(empty.texts().isEmpty());
}

// Finite shares are clamped to 0.05..1, so -2 draws 0.05 and 7 draws 1. Values that are not finite
// take the floor instead: positive infinity gives 0.05, where a plain clamp would give a whole
// ring. The finite check therefore has to come before the clamp.
TEST_F(HUDReadoutsContentTest, RingShareIsHeldBetweenFivePercentAndWholeAndBrokenValuesDrawAsNothing) {
    const struct {
        double value, trim;
    } cases[] = {{0.03, 0.05}, {0, 0.05},    {-2, 0.05},   {0.4, 0.4},   {1, 1},
                 {7, 1},       {kNaN, 0.05}, {kInf, 0.05}, {-kInf, 0.05}};
    for (const auto& c : cases) {
        const auto laid = ui::layout(hud::progressRing(c.value, QString(), kBlue, 28), QSizeF(40, 40));
        EXPECT_DOUBLE_EQ(ringIn(laid.root).arc->shape()->trimTo(), c.trim) << c.value;
    }
}

// The order of the keywords matters as well as the words: "AirPods Speaker" matches two of them
// and must get the AirPods icon. The upper-case rows hold the match to ignoring case, and "BIG
// SPEAKERS" shows that a keyword may be part of a longer word.
TEST_F(HUDReadoutsContentTest, AudioDeviceIconTakesTheFirstMatchingKeyword) {
    const struct {
        const char* name;
        const char* icon;
    } cases[] = {
        {"AirPods Pro", "airpodspro"},     {"Living Room Speaker", "hifispeaker.fill"},
        {"AirPods Speaker", "airpodspro"}, {"Desk Headset", "headphones"},
        {"AIRPODS MAX", "airpodspro"},     {"BIG SPEAKERS", "hifispeaker.fill"},
    };
    // Both styles run through the same table, so the icon choice and the texts cannot drift apart
    // between them.
    for (const Frame& f : {notch(), island()}) {
        for (const auto& c : cases) {
            const auto laid = lay(hud::airpodsHUD(f, QString::fromUtf8(c.name), 80), f);
            EXPECT_NE(laid.findSymbol(QLatin1String(c.icon)), nullptr) << c.name;
            EXPECT_NE(laid.findText(QString::fromUtf8(c.name)), nullptr) << "the name is shown verbatim";
            EXPECT_NE(laid.findText(QStringLiteral("Connected")), nullptr);
        }
    }
}

// The number and the arc part ways at low charge: a battery of 3 is written as "3" while its arc
// is drawn at 0.05. Above the floor the arc is the percentage over 100, so 62 gives 0.62.
TEST_F(HUDReadoutsContentTest, AudioDeviceRingShowsBatteryAsAPlainNumberWithAFivePercentFloor) {
    const struct {
        int battery;
        double trim;
        double size;
        // Carries the style with the row because the ring's diameter depends on it: 24 beside the
        // notch, 28 in the island.
        Frame frame;
    } cases[] = {{100, 1, 24, notch()}, {3, 0.05, 24, notch()}, {3, 0.05, 28, island()}, {62, 0.62, 28, island()}};
    for (const auto& c : cases) {
        const auto laid = lay(hud::airpodsHUD(c.frame, QStringLiteral("AirPods"), c.battery), c.frame);
        const Ring ring = ringIn(laid.root);
        ASSERT_TRUE(ring.arc);
        EXPECT_DOUBLE_EQ(ring.arc->shape()->trimTo(), c.trim) << c.battery;
        EXPECT_EQ(ring.arc->color, kGreen);
        EXPECT_EQ(ring.track->frame.width(), c.size);
        // Searched as the bare number, so a percent sign added to the label would make this null.
        const LaidOutNode* text = laid.findText(QString::number(c.battery));
        ASSERT_NE(text, nullptr) << c.battery;
        EXPECT_NEAR(text->font.size, c.size * 0.34, 1e-9);
    }
    // The conversion itself has no floor: 3 stays 0.03 here, and the 0.05 seen above comes in when
    // the ring is drawn.
    EXPECT_DOUBLE_EQ(hud::airpodsRingValue(3), 0.03);
}

// A ringFraction set by the host replaces the readout's own share: a full battery and a transfer
// at 0.9 both draw 0.4. A NaN from the host draws the 0.05 floor and does not fall back to the
// real value, unlike lockScale in the padlock test.
TEST_F(HUDReadoutsContentTest, RingsShowTheHostsAnimatedShareWhileItRuns) {
    for (auto [shown, trim] : {std::pair{0.4, 0.4}, {kNaN, 0.05}}) {
        Frame f = island();
        f.motion.ringFraction = shown;
        for (const ui::View& view :
             {hud::airpodsHUD(f, QStringLiteral("AirPods"), 100), hud::airDropHUD(f, QStringLiteral("a.png"), 0.9)}) {
            // The layout here is a temporary that lives to the end of this statement, long enough
            // to read the trim. Storing the Ring for a later line would leave its pointers
            // dangling.
            EXPECT_DOUBLE_EQ(ringIn(lay(view, f).root).arc->shape()->trimTo(), trim);
        }
    }
}

// Holds both sides of the threshold: 0.985 is still sending, in blue, and reads 98 rather than 99,
// while 0.99 turns to the green tick. The arc keeps the true share when sent, so it is drawn at
// 0.99 and not rounded up to 1. NaN and infinity count as no progress, so infinity must not be
// taken for sent.
TEST_F(HUDReadoutsContentTest, AirDropIsSentFromNinetyNinePercent) {
    const struct {
        double progress;
        IslandStyle style;
        const char* status;    // notch: the state text; island: the title
        const char* ringText;  // empty: none
        Color color;
        double trim;
    } cases[] = {
        {0.985, IslandStyle::notch, "98%", "", kBlue, 0.985},
        {0.99, IslandStyle::notch, "Sent", "✓", kGreen, 0.99},
        {0.65, IslandStyle::notch, "65%", "", kBlue, 0.65},
        {0.65, IslandStyle::island, "AirDrop Sending...", "65", kBlue, 0.65},
        {0.985, IslandStyle::island, "AirDrop Sending...", "98", kBlue, 0.985},
        {1.0, IslandStyle::island, "AirDrop Sent", "✓", kGreen, 1},
        {kNaN, IslandStyle::notch, "0%", "", kBlue, 0.05},
        {kNaN, IslandStyle::island, "AirDrop Sending...", "0", kBlue, 0.05},
        {kInf, IslandStyle::notch, "0%", "", kBlue, 0.05},
    };
    for (const auto& c : cases) {
        const Frame f = frame(c.style);
        const auto laid = lay(hud::airDropHUD(f, QStringLiteral("IMG_4092.HEIC"), c.progress), f);
        const QString ringText = QString::fromUtf8(c.ringText);
        // On failure the message lists all laid-out texts, which shows what was drawn in place of
        // the expected status.
        EXPECT_NE(laid.findText(QString::fromUtf8(c.status)), nullptr)
            << c.progress << laid.texts().join('|').toStdString();
        EXPECT_NE(laid.findSymbol(QStringLiteral("airplayaudio")), nullptr);
        const Ring ring = ringIn(laid.root);
        ASSERT_TRUE(ring.arc);
        EXPECT_EQ(ring.arc->color, c.color) << c.progress;
        EXPECT_DOUBLE_EQ(ring.arc->shape()->trimTo(), c.trim) << c.progress;
        // The ring's label has no id to search by, so it is found by place: the first text whose
        // frame overlaps the track. This also catches a label that should not be there, which a
        // search for the expected text would miss.
        const LaidOutNode* inRing = laid.root.find(
            [&](const LaidOutNode& n) { return n.kind == NodeKind::text && n.frame.intersects(ring.track->frame); });
        EXPECT_EQ(inRing ? inRing->text : QString(), ringText) << c.progress;
        // Checks both directions at once: the island must show the file name and the notch must
        // not.
        EXPECT_EQ(laid.findText(QStringLiteral("IMG_4092.HEIC")) != nullptr, c.style == IslandStyle::island);
    }
}

// The notch splits the message into a name and a state on either side, while the island says it in
// one phrase; the icon and accent depend on the verified flag alone.
TEST_F(HUDReadoutsContentTest, FaceIDScansInCyanAndVerifiesInGreen) {
    const struct {
        bool verified;
        IslandStyle style;
        const char* icon;
        std::vector<const char*> texts;
        Color accent;
    } cases[] = {
        {false, IslandStyle::notch, "faceid", {"Face ID", "Scanning..."}, systemColor(SystemColor::cyan)},
        {true, IslandStyle::notch, "checkmark.circle.fill", {"Face ID", "Unlocked"}, kGreen},
        {false, IslandStyle::island, "faceid", {"Scanning Face ID..."}, systemColor(SystemColor::cyan)},
        {true, IslandStyle::island, "checkmark.circle.fill", {"Face ID Verified"}, kGreen},
    };
    for (const auto& c : cases) {
        const Frame f = frame(c.style);
        const auto laid = lay(hud::faceIDHUD(f, c.verified), f);
        const LaidOutNode* icon = laid.findSymbol(QLatin1String(c.icon));
        ASSERT_NE(icon, nullptr) << c.icon;
        EXPECT_EQ(icon->color, c.accent);
        // Comparing the whole list holds the order of the texts and the absence of extra ones,
        // which single lookups would not.
        QStringList expected;
        for (const char* t : c.texts) expected << QString::fromUtf8(t);
        EXPECT_EQ(laid.texts(), expected);
    }
}

// The view is built for the new state while motion names the old symbol and how far the change has
// come. Between the ends both symbols are in the layout; once the change is over the old one must
// be gone.
TEST_F(HUDReadoutsContentTest, ReplacedSymbolsDrawBothWhileTheHostReplacesThem) {
    Frame f = island();
    // The old symbol is the scanning one, while the view below is built as verified, so the check
    // mark is the one coming in.
    f.motion.replacedSymbol = hud::faceIDSymbol(false);
    f.motion.replaceProgress = 0.5;
    auto laid = lay(hud::faceIDHUD(f, true), f);
    EXPECT_NE(laid.findSymbol(QStringLiteral("faceid")), nullptr);
    EXPECT_NE(laid.findSymbol(QStringLiteral("checkmark.circle.fill")), nullptr);

    // Down-up: the old padlock sinks out below its place as the new one rises into it.
    const auto atRest = lay(hud::screenLockHUD(island(), false), island());
    // The place of the open padlock with no replacement running, used as the reference for the
    // positions below.
    const double rest = atRest.findSymbol(QStringLiteral("lock.open.fill"))->frame.top();
    f.motion.replacedSymbol = hud::lockSymbol(true);
    f.motion.replaceProgress = 0.5;
    const auto half = lay(hud::screenLockHUD(f, false), f);
    // A second, later moment of the same change gives the direction of travel, which one sample
    // could not show.
    f.motion.replaceProgress = 0.9;
    const auto late = lay(hud::screenLockHUD(f, false), f);
    const LaidOutNode* sinking = half.findSymbol(QStringLiteral("lock.fill"));
    const LaidOutNode* rising = half.findSymbol(QStringLiteral("lock.open.fill"));
    ASSERT_TRUE(sinking && rising);
    // The tops grow downwards, so a greater value means lower. At half way both padlocks are below
    // the resting place; by 0.9 the old one is lower still and the new one has moved up.
    EXPECT_GT(sinking->frame.top(), rest);
    EXPECT_GT(rising->frame.top(), rest);
    EXPECT_GT(late.findSymbol(QStringLiteral("lock.fill"))->frame.top(), sinking->frame.top());
    EXPECT_LT(late.findSymbol(QStringLiteral("lock.open.fill"))->frame.top(), rising->frame.top());

    // A progress of 1 ends the replacement, and NaN is treated the same way, so a broken value
    // cannot leave the old symbol on screen.
    for (double done : {1.0, kNaN}) {
        f.motion.replaceProgress = done;
        laid = lay(hud::screenLockHUD(f, false), f);
        EXPECT_EQ(laid.findSymbol(QStringLiteral("lock.fill")), nullptr) << done;
        EXPECT_NE(laid.findSymbol(QStringLiteral("lock.open.fill")), nullptr);
    }
}

// The resting scale is 0.96 when locked and 1.08 when open. A lockScale from the host takes its
// place while the spring runs, and NaN falls back to the resting scale of the state.
TEST_F(HUDReadoutsContentTest, PadlockScalesByItsStateOrTheHostsSpring) {
    const auto scaleOf = [this](const Frame& f, bool locked) {
        const auto laid = lay(hud::screenLockHUD(f, locked), f);
        // Takes the first node with a transform of its own and reads m11, the horizontal scale.
        // With no such node the result is 1, so a lost scale shows up as a failed comparison and
        // not as a crash.
        const LaidOutNode* scaled = laid.root.find([](const LaidOutNode& n) { return !n.transform.isIdentity(); });
        return scaled ? scaled->transform.m11() : 1.0;
    };
    EXPECT_DOUBLE_EQ(scaleOf(notch(), true), 0.96);
    EXPECT_DOUBLE_EQ(scaleOf(island(), false), 1.08);
    Frame springing = island();
    springing.motion.lockScale = 1.02;
    EXPECT_DOUBLE_EQ(scaleOf(springing, false), 1.02);
    springing.motion.lockScale = kNaN;
    EXPECT_DOUBLE_EQ(scaleOf(springing, false), 1.08);
    EXPECT_TRUE(lay(hud::screenLockHUD(island(), true), island()).texts().isEmpty()) << "the padlock alone";
}

// The gap follows the notch less 16 but never drops below 120: 196 gives 180 and 150 gives 134,
// while 130 would give 114 and is held at 120. With 24 on each side, a 196 notch needs 24 + 180 +
// 24 = 228.
TEST_F(HUDReadoutsContentTest, ScreenLockGapAroundTheNotch) {
    const struct { double notchWidth, gap; } cases[] = {{196, 180}, {150, 134}, {130, 120}, {120, 120}, {200, 184}};
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(leastWidth(hud::screenLockHUD(notch(c.notchWidth), true)), 24 + c.gap + 24) << c.notchWidth;
    }
    // In the island the padlock sits in the middle whatever the notch.
    const Frame f = frame(IslandStyle::island, 120);
    // The space is 152 wide, so the middle expected below is 152 / 2 = 76.
    const auto laid = ui::layout(hud::screenLockHUD(f, true), QSizeF(152, 36));
    EXPECT_NEAR(laid.findSymbol(QStringLiteral("lock.fill"))->frame.center().x(), 76, 1e-9);
}

// These readouts share one rule for the gap: the notch less 12, with a floor of 140. So 196 gives
// 184, but 150 would give 138 and is held at 140. The numbers on either side of w.gap are the
// fixed widths of the left and right clusters; Bluetooth at 196 needs 108 + 184 + 96 = 388.
TEST_F(HUDReadoutsContentTest, SplitReadoutsKeepTheirClustersApartByTheNotch) {
    const struct { double notchWidth, gap; } widths[] = {{196, 184}, {150, 140}, {120, 140}};
    for (const auto& w : widths) {
        const Frame f = notch(w.notchWidth);
        EXPECT_DOUBLE_EQ(leastWidth(hud::bluetoothHUD(f, true)), 108 + w.gap + 96);
        EXPECT_DOUBLE_EQ(leastWidth(hud::screenSharingHUD(f, true, QStringLiteral("Screen Sharing"))),
                         120 + w.gap + 84);
        EXPECT_DOUBLE_EQ(leastWidth(hud::airDropHUD(f, QStringLiteral("x"), 0.5)), 96 + w.gap + 96);
        EXPECT_DOUBLE_EQ(leastWidth(hud::faceIDHUD(f, true)), 100 + w.gap + 96);
        EXPECT_DOUBLE_EQ(leastWidth(hud::airpodsHUD(f, QStringLiteral("AirPods"), 50)), 108 + w.gap + 98);
    }
}

// Two rows hold the priority: "Work Reading" goes to the briefcase and "Sleepy Reading" to the
// bed, so both words are tried before reading. "Sleepy" also shows that part of a word is enough,
// and "GAMING" that case does not matter.
TEST_F(HUDReadoutsContentTest, FocusIconTakesTheFirstMatchingKeyword) {
    const struct {
        const char* name;
        const char* icon;
    } cases[] = {
        {"Work", "briefcase.fill"},
        {"Sleep", "bed.double.fill"},
        {"Do Not Disturb", "moon.fill"},
        {"Mindfulness", "circle.hexagongrid.fill"},
        {"Work Reading", "briefcase.fill"},
        {"GAMING", "gamecontroller.fill"},
        {"Personal", "person.fill"},
        {"Driving", "car.fill"},
        {"Fitness", "figure.run"},
        {"Reading", "book.fill"},
        {"Sleepy Reading", "bed.double.fill"},
    };
    const Color indigo = systemColor(SystemColor::indigo);
    for (const auto& c : cases) {
        // The icon looks the same on and off; the state is told by the badge, which the badge test
        // covers.
        for (bool enabled : {true, false}) {
            const auto laid = lay(hud::focusHUD(notch(), QString::fromUtf8(c.name), enabled), notch());
            const LaidOutNode* icon = laid.findSymbol(QLatin1String(c.icon));
            ASSERT_NE(icon, nullptr) << c.name;
            EXPECT_EQ(icon->color, indigo) << "indigo in both states";
            EXPECT_NE(laid.findText(QString::fromUtf8(c.name)), nullptr);
        }
    }
}

// The badge's text and the capsule behind it, pointing into the layout given.
struct Badge {
    // Null when the text is not in the layout; the capsule can also be null on its own when
    // nothing behind the text fits.
    const LaidOutNode* text = nullptr;
    const LaidOutNode* capsule = nullptr;
};
// Finds the text first and then the first capsule whose frame wholly contains it, so capsules
// elsewhere in the readout are passed over. The layout is taken by reference and must stay alive
// as long as the Badge is used.
Badge badgeIn(const ui::LayoutResult& laid, const QString& text) {
    Badge badge;
    badge.text = laid.findText(text);
    // The search below reads the text's frame, so it cannot run without one.
    if (!badge.text) return badge;
    badge.capsule = laid.root.find([&](const LaidOutNode& n) {
        return n.kind == NodeKind::shape && n.shape()->kind() == ui::Shape::Kind::capsule &&
               n.frame.contains(badge.text->frame);
    });
    return badge;
}
// The badge would point into a layout gone at the end of the call's statement.
Badge badgeIn(ui::LayoutResult&& laid, const QString& text) = delete;

// A badge that is on uses its accent for the text and the same accent at 0.24 for the fill. Off is
// white at 0.10 behind white text, and that text is at 0.5 for Focus but 0.55 for Wi-Fi and
// Bluetooth.
TEST_F(HUDReadoutsContentTest, BadgesTellOnAndOffInTheirColours) {
    const Color indigo = systemColor(SystemColor::indigo);
    // Bluetooth has a blue of its own, distinct from the system blue used for Wi-Fi, so the two
    // must not be merged into one constant.
    const Color btBlue = Color::rgb(0.120, 0.560, 1.000);
    const struct {
        ui::View notchView;
        const char* badge;
        Color text, fill;
    } cases[] = {
        {hud::focusHUD(notch(), QStringLiteral("Work"), true), "ON", indigo, indigo.withOpacity(0.24)},
        {hud::focusHUD(notch(), QStringLiteral("Work"), false), "OFF", Color::white(0.5), Color::white(0.10)},
        {hud::wifiHUD(notch(), true, QStringLiteral("Home")), "ON", kBlue, kBlue.withOpacity(0.24)},
        {hud::wifiHUD(notch(), false, std::nullopt), "OFF", Color::white(0.55), Color::white(0.10)},
        {hud::bluetoothHUD(notch(), true), "ON", btBlue, btBlue.withOpacity(0.24)},
        {hud::bluetoothHUD(notch(), false), "OFF", Color::white(0.55), Color::white(0.10)},
    };
    for (const auto& c : cases) {
        // Needs a name: badgeIn() is deleted for temporaries.
        const auto laid = lay(c.notchView, notch());
        const Badge badge = badgeIn(laid, QLatin1String(c.badge));
        ASSERT_TRUE(badge.text && badge.capsule) << c.badge;
        EXPECT_EQ(badge.text->color, c.text) << c.badge;
        EXPECT_EQ(badge.capsule->color, c.fill) << c.badge;
        // The outer parentheses keep the commas inside the braces from being read as separate
        // macro arguments.
        EXPECT_EQ(badge.text->font, (FontSpec{10.5, FontWeight::bold, FontDesign::rounded}));
        // The padding is measured as the difference of the two frames, so it does not depend on
        // the font's metrics: 18 across and 7 down in the notch.
        EXPECT_NEAR(badge.capsule->frame.width() - badge.text->frame.width(), 18, 1e-9);
        EXPECT_NEAR(badge.capsule->frame.height() - badge.text->frame.height(), 7, 1e-9);
    }
    // The island's badge is slightly taller, with 8 of vertical padding against the notch's 7.
    const auto islandLaid = lay(hud::bluetoothHUD(island(), true), island());
    const auto islandBadge = badgeIn(islandLaid, QStringLiteral("ON"));
    ASSERT_TRUE(islandBadge.capsule);
    EXPECT_NEAR(islandBadge.capsule->frame.height() - islandBadge.text->frame.height(), 8, 1e-9);
}

// The network name is used only when Wi-Fi is on and a name is given. The last row passes "Home"
// with Wi-Fi off and must still read "Wi-Fi", so a stale name cannot show.
TEST_F(HUDReadoutsContentTest, WiFiShowsTheNetworkOnlyWhileOnAndNamed) {
    const struct {
        bool enabled;
        std::optional<QString> ssid;
        const char* title;
        const char* icon;
        const char* badge;
    } cases[] = {
        {true, QStringLiteral("Café Wi-Fi 5G"), "Café Wi-Fi 5G", "wifi", "ON"},
        {true, std::nullopt, "Wi-Fi", "wifi", "ON"},
        {false, QStringLiteral("Home"), "Wi-Fi", "wifi.slash", "OFF"},
    };
    for (const Frame& f : {notch(), island()}) {
        for (const auto& c : cases) {
            const auto laid = lay(hud::wifiHUD(f, c.enabled, c.ssid), f);
            EXPECT_EQ(laid.texts(), (QStringList{QString::fromUtf8(c.title), QLatin1String(c.badge)}));
            const LaidOutNode* icon = laid.findSymbol(QLatin1String(c.icon));
            ASSERT_NE(icon, nullptr) << c.icon;
            EXPECT_EQ(icon->color, c.enabled ? kBlue : Color::white(0.55));
        }
    }
}

// Unlike Wi-Fi, which switches to a slashed symbol, Bluetooth changes only its colour and its
// badge.
TEST_F(HUDReadoutsContentTest, BluetoothKeepsItsIconOnAndOff) {
    for (bool enabled : {true, false}) {
        const auto laid = lay(hud::bluetoothHUD(island(), enabled), island());
        const LaidOutNode* icon = laid.findSymbol(QStringLiteral("wave.3.right.circle.fill"));
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(icon->color, enabled ? Color::rgb(0.12, 0.56, 1.0) : Color::white(0.55));
        EXPECT_EQ(laid.texts(), (QStringList{QStringLiteral("Bluetooth"), enabled ? "ON" : "OFF"}));
    }
}

// The label selects the icon and the accent: the recording labels take the record symbol, the
// others the screen with a person. The active flag selects the badge word, and an ended session
// turns to white at 0.55 while keeping its icon.
TEST_F(HUDReadoutsContentTest, ScreenSharingLabels) {
    const Color red = systemColor(SystemColor::red);
    const Color purple = systemColor(SystemColor::purple);
    const struct {
        bool active;
        const char* label;
        const char* icon;
        Color accent;
        const char* badge;
    } cases[] = {
        {true, "Screen Recording", "record.circle.fill", red, "LIVE"},
        {true, "Screen Sharing", "rectangle.inset.filled.and.person.filled", purple, "LIVE"},
        {true, "Screen Mirroring", "rectangle.inset.filled.and.person.filled", purple, "LIVE"},
        {false, "Recording Saved", "record.circle.fill", Color::white(0.55), "ENDED"},
    };
    for (const Frame& f : {notch(), island()}) {
        for (const auto& c : cases) {
            const auto laid = lay(hud::screenSharingHUD(f, c.active, QLatin1String(c.label)), f);
            const LaidOutNode* icon = laid.findSymbol(QLatin1String(c.icon));
            ASSERT_NE(icon, nullptr) << c.label;
            EXPECT_EQ(icon->color, c.accent) << c.label;
            const LaidOutNode* title = laid.findText(QLatin1String(c.label));
            ASSERT_NE(title, nullptr);
            // The full title is promised for the island alone; in the notch the cluster may cut
            // it.
            if (!f.isNotch()) {
                EXPECT_FALSE(title->truncated) << c.label << " has the room it needs";
            }
            const Badge badge = badgeIn(laid, QLatin1String(c.badge));
            ASSERT_TRUE(badge.text && badge.capsule) << c.label;
            EXPECT_EQ(badge.text->color, c.accent);
            // The fill is 0.22 of the accent's own opacity. withOpacity() sets the value and does
            // not scale it, so the accent's opacity has to be multiplied in.
            EXPECT_EQ(badge.capsule->color, c.accent.withOpacity(c.accent.opacity * 0.22));
            // The notch badge adds 8 each side, the island one 9.
            EXPECT_NEAR(badge.capsule->frame.width() - badge.text->frame.width(), f.isNotch() ? 16 : 18, 1e-9);
        }
    }
    // Repeats the ended case with a literal number, 0.55 × 0.22 = 0.121, so the check does not
    // lean on the same formula as the loop above.
    const auto endedLaid = lay(hud::screenSharingHUD(notch(), false, QStringLiteral("Recording Saved")), notch());
    const auto ended = badgeIn(endedLaid, QStringLiteral("ENDED"));
    EXPECT_NEAR(ended.capsule->color.opacity, 0.121, 1e-12);
}

TEST_F(HUDReadoutsContentTest, LongNamesKeepToOneLineWhereAsked) {
    // Laid out with room for many lines, so only a line limit holds a text to one.
    const QString longName =
        QStringLiteral("A very long name that cannot possibly fit beside the notch or in a pill, however wide it is");
    // The artist differs from the title so that findText() can tell the two lines apart.
    const HUDAlert::NowPlayingPeek peek{longName, longName + QStringLiteral(" artist"), std::nullopt,
                                        systemColor(SystemColor::pink)};
    UpcomingEvent event;
    event.title = longName;
    event.startDate = QDateTime(QDate(2026, 3, 2), QTime(9, 0));
    event.endDate = QDateTime(QDate(2026, 3, 2), QTime(9, 30));
    const Color orange = systemColor(SystemColor::orange);
    const QString sparkles = QStringLiteral("sparkles");
    const struct {
        const char* what;
        // Building is put off until the loop knows the frame, so one row serves both styles. The
        // lambdas capture locals by reference, which is fine as long as they are called within
        // this test.
        std::function<ui::View(const Frame&)> build;
        QString text;
        // Set for Focus alone, whose name may wrap in the island; rows that leave it out run in
        // both styles.
        bool notchOnly = false;
    } cases[] = {
        {"network", [&](const Frame& f) { return hud::wifiHUD(f, true, longName); }, longName},
        {"focus", [&](const Frame& f) { return hud::focusHUD(f, longName, true); }, longName, true},  // held below
        {"sharing", [&](const Frame& f) { return hud::screenSharingHUD(f, true, longName); }, longName},
        {"device", [&](const Frame& f) { return hud::airpodsHUD(f, longName, 50); }, longName},
        {"notice title", [&](const Frame& f) { return hud::notificationHUD(f, longName, QString(), sparkles, orange); },
         longName},
        {"notice subtitle",
         [&](const Frame& f) { return hud::notificationHUD(f, QStringLiteral("Copied"), longName, sparkles, orange); },
         longName},
        {"track", [&](const Frame& f) { return hud::nowPlayingPeekHUD(f, peek); }, peek.title},
        {"artist", [&](const Frame& f) { return hud::nowPlayingPeekHUD(f, peek); }, peek.artist},
        {"event", [&](const Frame& f) { return hud::calendarHUD(f, event); }, longName},
    };
    for (const Frame& f : {notch(), island()}) {
        for (const auto& c : cases) {
            if (c.notchOnly && !f.isNotch()) continue;
            // The widths match those in lay(), but the height is 160, so a text without a line
            // limit has space to wrap and gives itself away.
            const auto laid = ui::layout(c.build(f), QSizeF(f.isNotch() ? 448 : 304, 160));
            const LaidOutNode* text = laid.findText(c.text);
            ASSERT_NE(text, nullptr) << c.what;
            EXPECT_EQ(text->lineCount, 1) << c.what << " " << rawValue(f.style).toStdString();
            // One line alone could also mean that the text simply fitted. Being cut as well proves
            // that the limit was at work.
            EXPECT_TRUE(text->truncated) << c.what;
        }
    }
    const Frame f = island();
    // Tested apart from the table because the notch's AirDrop readout does not show the file name.
    const auto airDrop = ui::layout(hud::airDropHUD(f, longName, 0.5), QSizeF(304, 160));
    ASSERT_NE(airDrop.findText(longName), nullptr);
    EXPECT_EQ(airDrop.findText(longName)->lineCount, 1) << "the file name";
    const auto focus = ui::layout(hud::focusHUD(f, longName, true), QSizeF(304, 160));
    EXPECT_GT(focus.findText(longName)->lineCount, 1) << "the island sets no line limit on the Focus name";
}

// ---- One-row readouts

UpcomingEvent standup(bool withLink) {
    // One half-hour event from 09:00 to 09:30. Tests set the frame's now on the same day, so the
    // relative times do not depend on the real clock.
    UpcomingEvent e;
    e.id = QStringLiteral("1");
    e.title = QStringLiteral("Stand-up");
    e.startDate = QDateTime(QDate(2026, 3, 2), QTime(9, 0));
    e.endDate = QDateTime(QDate(2026, 3, 2), QTime(9, 30));
    e.colorHex = QStringLiteral("#FF9500");
    // The link is the sole difference between the two variants, so a change in the layout can be
    // put down to it.
    if (withLink) e.meetingURL = QUrl(QStringLiteral("https://meet.example.com/abc"));
    return e;
}

// Without a link both the Join text and its action must be missing, so no invisible hit area stays
// behind.
TEST_F(HUDReadoutsContentTest, CalendarOffersJoinOnlyWithAMeetingLink) {
    for (bool withLink : {true, false}) {
        Frame f = notch();
        // Five minutes before the start, which gives the "In 5 min" expected below.
        f.now = QDateTime(QDate(2026, 3, 2), QTime(8, 55));
        const UpcomingEvent event = standup(withLink);
        const auto laid = ui::layout(hud::calendarHUD(f, event), QSizeF(368, 89));
        EXPECT_NE(laid.findText(QStringLiteral("Stand-up")), nullptr);
        EXPECT_NE(laid.findText(QStringLiteral("In 5 min • 09:00 – 09:30")), nullptr)
            << laid.texts().join('|').toStdString();
        const LaidOutNode* badge = laid.findSymbol(QStringLiteral("calendar"));
        ASSERT_NE(badge, nullptr);
        EXPECT_EQ(badge->color, event.accentColor());
        const LaidOutNode* join = laid.findAction(hud::kJoinAction);
        EXPECT_EQ(join != nullptr, withLink);
        EXPECT_EQ(laid.findText(QStringLiteral("Join")) != nullptr, withLink);
        if (join) {
            // Finding the action proves that a node carries it; the hit test proves that a click
            // at its centre reaches it and is not caught by another node.
            EXPECT_EQ(laid.hitTest(join->frame.center()), hud::kJoinAction);
            // The button ends 8 before the edge of the 368 wide space, at 360.
            EXPECT_NEAR(join->frame.right(), 368 - 8, 1e-9) << "at the row's end";
        }
    }
}

// Minutes are rounded down but never shown below 1. At 08:00:01 there are 59 min 59 s left, giving
// 59; at 08:59:30 half a minute rounds to 0 and is held at 1. Whole hours drop the minutes, so 60
// reads "1h" and 61 reads "1h 1m". From the start on, the text counts to the end instead: 09:05
// leaves 25.
TEST_F(HUDReadoutsContentTest, CalendarSubtitleCountsFromTheBuildTime) {
    const UpcomingEvent event = standup(false);
    const struct {
        QTime now;
        const char* relative;
    } cases[] = {
        {QTime(8, 59, 30), "In 1 min"}, {QTime(8, 0, 1), "In 59 min"},       {QTime(8, 0), "In 1h"},
        {QTime(7, 59), "In 1h 1m"},     {QTime(9, 29, 30), "Now • 1m left"}, {QTime(9, 5), "Now • 25m left"},
    };
    for (const auto& c : cases) {
        Frame f = island();
        f.now = QDateTime(QDate(2026, 3, 2), c.now);
        const auto laid = ui::layout(hud::calendarHUD(f, event), QSizeF(500, 66));
        const QString expected = QString::fromUtf8(c.relative) + QStringLiteral(" • 09:00 – 09:30");
        EXPECT_NE(laid.findText(expected), nullptr) << c.relative;
    }
}

// In the notch style the notice, peek and calendar rows start lower by the notch's height less 2,
// so 33 gives 31 and 40 gives 38. The update offer has the same top in both styles.
TEST_F(HUDReadoutsContentTest, OneRowReadoutsAreLoweredBelowTheNotchOnly) {
    const auto notice = [](const Frame& f) {
        return hud::notificationHUD(f, QStringLiteral("Copied"), QStringLiteral("Hello"),
                                    QStringLiteral("doc.on.clipboard.fill"), systemColor(SystemColor::orange));
    };
    const auto peek = [](const Frame& f) {
        return hud::nowPlayingPeekHUD(
            f, {QStringLiteral("Song"), QStringLiteral("Artist"), std::nullopt, systemColor(SystemColor::pink)});
    };
    const auto calendar = [](const Frame& f) { return hud::calendarHUD(f, standup(true)); };
    const auto update = [](const Frame& f) {
        return hud::updateAvailableHUD(f, QStringLiteral("2.1.0"), QStringLiteral("Fixes"));
    };
    // Gives the top of the first row found. The content is aligned to the top because centring it
    // in the 200 high space would move the row whenever the content's height changed.
    const auto top = [](const ui::View& view) {
        const auto laid = ui::layout(view, QSizeF(368, 200), ui::Alignment::top);
        return laid.root.find([](const LaidOutNode& n) { return n.kind == NodeKind::hstack; })->frame.top();
    };
    const struct {
        std::function<ui::View(const Frame&)> build;
        bool lowered;
    } kinds[] = {{notice, true}, {peek, true}, {calendar, true}, {update, false}};
    for (const auto& k : kinds) {
        for (double notchHeight : {33.0, 40.0}) {
            // The same row is measured in both styles and subtracted, which cancels its own
            // padding and leaves just the lowering.
            const double lowered = top(k.build(frame(IslandStyle::notch, 196, notchHeight)));
            const double flat = top(k.build(frame(IslandStyle::island, 196, notchHeight)));
            EXPECT_DOUBLE_EQ(lowered - flat, k.lowered ? notchHeight - 2 : 0);
        }
    }
}

TEST_F(HUDReadoutsContentTest, NoticeShowsItsTextsVerbatimOnATintedBadge) {
    const Color orange = systemColor(SystemColor::orange);
    // "%1 items" looks like a QString placeholder. It must come out unchanged, which would fail if
    // the text were used as a format and passed through arg().
    const auto laid = ui::layout(hud::notificationHUD(island(), QStringLiteral("Copied"), QStringLiteral("%1 items"),
                                                      QStringLiteral("sparkles"), orange),
                                 QSizeF(344, 66));
    EXPECT_EQ(laid.texts(), (QStringList{QStringLiteral("Copied"), QStringLiteral("%1 items")}));
    const LaidOutNode* icon = laid.findSymbol(QStringLiteral("sparkles"));
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->color, orange);
    // The badge's disc has no id, so it is taken as the first circle in the readout.
    const LaidOutNode* disc = laid.root.find(
        [](const LaidOutNode& n) { return n.kind == NodeKind::shape && n.shape()->kind() == ui::Shape::Kind::circle; });
    ASSERT_NE(disc, nullptr);
    EXPECT_EQ(disc->frame.size(), QSizeF(34, 34));
    EXPECT_EQ(disc->color, orange.withOpacity(0.22));
    EXPECT_EQ(laid.findText(QStringLiteral("%1 items"))->color, Color::white(0.62));
}

// Runs once without artwork and once with it; the texts, the tile's size and the bars must be the
// same in both.
TEST_F(HUDReadoutsContentTest, PeekShowsArtworkOrItsPlaceholderAndFiveAccentBars) {
    const Color accent = systemColor(SystemColor::mint);
    QImage art(10, 10, QImage::Format_ARGB32_Premultiplied);
    // A new QImage starts with uninitialised pixels, so it is filled before use.
    art.fill(Qt::red);
    for (const std::optional<QImage>& artwork : {std::optional<QImage>{}, std::optional<QImage>{art}}) {
        const auto laid = ui::layout(
            hud::nowPlayingPeekHUD(island(), {QStringLiteral("Title"), QStringLiteral("Artist"), artwork, accent}),
            QSizeF(326, 58));
        // The two kinds of tile have separate ids, so the lookup also proves which of them was
        // drawn.
        const LaidOutNode* tile =
            laid.findId(artwork ? QStringLiteral("artwork") : QStringLiteral("artwork-placeholder"));
        ASSERT_NE(tile, nullptr);
        EXPECT_EQ(tile->frame.size(), QSizeF(36, 36));
        EXPECT_EQ(laid.texts(), (QStringList{QStringLiteral("Title"), QStringLiteral("Artist")}));
        const auto bars = laid.root.findAll([](const LaidOutNode& n) {
            return n.kind == NodeKind::shape && n.shape()->kind() == ui::Shape::Kind::capsule;
        });
        // Has to stop the test on a wrong count, because front() is called on the list further
        // down.
        ASSERT_EQ(bars.size(), 5u);
        for (const LaidOutNode* bar : bars) {
            EXPECT_LE(bar->frame.height(), 16);
            // Gives null when the bar is painted with something other than a linear gradient,
            // which the next check reports.
            const auto* gradient = std::get_if<ui::LinearGradient>(bar->paint());
            ASSERT_NE(gradient, nullptr);
            EXPECT_EQ(gradient->gradient.stops.front().color, accent);
        }
        // At least 6 must stay between the artist and the first bar; the small allowance absorbs
        // rounding in the layout's sums.
        EXPECT_GE(bars.front()->frame.left() - laid.findText(QStringLiteral("Artist"))->frame.right(), 6 - 1e-9);
    }
}

// The title and the button follow the language setting, while the version and the subtitle are
// passed through as given.
TEST_F(HUDReadoutsContentTest, UpdateOfferSpeaksTheChosenLanguage) {
    const struct {
        AppLanguage language;
        const char* title;
        const char* button;
    } cases[] = {
        {AppLanguage::en, "Update v2.1.0", "Update"},
        {AppLanguage::vi, "Có bản mới v2.1.0", "Cập nhật"},
    };
    for (const auto& c : cases) {
        // Set before the frames and views are built, so both styles in this round are made under
        // the chosen language.
        settings.setLanguage(c.language);
        for (const Frame& f : {notch(), island()}) {
            const auto laid = ui::layout(hud::updateAvailableHUD(f, QStringLiteral("2.1.0"), QStringLiteral("Faster")),
                                         QSizeF(368, 66));
            EXPECT_EQ(laid.texts(),
                      (QStringList{QString::fromUtf8(c.title), QStringLiteral("Faster"), QString::fromUtf8(c.button)}));
            const LaidOutNode* button = laid.findAction(hud::kUpdateAction);
            ASSERT_NE(button, nullptr);
            EXPECT_EQ(laid.hitTest(button->frame.center()), hud::kUpdateAction);
            EXPECT_EQ(laid.findText(QString::fromUtf8(c.button))->color, Color::black());
        }
    }
}

// When space runs short the subtitle has to give way: it is cut to one line while the button keeps
// its size and a gap of at least 4.
TEST_F(HUDReadoutsContentTest, UpdateButtonKeepsItsSizeBesideALongSubtitle) {
    // Fixed so that the button's label is the same in both measurements.
    settings.setLanguage(AppLanguage::en);
    // Returns plain values, not nodes, because the layout is destroyed when the lambda ends.
    const auto buttonAndGap = [this](const QString& subtitle) {
        const auto laid =
            ui::layout(hud::updateAvailableHUD(island(), QStringLiteral("2.1.0"), subtitle), QSizeF(344, 66));
        const LaidOutNode* button = laid.findAction(hud::kUpdateAction);
        const LaidOutNode* sub = laid.findText(subtitle);
        return std::tuple{button->frame.size(), button->frame.left() - sub->frame.right(), sub->lineCount,
                          sub->truncated};
    };
    const auto [shortButton, shortGap, shortLines, shortCut] = buttonAndGap(QStringLiteral("Faster"));
    const auto [longButton, longGap, longLines, longCut] =
        buttonAndGap(QStringLiteral("A much longer subtitle that goes on and on about everything in this release"));
    EXPECT_EQ(longButton, shortButton);
    EXPECT_GE(longGap, 4 - 1e-9);
    EXPECT_EQ(longLines, 1);
    EXPECT_TRUE(longCut);
    // The short subtitle serves as the control: it fits uncut, so its button shows the size to be
    // kept.
    EXPECT_FALSE(shortCut);
}

}  // namespace
}  // namespace nuvora::testing
