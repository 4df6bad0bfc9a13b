/*
 * Drives the expanded media panel without a window and checks its laid-out nodes, its animation
 * values and the effects of its buttons. A test puts a track into the fake media model with
 * play(), lets motion.show() compare it with what was shown before, moves the animation on with
 * motion.step() and then lays the panel out to read the result. Two clocks run side by side:
 * f.advance() fires delayed work such as the bounce's return, while motion.step() moves the
 * animated values, so a test that needs both must drive both. Artworks are found by an id built
 * from title and artist, which is also what decides whether a track counts as new.
 */
#include <gtest/gtest.h>

#include <limits>

#include "support/ExpandedPanelFixture.h"
#include "views/expanded/ZazedOzudiMediaExpandedView.h"

namespace nuvora::testing {
namespace {

using Media = ZazedOzudiMediaExpandedView;
using ui::LaidOutNode;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Puts a track into the model only. The animation learns of it when a test calls motion.show(), so
// a test of a change must call play() first and show() after it.
struct MediaPanelTest : ExpandedPanelFixture {
    void play(const QString& title, const QString& artist, bool playing = true, double duration = 200,
              double position = 20) {
        MediaTrack t = MediaTrack::empty();
        t.title = title;
        t.artist = artist;
        t.sourceApp = QStringLiteral("Spotify");
        t.isPlaying = playing;
        t.duration = duration;
        t.position = position;
        // The track is filled in before it is assigned, so title and artist change together.
        // Assigning them one by one would pass through a mixed key such as "Two|A", which would
        // look like a track of its own.
        f.media.track = t;
    }
    ui::LayoutResult media() { return lay(ActiveLiveActivity::media); }
    // A copy of the artwork's node, so nothing points into a layout gone.
    ui::LaidOutNode artwork() {
        // The layout is a local value and the node found points into it. Returning the pointer
        // instead of a copy would leave the caller with a dangling one. With no artwork a default
        // node comes back, so checks on its scale then read an untransformed node.
        const auto laid = media();
        const ui::LaidOutNode* node = laid.findAction(Media::kArtworkAction);
        return node ? *node : ui::LaidOutNode{};
    }
    // The key is title and artist joined by a bar, so "Song" by "Artist" has the id
    // "artwork-Song|Artist". The pointer returned lives only as long as the layout passed in,
    // which the caller must keep.
    static const LaidOutNode* artworkOf(const ui::LayoutResult& laid, const QString& key) {
        return laid.findId(QStringLiteral("artwork-") + key);
    }
    double artworkX(const QString& key) {
        const auto laid = media();
        const LaidOutNode* node = artworkOf(laid, key);
        // NaN compares false with everything, so a missing artwork fails both EXPECT_LT and
        // EXPECT_GT instead of passing for a position.
        return node ? node->frame.x() : std::numeric_limits<double>::quiet_NaN();
    }
    // The note of an artwork placeholder as drawn: the scales and opacities of
    // every node on the way to it applied, and its colour.
    struct Drawn {
        bool found = false;
        double scale = 1;
        double opacity = 1;
        double noteRed = -1;
    };
    // Walks the tree depth first and hands the products down by value, so siblings don't affect
    // each other. Once the node with the id is reached, inside stays true for everything below it,
    // and the first music note found there ends the search. A parent at scale 0.9 holding an
    // artwork at 0.8 gives a note at 0.72. Without a match, found stays false, and callers must
    // check it before reading the rest.
    static Drawn drawn(const LaidOutNode& n, const QString& id, bool inside = false, double scale = 1,
                       double opacity = 1) {
        // Only the horizontal scale is read, which is enough as long as the nodes are scaled
        // evenly and not rotated.
        scale *= n.transform.m11();
        opacity *= n.opacity;
        inside = inside || n.id == id;
        if (inside && n.kind == ui::NodeKind::symbol && n.symbol == QLatin1String("music.note"))
            return {true, scale, opacity, n.color.red};
        for (const LaidOutNode& c : n.children)
            if (Drawn d = drawn(c, id, inside, scale, opacity); d.found) return d;
        return {};
    }
};

// Seconds are cut, not rounded, so 59.9 stays at 0:59, and minutes run on past the hour, so 4500 s
// is 75:00. Negative, non-finite and absurdly large values all fall back to 0:00; converting such
// a double to an integer unchecked would be undefined behaviour.
TEST_F(MediaPanelTest, TimesAreWholeMinutesAndSecondsWithoutHours) {
    const struct {
        double seconds;
        const char* text;
    } cases[] = {{0, "0:00"},     {59.9, "0:59"}, {65, "1:05"},   {3600, "60:00"},  {4500, "75:00"},
                 {-3, "0:00"},    {kNaN, "0:00"}, {kInf, "0:00"}, {-kInf, "0:00"},  {1e300, "0:00"}};
    for (const auto& c : cases) EXPECT_EQ(Media::formatTime(c.seconds), QLatin1String(c.text)) << c.seconds;
}

TEST_F(MediaPanelTest, ProgressRowShowsElapsedBarAndTimeLeft) {
    // With 50 s of 200 played, 150 s are left, shown as -2:30, and the bar stands at 0.25. A
    // duration of zero or NaN gives an empty bar and no time left. A position past the end, 130 of
    // 100, still shows 2:10 elapsed while the time left stops at zero and the bar at 1. A NaN
    // position counts as the start.
    const struct {
        double duration, position;
        const char* elapsed;
        const char* remaining;
        double fraction;
    } cases[] = {{200, 50, "0:50", "-2:30", 0.25}, {0, 10, "0:10", "-0:00", 0},   {100, 130, "2:10", "-0:00", 1},
                 {kNaN, 5, "0:05", "-0:00", 0},     {200, kNaN, "0:00", "-3:20", 0}};
    f.vm->expand(ActiveLiveActivity::media);
    for (const auto& c : cases) {
        play(QStringLiteral("Song"), QStringLiteral("Artist"), true, c.duration, c.position);
        f.advance(0.01);
        const auto laid = media();
        EXPECT_EQ(laid.findId(QStringLiteral("elapsed"))->children.at(0).displayText, QLatin1String(c.elapsed));
        EXPECT_EQ(laid.findId(QStringLiteral("remaining"))->children.at(0).displayText, QLatin1String(c.remaining));
        // The fraction is computed from the model's track rather than measured in the layout, so
        // this checks the arithmetic and not the bar's drawn width.
        EXPECT_DOUBLE_EQ(Media::progress(f.media.track.get()), c.fraction);
    }
}

TEST_F(MediaPanelTest, APausedTrackDimsItsArtworkAndOffersPlay) {
    play(QStringLiteral("Song"), QStringLiteral("Artist"), false);
    auto laid = open(ActiveLiveActivity::media);
    const QString key = QStringLiteral("Song|Artist");
    ASSERT_NE(artworkOf(laid, key), nullptr);
    EXPECT_NE(laid.findSymbol(QStringLiteral("play.fill")), nullptr);
    EXPECT_EQ(laid.findSymbol(QStringLiteral("pause.fill")), nullptr);
    // The paused scale is compared exactly, since a panel opened on a paused track starts at its
    // resting value. The later check for 1.0 needs a tolerance because that value is reached by
    // animation.
    EXPECT_EQ(laid.findAction(Media::kArtworkAction)->transform.m11(), 0.82);
    EXPECT_TRUE(laid.texts().contains(QStringLiteral("Song")));
    EXPECT_TRUE(laid.texts().contains(QStringLiteral("Artist")));

    play(QStringLiteral("Song"), QStringLiteral("Artist"), true);
    motion.show(ActiveLiveActivity::media, *f.vm);
    // One short step catches the scale between its ends. Stepping straight to rest would also pass
    // for a jump with no animation.
    motion.step(0.05);
    EXPECT_GT(artwork().transform.m11(), 0.82);  // on its way
    motion.step(2);
    laid = media();
    EXPECT_NE(laid.findSymbol(QStringLiteral("pause.fill")), nullptr);
    EXPECT_NEAR(laid.findAction(Media::kArtworkAction)->transform.m11(), 1.0, 1e-3);
}

TEST_F(MediaPanelTest, ANewTrackSlidesInFromTheSideOfTheLastSkipAndBounces) {
    play(QStringLiteral("One"), QStringLiteral("A"));
    open(ActiveLiveActivity::media);
    // The resting place is measured with the first track settled, and the slides below are judged
    // against it, so the test holds no fixed coordinates.
    const double restX = artworkX(QStringLiteral("One|A"));

    // Previous: the new artwork comes in from the left, the old one leaves right.
    EXPECT_TRUE(actions.perform(Media::kPreviousAction));
    play(QStringLiteral("Two"), QStringLiteral("B"));
    motion.show(ActiveLiveActivity::media, *f.vm);
    motion.step(0.05);
    auto laid = media();
    const LaidOutNode* incoming = artworkOf(laid, QStringLiteral("Two|B"));
    const LaidOutNode* leaving = laid.findId(QStringLiteral("artwork-leaving"));
    ASSERT_TRUE(incoming && leaving);
    EXPECT_LT(incoming->frame.x(), restX);
    EXPECT_GT(leaving->frame.x(), restX);
    EXPECT_LT(motion.mediaValues().bounceScale, 1);

    // The bounce turns back after 0.12 s and the change settles.
    f.advance(2);
    motion.step(2);
    laid = media();
    EXPECT_EQ(laid.findId(QStringLiteral("artwork-leaving")), nullptr);
    EXPECT_NEAR(artworkOf(laid, QStringLiteral("Two|B"))->frame.x(), restX, 1e-3);
    EXPECT_NEAR(motion.mediaValues().bounceScale, 1, 1e-3);

    // Later changes keep the direction until next is pressed.
    play(QStringLiteral("Three"), QStringLiteral("C"));
    motion.show(ActiveLiveActivity::media, *f.vm);
    motion.step(0.05);
    // No skip came before this change, yet it still enters from the left, because the direction of
    // the earlier previous press is kept.
    EXPECT_LT(artworkX(QStringLiteral("Three|C")), restX);
    EXPECT_TRUE(actions.perform(Media::kNextAction));
    play(QStringLiteral("Four"), QStringLiteral("D"));
    motion.show(ActiveLiveActivity::media, *f.vm);
    motion.step(0.05);
    EXPECT_GT(artworkX(QStringLiteral("Four|D")), restX);
}

TEST_F(MediaPanelTest, TheLeavingArtworkTakesTheButtonsDimmingAndBounce) {
    // A playing track gives way to a paused one: both artworks are the one
    // button's, so both dim toward the pause and bounce together.
    play(QStringLiteral("One"), QStringLiteral("A"), true);
    open(ActiveLiveActivity::media);
    play(QStringLiteral("Two"), QStringLiteral("B"), false);
    motion.show(ActiveLiveActivity::media, *f.vm);
    // The step is short enough that slide, dimming and bounce are all still under way. At rest the
    // factors below would be 1 or 0 and a missing one could go unnoticed.
    motion.step(0.08);
    const auto m = motion.mediaValues();
    ASSERT_TRUE(m.outgoingTrack && m.playState);
    // From here to the end of the test this local hides the fixture's play() method, so tracks
    // must be set before it.
    const double play = *m.playState;
    const double t = m.trackChange;
    ASSERT_LT(play, 1);
    ASSERT_LT(m.bounceScale, 1);

    const auto laid = media();
    const Drawn leaving = drawn(laid.root, QStringLiteral("artwork-leaving"));
    const Drawn incoming = drawn(laid.root, QStringLiteral("artwork-Two|B"));
    ASSERT_TRUE(leaving.found && incoming.found);
    // The button's scale runs from 0.82 paused to 1 playing and is multiplied by the bounce. The
    // artworks' own factors come on top: at t = 0.5 the leaving one has 1 - 0.11 = 0.89 and the
    // incoming one 0.78 + 0.11 = 0.89. With play at 0.5 and the bounce at 0.9, the button adds
    // 0.91 * 0.9 = 0.819.
    const double button = m.bounceScale * (0.82 + 0.18 * play);
    EXPECT_NEAR(leaving.scale, (1 - 0.22 * t) * button, 1e-9);
    EXPECT_NEAR(incoming.scale, (0.78 + 0.22 * t) * button, 1e-9);
    EXPECT_NEAR(leaving.opacity, (1 - t) * (0.72 + 0.28 * play), 1e-9);
    // Darkened alike: the placeholders' notes carry the same brightness.
    EXPECT_LT(leaving.noteRed, 1);
    EXPECT_DOUBLE_EQ(leaving.noteRed, incoming.noteRed);
}

TEST_F(MediaPanelTest, TheSameTitleAndArtistAgainNeitherSlidesNorBounces) {
    play(QStringLiteral("One"), QStringLiteral("A"));
    open(ActiveLiveActivity::media);
    // Only duration and position differ, 200 to 300 and 20 to 0, so the key stays "One|A". The
    // checks follow show() with no step between, since a change would have set the outgoing track
    // at that point.
    play(QStringLiteral("One"), QStringLiteral("A"), true, 300, 0);
    motion.show(ActiveLiveActivity::media, *f.vm);
    EXPECT_FALSE(motion.mediaValues().outgoingTrack.has_value());
    EXPECT_EQ(motion.mediaValues().bounceScale, 1);
}

TEST_F(MediaPanelTest, EveryBounceReturnsOnItsOwnDelay) {
    play(QStringLiteral("One"), QStringLiteral("A"));
    open(ActiveLiveActivity::media);
    play(QStringLiteral("Two"), QStringLiteral("B"));
    motion.show(ActiveLiveActivity::media, *f.vm);
    // Counted from the first change, the returns are due at 0.12 s and 0.18 s. The clock goes to
    // 0.06, then 0.13, which fires the first, then 0.19, which fires the second. The second change
    // starts its bounce before the first has returned, so a lost second return could leave the
    // artwork small.
    f.advance(0.06);
    motion.step(0.06);
    play(QStringLiteral("Three"), QStringLiteral("C"));  // within 0.12 s of the first
    motion.show(ActiveLiveActivity::media, *f.vm);
    f.advance(0.07);  // the first change's return
    motion.step(0.07);
    f.advance(0.06);  // the second's
    // Two seconds pass in frames of a sixtieth, so the value settles through many small steps as
    // it would on screen.
    for (int i = 0; i < 120; ++i) motion.step(1.0 / 60);
    EXPECT_NEAR(motion.mediaValues().bounceScale, 1, 1e-3);
}

TEST_F(MediaPanelTest, PlayPauseActsOnlyOnLiveMediaAndAlwaysGivesTheHaptic) {
    // Nothing playing: the placeholder track, and only the haptic.
    auto laid = open(ActiveLiveActivity::media);
    EXPECT_TRUE(laid.texts().contains(QStringLiteral("Not Playing")));
    const int before = f.hapticCount();
    // The press counts as handled although there is no track to toggle, so perform() returns true,
    // the haptic is given once, and neither track nor panel changes.
    EXPECT_TRUE(actions.perform(Media::kPlayPauseAction));
    EXPECT_EQ(f.hapticCount(), before + 1);
    EXPECT_EQ(f.media.track.get().title, QStringLiteral("Not Playing"));
    EXPECT_EQ(f.presentation(), IslandPresentationState::expanded(ActiveLiveActivity::media));
}

TEST_F(MediaPanelTest, PlayPauseGivesWayToTheOtherSymbolByReplacement) {
    play(QStringLiteral("Song"), QStringLiteral("Artist"), true);
    open(ActiveLiveActivity::media);
    EXPECT_TRUE(actions.perform(Media::kPlayPauseAction));  // live media: the track pauses at once
    ASSERT_FALSE(f.media.track.get().isPlaying);
    // The model has already switched. show() is what starts the symbols' replacement, and the
    // times in the table count from here.
    motion.show(ActiveLiveActivity::media, *f.vm);

    // Moments after the press: the pause symbol shrinks and fades as play grows in.
    const struct {
        double at;  // seconds since the press
        double pauseLow, pauseHigh, playLow, playHigh;  // opacities
    } cases[] = {{0.05, 0.8, 0.99, 0, 0}, {0.15, 0.1, 0.4, 0.1, 0.4}, {0.25, 0, 0, 0.8, 0.99}};
    double elapsed = 0;
    for (const auto& c : cases) {
        // step() takes a time span, not a point in time, so the steps are 0.05, 0.10 and 0.10.
        motion.step(c.at - elapsed);
        elapsed = c.at;
        const auto laid = media();
        const LaidOutNode* pause = laid.findSymbol(QStringLiteral("pause.fill"));
        const LaidOutNode* playing = laid.findSymbol(QStringLiteral("play.fill"));
        ASSERT_TRUE(pause && playing) << c.at;
        EXPECT_GE(pause->opacity, c.pauseLow) << c.at;
        EXPECT_LE(pause->opacity, c.pauseHigh) << c.at;
        EXPECT_GE(playing->opacity, c.playLow) << c.at;
        EXPECT_LE(playing->opacity, c.playHigh) << c.at;
        EXPECT_LT(pause->transform.m11(), 1) << c.at;
        EXPECT_LT(playing->transform.m11(), 1) << c.at;
        EXPECT_TRUE(motion.isAnimating()) << c.at;
    }
    motion.step(0.06);
    const auto laid = media();
    EXPECT_EQ(laid.findSymbol(QStringLiteral("pause.fill")), nullptr);
    const LaidOutNode* playing = laid.findSymbol(QStringLiteral("play.fill"));
    ASSERT_NE(playing, nullptr);
    EXPECT_EQ(playing->opacity, 1);
    EXPECT_TRUE(playing->transform.isIdentity());
    // The button keeps its full size once the replacement is over, so the press area does not
    // depend on which symbol it holds.
    EXPECT_EQ(laid.findAction(Media::kPlayPauseAction)->frame.size(), QSizeF(34, 28));
    motion.step(2);  // the dimming settles too
    EXPECT_FALSE(motion.isAnimating());
}

TEST_F(MediaPanelTest, TheOutputButtonCollapsesThenNamesTheOutputATenthOfASecondLater) {
    play(QStringLiteral("Song"), QStringLiteral("Artist"));
    open(ActiveLiveActivity::media);
    EXPECT_TRUE(actions.perform(Media::kOutputAction));
    EXPECT_FALSE(f.presentation().isExpanded());
    f.advance(0.09);
    EXPECT_FALSE(f.presentation().isHud());
    // The name is changed 0.09 s after the press, just before the readout. Had the button taken
    // the name when pressed, the alert would carry the old one.
    f.audio.outputDeviceName = QStringLiteral("USB Headset");  // read when the readout comes
    f.advance(0.02);
    ASSERT_TRUE(f.presentation().isHud());
    EXPECT_EQ(*f.presentation().alert(), HUDAlert::airpods(QStringLiteral("USB Headset"), 100));
    // The readout appeared between 0.09 and 0.11 s. It is still up at 2.11 s and gone at 2.41 s,
    // which bounds its stay to between 2.0 and about 2.3 s.
    f.advance(2.0);
    EXPECT_TRUE(f.presentation().isHud());
    f.advance(0.3);
    EXPECT_FALSE(f.presentation().isHud());
}

TEST_F(MediaPanelTest, TheArtworkOpensThePlayerAndNamesIt) {
    play(QStringLiteral("Song"), QStringLiteral("Artist"));
    open(ActiveLiveActivity::media);
    EXPECT_EQ(Media::artworkHelp(f.media.track.get()), QStringLiteral("Open Spotify"));
    // A track without a source app falls back to Music, so the help text always has a player to
    // name.
    EXPECT_EQ(Media::artworkHelp(MediaTrack::empty()), QStringLiteral("Open Music"));
    EXPECT_TRUE(actions.perform(Media::kArtworkAction));
    EXPECT_FALSE(f.presentation().isExpanded());
}

}  // namespace
}  // namespace nuvora::testing
