/*
 * Checks the value semantics of the model types: which fields take part in equality, how much
 * tolerance numbers get, and which icon and accent go with each live activity. The tests build
 * values that mostly differ in one respect and compare them directly or through a table. event(),
 * picture() and track() fill in the fields a test does not care about, so that the difference
 * under test stands out. No state is shared between the tests, so they can run in any order.
 */
#include <QImage>

#include <gtest/gtest.h>

#include <limits>

#include "model/ActiveLiveActivity.h"
#include "model/HUDAlert.h"
#include "model/IslandPresentationState.h"
#include "model/LiveCallActivity.h"
#include "model/LiveFlightActivity.h"
#include "model/MediaTrack.h"

namespace nuvora {
namespace {

// Non-finite inputs for levels, progress and times. NaN is unequal even to itself, and a tolerance
// check such as |a - b| < t is false for it. The alert table expects that result, while track
// times count NaN as 0.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr float kNaNf = std::numeric_limits<float>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Sets the id and the title and leaves the other fields at their defaults, so two events can be
// made to agree on one and differ in the other.
UpcomingEvent event(const char* id, const char* title) {
    UpcomingEvent e;
    e.id = QString::fromLatin1(id);
    e.title = QString::fromLatin1(title);
    return e;
}

// The fill is needed because a QImage built from a size and a format starts with uninitialised
// pixels.
QImage picture(Qt::GlobalColor c) {
    QImage img(4, 4, QImage::Format_ARGB32);
    img.fill(c);
    return img;
}

TEST(HUDAlertTest, EqualityTable) {
    const Color red = systemColor(SystemColor::red);
    const Color blue = systemColor(SystemColor::blue);
    struct Case {
        HUDAlert a, b;
        bool equal;
        const char* what;
    } cases[] = {
        {HUDAlert::volume(0.5f, false), HUDAlert::volume(0.504f, false), true, "volume within 0.005"},
        {HUDAlert::volume(0.5f, false), HUDAlert::volume(0.51f, false), false, "volume beyond 0.005"},
        {HUDAlert::volume(0.5f, false), HUDAlert::volume(0.5f, true), false, "mute differs"},
        {HUDAlert::volume(kNaNf, false), HUDAlert::volume(kNaNf, false), false, "NaN level never equal"},
        {HUDAlert::brightness(0.3f), HUDAlert::brightness(0.3049f), true, "brightness within"},
        {HUDAlert::brightness(0.3f), HUDAlert::brightness(0.306f), false, "brightness beyond"},
        {HUDAlert::brightness(0.5f), HUDAlert::volume(0.5f, false), false, "different kinds"},
        {HUDAlert::airDrop(QStringLiteral("a.pdf"), 0.30), HUDAlert::airDrop(QStringLiteral("a.pdf"), 0.305), true,
         "progress within 0.01"},
        {HUDAlert::airDrop(QStringLiteral("a.pdf"), 0.30), HUDAlert::airDrop(QStringLiteral("a.pdf"), 0.31), false,
         "progress beyond 0.01"},
        {HUDAlert::airDrop(QStringLiteral("a.pdf"), kNaN), HUDAlert::airDrop(QStringLiteral("a.pdf"), kNaN), false,
         "NaN progress never equal"},
        {HUDAlert::airDrop(QStringLiteral("a.pdf"), 0.3), HUDAlert::airDrop(QStringLiteral("b.pdf"), 0.3), false,
         "file name differs"},
        {HUDAlert::nowPlayingPeek(QStringLiteral("T"), QStringLiteral("A"), picture(Qt::red), red),
         HUDAlert::nowPlayingPeek(QStringLiteral("T"), QStringLiteral("A"), std::nullopt, blue), true,
         "artwork and accent ignored"},
        {HUDAlert::nowPlayingPeek(QStringLiteral("T"), QStringLiteral("A"), std::nullopt, red),
         HUDAlert::nowPlayingPeek(QStringLiteral("T"), QStringLiteral("B"), std::nullopt, red), false, "artist differs"},
        {HUDAlert::notification(QStringLiteral("t"), QStringLiteral("s"), QStringLiteral("bell"), red),
         HUDAlert::notification(QStringLiteral("t"), QStringLiteral("s"), QStringLiteral("bell"), blue), true,
         "colour ignored"},
        {HUDAlert::notification(QStringLiteral("t"), QStringLiteral("s"), QStringLiteral("bell"), red),
         HUDAlert::notification(QStringLiteral("t"), QStringLiteral("s"), QStringLiteral("star"), red), false,
         "icon differs"},
        {HUDAlert::wifi(true, std::nullopt), HUDAlert::wifi(true, QString()), false, "no name is not an empty name"},
        {HUDAlert::wifi(true, std::nullopt), HUDAlert::wifi(true, std::nullopt), true, "both without name"},
        {HUDAlert::wifi(true, QStringLiteral("Home")), HUDAlert::wifi(true, QStringLiteral("Home")), true, "same name"},
        {HUDAlert::calendarAlert(event("e1", "Standup")), HUDAlert::calendarAlert(event("e1", "Retro")), true,
         "only the id counts"},
        {HUDAlert::calendarAlert(event("e1", "Standup")), HUDAlert::calendarAlert(event("e2", "Standup")), false,
         "ids differ"},
        {HUDAlert::charging(50, true), HUDAlert::charging(50, false), false, "charging flag"},
        {HUDAlert::lowBattery(10), HUDAlert::lowBattery(10), true, "low battery"},
        {HUDAlert::airpods(QStringLiteral("Buds"), -1), HUDAlert::airpods(QStringLiteral("Buds"), 100), false,
         "battery differs"},
        {HUDAlert::focus(QStringLiteral("Work"), true), HUDAlert::focus(QStringLiteral("Work"), true), true, "focus"},
        {HUDAlert::screenSharing(true, QStringLiteral("x")), HUDAlert::screenSharing(true, QStringLiteral("y")), false,
         "label differs"},
        {HUDAlert::updateAvailable(QStringLiteral("1.1"), QStringLiteral("s")),
         HUDAlert::updateAvailable(QStringLiteral("1.1"), QStringLiteral("s")), true, "update"},
        {HUDAlert::faceID(true), HUDAlert::screenLock(true), false, "different kinds with equal flags"},
    };
    // Compared in both directions because a tolerance check that forgot the absolute value would
    // pass one way only: 0.5 - 0.51 = -0.01 is below 0.005, while 0.51 - 0.5 = 0.01 is not.
    for (const auto& c : cases) {
        EXPECT_EQ(c.a == c.b, c.equal) << c.what;
        EXPECT_EQ(c.b == c.a, c.equal) << c.what << " (reversed)";
    }
}

TEST(HUDAlertTest, KindFollowsCaseOrder) {
    EXPECT_EQ(HUDAlert::volume(0, false).kind(), HUDAlert::Kind::volume);
    EXPECT_EQ(HUDAlert::updateAvailable({}, {}).kind(), HUDAlert::Kind::updateAvailable);
    EXPECT_EQ(caseName(HUDAlert::updateAvailable({}, {}).kind()), QStringLiteral("updateAvailable"));
    EXPECT_EQ(caseName(HUDAlert::Kind::airpods), QStringLiteral("airpods"));
    // as<T>() gives a null pointer when the alert holds another case. The alert here is a
    // temporary that dies at the end of the statement, so the pointer is compared at once and not
    // kept.
    ASSERT_NE(HUDAlert::focus(QStringLiteral("Work"), true).as<HUDAlert::Focus>(), nullptr);
    EXPECT_EQ(HUDAlert::focus(QStringLiteral("Work"), true).as<HUDAlert::Volume>(), nullptr);
}

// State equality needs the same kind and then the same payload. A HUD payload is compared by
// HUDAlert's own rule, so its tolerance carries over: 0.5 and 0.503 give equal states. A
// default-constructed state is idle.
TEST(IslandPresentationStateTest, Equality) {
    using S = IslandPresentationState;
    EXPECT_EQ(S::hud(HUDAlert::volume(0.5f, false)), S::hud(HUDAlert::volume(0.503f, false)));
    EXPECT_NE(S::hud(HUDAlert::volume(0.5f, false)), S::hud(HUDAlert::brightness(0.5f)));
    EXPECT_EQ(S::expanded(ActiveLiveActivity::media), S::expanded(ActiveLiveActivity::media));
    EXPECT_NE(S::expanded(ActiveLiveActivity::media), S::expanded(ActiveLiveActivity::timer));
    EXPECT_NE(S::expanded(ActiveLiveActivity::media), S::compact());
    EXPECT_EQ(S::idle(), S());
    EXPECT_NE(S::idle(), S::compact());
    EXPECT_EQ(S::compact().kind(), S::Kind::compact);
    // activity() is dereferenced directly, which relies on the state being an expanded one.
    EXPECT_EQ(*S::expanded(ActiveLiveActivity::call).activity(), ActiveLiveActivity::call);
}

// The initialiser is positional, so its order must match the field order of MediaTrack. Exchanging
// two fields of the same type there, such as duration and position, would still compile and
// quietly change what these tests compare.
MediaTrack track(double duration, double position) {
    return MediaTrack{QStringLiteral("Song"), QStringLiteral("Artist"), QStringLiteral("Album"), duration, position, true,
                      QStringLiteral("Spotify"), std::nullopt, systemColor(SystemColor::green), false};
}

// Times are cut to whole seconds before comparing: 12.2 and 12.9 both become 12 and match, while
// 13.0 becomes 13 and does not. Playback therefore makes a track unequal to its earlier self about
// once a second, not on each small move of the position.
TEST(MediaTrackTest, EqualityComparesWholeSecondsAndIgnoresArtworkAndAccent) {
    EXPECT_EQ(track(200, 12.2), track(200, 12.9));
    EXPECT_NE(track(200, 12.9), track(200, 13.0));
    EXPECT_EQ(track(200.1, 5), track(200.9, 5));
    // Both become 0. Rounding down would give -1 and 0 and make them differ.
    EXPECT_EQ(track(200, -0.5), track(200, 0.5)) << "cut toward zero";
    MediaTrack withArt = track(200, 1);
    withArt.artwork = picture(Qt::blue);
    withArt.accentColor = systemColor(SystemColor::pink);
    EXPECT_EQ(withArt, track(200, 1));
    MediaTrack demo = track(200, 1);
    demo.isDemo = true;
    EXPECT_NE(demo, track(200, 1));
    MediaTrack paused = track(200, 1);
    paused.isPlaying = false;
    EXPECT_NE(paused, track(200, 1));
}

// Converting a NaN, infinite or out-of-range double to an integer is undefined in C++, so such
// times have to be caught before the cast. They count as 0, which is why a position of 1e300
// equals one of 0.4.
TEST(MediaTrackTest, NonFiniteAndHugeTimesCompareAsZero) {
    EXPECT_EQ(track(kNaN, 1), track(0, 1));
    EXPECT_EQ(track(kInf, 1), track(-kInf, 1));
    EXPECT_EQ(track(200, 1e300), track(200, 0.4));
    // Just above the largest signed 64-bit value, about 9.22e18. The result is 0, not the nearest
    // representable number.
    EXPECT_EQ(wholeSeconds(9.3e18), 0);
    EXPECT_EQ(wholeSeconds(-7.9), -7);
}

// The placeholder is not blank: title and artist carry display text, so testing for an empty title
// would not recognise it. Comparing with empty() does, whatever the accent colour.
TEST(MediaTrackTest, EmptyPlaceholder) {
    const MediaTrack& e = MediaTrack::empty();
    EXPECT_EQ(e.title, QStringLiteral("Not Playing"));
    EXPECT_EQ(e.artist, QStringLiteral("Apple Music or Spotify"));
    EXPECT_TRUE(e.album.isEmpty());
    EXPECT_TRUE(e.sourceApp.isEmpty());
    EXPECT_EQ(e.duration, 0);
    EXPECT_FALSE(e.isPlaying);
    EXPECT_FALSE(e.artwork);
    EXPECT_EQ(e.accentColor, systemColor(SystemColor::pink));
    EXPECT_FALSE(e.isDemo);
    MediaTrack same = e;
    same.accentColor = systemColor(SystemColor::green);
    EXPECT_EQ(same, e);
}

// Accents are not unique, since download, glance and sports share cyan, so a colour cannot
// identify an activity.
TEST(ActiveLiveActivityTest, IconsAndAccents) {
    struct Row {
        ActiveLiveActivity a;
        const char* icon;
        SystemColor accent;
    } rows[] = {
        {ActiveLiveActivity::media, "music.note", SystemColor::pink},
        {ActiveLiveActivity::timer, "timer", SystemColor::orange},
        {ActiveLiveActivity::call, "phone.fill", SystemColor::green},
        {ActiveLiveActivity::screenRecording, "record.circle.fill", SystemColor::red},
        {ActiveLiveActivity::download, "arrow.down.circle.fill", SystemColor::cyan},
        {ActiveLiveActivity::clipboard, "doc.on.clipboard.fill", SystemColor::blue},
        {ActiveLiveActivity::dropShelf, "tray.and.arrow.down.fill", SystemColor::indigo},
        {ActiveLiveActivity::appSwitcher, "square.grid.2x2.fill", SystemColor::purple},
        {ActiveLiveActivity::glance, "calendar", SystemColor::cyan},
        {ActiveLiveActivity::sports, "sportscourt.fill", SystemColor::cyan},
        {ActiveLiveActivity::flight, "airplane", SystemColor::indigo},
    };
    // Has to stop the test on a mismatch, because the loop uses the row number as an index into
    // kAllActivities.
    ASSERT_EQ(std::size(rows), kAllActivities.size());
    // Comparing by position also pins the order of kAllActivities, so a new activity needs its row
    // at the same place in this table.
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        EXPECT_EQ(kAllActivities[i], rows[i].a);
        EXPECT_EQ(iconName(rows[i].a), QString::fromLatin1(rows[i].icon));
        EXPECT_EQ(accentColor(rows[i].a), systemColor(rows[i].accent));
    }
}

// These records have no tolerance and no ignored field among those tried here: one flag, or a
// progress of 0.4000001 against 0.4, makes them differ. An AirDrop alert would treat the same
// progress step as equal.
TEST(LiveRecordsTest, CompareEveryField) {
    const QDateTime start = QDateTime::fromSecsSinceEpoch(1'700'000'000);
    LiveCallActivity call{QStringLiteral("FaceTime"), QStringLiteral("FaceTime"), start, false, false, false};
    LiveCallActivity muted = call;
    muted.isMicMuted = true;
    // The extra parentheses keep the commas inside the braces from being read as further macro
    // arguments.
    EXPECT_EQ(call, (LiveCallActivity{QStringLiteral("FaceTime"), QStringLiteral("FaceTime"), start, false, false, false}));
    EXPECT_NE(call, muted);
    LiveFlightActivity flight{QStringLiteral("VN 214"), QStringLiteral("SGN"), QStringLiteral("HAN"),
                              QStringLiteral("Gate 12"), QStringLiteral("On Time"), 0.4, QStringLiteral("10:45")};
    LiveFlightActivity later = flight;
    later.progress = 0.4000001;
    EXPECT_NE(flight, later) << "progress compares exactly";
}

}  // namespace
}  // namespace nuvora
