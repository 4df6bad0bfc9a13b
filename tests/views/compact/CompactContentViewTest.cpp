/*
 * Checks the compact strip by putting the fixture's model into a known state, laying the view out
 * without a window and reading back texts, symbols, frames and colours. The static helpers for
 * times and downloads are checked first from plain value tables, with no model at all. Most later
 * tests go through laidOut(), which builds a new view at the fake clock's present time, so state
 * has to be set before it is called. The tests of tapping and ticking use an IslandContainerView
 * instead, because pointer routing and timed repaints belong to the container.
 */
#include <gtest/gtest.h>

#include <limits>

#include "support/IslandViewModelFixture.h"
#include "ui/Layout.h"
#include "views/compact/CompactContentView.h"
#include "views/compact/IdleIslandContent.h"
#include "window/IslandContainerView.h"
#include "views/common/WaveformView.h"

namespace nuvora::testing {
namespace {

using A = ActiveLiveActivity;
using Look = CompactContentView::DownloadLook;

// The view is handed clock.now() when it is built, so view() makes a new one per call. One kept
// across an advance() would go on holding the earlier time.
struct CompactContentViewTest : IslandViewModelFixture, ::testing::Test {
    ui::LayoutResult laidOut(IslandStyle style = IslandStyle::island, double width = 320) {
        return ui::layout(view(style).body(), QSizeF(width, 34));
    }
    CompactContentView view(IslandStyle style = IslandStyle::island) { return {*vm, style, clock.now()}; }
    QDateTime ago(qint64 seconds) const { return clock.now().addSecs(-seconds); }
    // Assigns a whole new LiveCallActivity, so the memo and mute flags of an earlier call do not
    // leak into the next one.
    void startCall(QDateTime start, bool memo = false, bool muted = false) {
        LiveCallActivity call;
        call.callerName = QStringLiteral("Anna");
        call.appName = QStringLiteral("Phone");
        call.startDate = start;
        call.isVoiceMemo = memo;
        call.isMicMuted = muted;
        vm->activeCall = call;
    }
};

TEST(CompactTimesTest, ElapsedAndItsTwoFormats) {
    // A fixed UTC instant keeps the table free of the machine's time zone and of daylight saving
    // shifts.
    const QDateTime tick(QDate(2026, 3, 2), QTime(10, 0), Qt::UTC);
    struct Case {
        // Milliseconds taken off the tick to get the start, so -5'000 puts the start five seconds
        // ahead of it. The expected 65:09 comes from 3909 = 65 * 60 + 9.
        qint64 msAgo;
        long long whole;
        const char* call;
        const char* recording;
    } cases[] = {
        {0, 0, "00:00", "0:00"},
        {9'000, 9, "00:09", "0:09"},
        {9'999, 9, "00:09", "0:09"},  // cut, not rounded
        {723'000, 723, "12:03", "12:03"},
        {3'909'000, 3909, "65:09", "65:09"},  // never wrapped into hours
        {-5'000, 0, "00:00", "0:00"},         // a start in the future
    };
    for (const auto& c : cases) {
        const long long whole = CompactContentView::elapsedSeconds(tick.addMSecs(-c.msAgo), tick);
        EXPECT_EQ(whole, c.whole) << c.msAgo;
        EXPECT_EQ(CompactContentView::callTime(whole), QLatin1String(c.call));
        EXPECT_EQ(CompactContentView::recordingTime(whole), QLatin1String(c.recording));
    }
    // A default QDateTime is invalid. It has to count as zero seconds, which the recording row
    // relies on when no start date is known.
    EXPECT_EQ(CompactContentView::elapsedSeconds(QDateTime(), tick), 0) << "no start date";
}

// Text and arc follow different rules. The text is the rounded percentage, so 0.125 gives 13% and
// 0.995 already reads 100% without the completed flag, while 0.994 stays at 99%. The arc keeps the
// exact progress but is held at 0.06 or more, so 0.004 still draws a visible piece. The row with
// all three flags set shows that cancelled wins over completed and paused, and the next one that
// completed wins over paused.
TEST(CompactTimesTest, DownloadStates) {
    const auto red = systemColor(SystemColor::red), green = systemColor(SystemColor::green),
               orange = systemColor(SystemColor::orange), cyan = systemColor(SystemColor::cyan);
    auto dl = [](double progress, bool cancelled = false, bool completed = false, bool paused = false) {
        LiveDownloadActivity d;
        d.fileName = QStringLiteral("a.zip");
        d.progress = progress;
        d.isCancelled = cancelled;
        d.isCompleted = completed;
        d.isPaused = paused;
        return std::optional<LiveDownloadActivity>(d);
    };
    // NaN fails ordinary comparisons, so a clamp can let it through. The row expects it to be
    // drawn exactly like zero progress.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        // An empty optional is a valid input and gives a half-filled ring with 50%, not an empty
        // look.
        std::optional<LiveDownloadActivity> download;
        Look look;
    } cases[] = {
        {std::nullopt, {cyan, "50%", "arrow.down", 0.5}},
        {dl(0.004), {cyan, "0%", "arrow.down", 0.06}},
        {dl(0.125), {cyan, "13%", "arrow.down", 0.125}},
        {dl(0.994), {cyan, "99%", "arrow.down", 0.994}},
        {dl(0.995), {cyan, "100%", "arrow.down", 0.995}},
        {dl(1.0), {cyan, "100%", "arrow.down", 1.0}},
        {dl(nan), {cyan, "0%", "arrow.down", 0.06}},
        {dl(0.3, true, true, true), {red, "Cancelled", "xmark", 0.3}},
        {dl(1.0, false, true, true), {green, "Done", "checkmark", 1.0}},
        {dl(0, false, false, true), {orange, "Paused", "pause.fill", 0.06}},
    };
    for (const auto& c : cases) {
        const Look look = CompactContentView::downloadLook(c.download);
        EXPECT_EQ(look.tint, c.look.tint) << c.look.text.toStdString();
        EXPECT_EQ(look.text, c.look.text);
        EXPECT_EQ(look.symbol, c.look.symbol);
        EXPECT_DOUBLE_EQ(look.arc, c.look.arc) << c.look.text.toStdString();
    }
}

TEST_F(CompactContentViewTest, EachActivityDrawsItsItemsAtTheStripEnds) {
    struct Case {
        // Kept as a function because the rows share one model: the state may only be set once the
        // loop has cleared what the row before left behind.
        std::function<void()> start;
        // Compared as a whole list, so a surplus text or a changed order fails as well as a
        // missing one.
        QStringList texts;
        const char* symbol;
    } cases[] = {
        {[&] { runTimer(); }, {"05:00"}, "timer"},
        {[&] { timer.startStopwatch(); }, {"00:00"}, "stopwatch"},
        {[&] { startCall(ago(3909)); }, {"65:09"}, "phone.fill"},
        {[&] {
             privacy.isScreenRecording = true;
             privacy.screenRecordingStartDate = ago(9);
         },
         {"0:09"}, nullptr},
        {[&] {
             LiveDownloadActivity d;
             d.progress = 0.125;
             download.activeDownload = d;
         },
         {"13%"}, "arrow.down"},
        {[&] {
             LiveSportsActivity game;
             game.homeTeam = QStringLiteral("ARS");
             game.awayTeam = QStringLiteral("CHE");
             // Only the home score is set. The expected "3 - 0" therefore also covers the away
             // score's default.
             game.homeScore = 3;
             vm->activeSports = game;
         },
         {"ARS", "3 - 0"}, nullptr},
        {[&] {
             LiveFlightActivity flight;
             flight.flightCode = QStringLiteral("QH 101");
             vm->activeFlight = flight;
         },
         {"QH 101"}, "airplane"},
    };
    for (auto& c : cases) {
        // Each row starts from nothing live.
        timer.stop();
        // The model outlives the row, and the strip shows one activity. Anything left live here
        // could take the place of the one being tested, so a new row that starts another activity
        // needs its reset added to this block.
        vm->activeCall = std::nullopt;
        privacy.isScreenRecording = false;
        privacy.screenRecordingStartDate = std::nullopt;
        download.activeDownload = std::nullopt;
        vm->activeSports = std::nullopt;
        vm->activeFlight = std::nullopt;
        c.start();
        const auto layout = laidOut();
        EXPECT_EQ(layout.texts(), c.texts) << c.texts.join(u',').toStdString();
        if (c.symbol) {
            EXPECT_NE(layout.findSymbol(QLatin1String(c.symbol)), nullptr) << c.symbol;
        }
        const auto* left = layout.findId(QStringLiteral("compact-leading"));
        const auto* right = layout.findId(QStringLiteral("compact-trailing"));
        // Stops the test before the frames are read through a null pointer, as would happen if the
        // strip had fallen back to its idle content.
        ASSERT_TRUE(left && right);
        EXPECT_DOUBLE_EQ(left->frame.left(), 0) << "flush left";
        EXPECT_DOUBLE_EQ(right->frame.right(), 320) << "flush right";
    }
}

// In notch style the rows fit the hardware width less 16 with a floor of 120: 200 gives 184, while
// 120 and 90 would give 104 and 74 and are both held at 120. Island style keeps its gap of 14 even
// with a notch width of 200 set.
TEST_F(CompactContentViewTest, CentreGapByStyleAndNotch) {
    runTimer();
    struct Case {
        IslandStyle style;
        double notch, gap;
    } cases[] = {
        {IslandStyle::notch, 200, 184},
        {IslandStyle::notch, 120, 120},
        {IslandStyle::notch, 90, 120},
        {IslandStyle::island, 200, 14},
    };
    for (const auto& c : cases) {
        vm->hardwareNotchWidth = c.notch;
        EXPECT_DOUBLE_EQ(view(c.style).centerGap(), c.gap);
        // Squeezed to its least width the strip keeps the gap between its items.
        const QSizeF least = ui::sizeThatFits(view(c.style).body(), ui::ProposedSize{0.0, 34.0});
        // Laid out at exactly the least width found by proposing zero, there is no slack left
        // between the two ends. The distance measured below is then the enforced minimum, not
        // spare room.
        const auto layout = ui::layout(view(c.style).body(), QSizeF(least.width(), 34));
        const double gap =
            layout.findId(QStringLiteral("compact-trailing"))->frame.left() - layout.findId(QStringLiteral("compact-leading"))->frame.right();
        EXPECT_DOUBLE_EQ(gap, c.gap);
    }
}

// A voice memo and an ordinary call share LiveCallActivity. The memo flag alone swaps the green
// phone for a red waveform and turns the time red too.
TEST_F(CompactContentViewTest, CallTintAndLevelBars) {
    startCall(ago(5), true);
    auto layout = laidOut();
    const auto red = systemColor(SystemColor::red);
    ASSERT_NE(layout.findSymbol(QStringLiteral("waveform")), nullptr);
    EXPECT_EQ(layout.findSymbol(QStringLiteral("waveform"))->color, red);
    EXPECT_EQ(layout.findText(QStringLiteral("00:05"))->color, red);
    startCall(clock.now().addSecs(30));
    layout = laidOut();
    EXPECT_EQ(layout.texts(), QStringList{"00:00"}) << "a start in the future";
    EXPECT_EQ(layout.findSymbol(QStringLiteral("phone.fill"))->color, systemColor(SystemColor::green));
    // Points into the current layout, so it must not be used after layout is assigned again.
    const auto* font = &layout.findText(QStringLiteral("00:00"))->font;
    EXPECT_EQ(*font, (FontSpec{12, FontWeight::semibold, FontDesign::rounded, true}));
}

TEST_F(CompactContentViewTest, LevelBarsByVariantAndPlayingFlag) {
    struct Case {
        std::function<void()> start;
        std::size_t bars;
        double maxHeight;
        bool playing;
    } cases[] = {
        {[&] { playMusic(); }, 6, 14, true},
        {[&] {
             playMusic();
             // The track is copied out, changed and assigned back as a whole, which leaves
             // everything but the playing flag as playMusic() set it.
             MediaTrack t = media.track.get();
             t.isPlaying = false;
             media.track = t;
         },
         6, 14, false},
        {[&] { startCall(ago(5)); }, 5, 12, true},
        {[&] { startCall(ago(5), false, true); }, 5, 12, false},  // a muted microphone stills the bars
    };
    for (auto& c : cases) {
        // Only the call is cleared. The paused track from the second row is still set when the
        // call rows run, so their five bars also show that a call takes the strip from it.
        vm->activeCall = std::nullopt;
        c.start();
        const auto layout = laidOut();
        const auto* row = layout.findId(QStringLiteral("level-bars"));
        ASSERT_NE(row, nullptr);
        // The row keeps its full height when the bars are still: 14 for music and 12 for a call,
        // playing or not. Pausing therefore does not shift the layout.
        EXPECT_DOUBLE_EQ(row->frame.height(), c.maxHeight);
        const auto bars = row->findAll([](const ui::LaidOutNode& n) { return n.kind == ui::NodeKind::shape; });
        ASSERT_EQ(bars.size(), c.bars);
        EXPECT_DOUBLE_EQ(bars[0]->frame.width(), WaveformView::kBarWidth);
        // Still means that all bars stand at the paused height. For a playing row it is enough
        // that one bar differs, since single bars may pass through that height.
        bool allPaused = true;
        for (const auto* bar : bars) allPaused = allPaused && bar->frame.height() == WaveformView::kPausedBarHeight;
        EXPECT_EQ(allPaused, !c.playing);
    }
}

TEST_F(CompactContentViewTest, RecordingWithoutStartDateShowsZero) {
    privacy.isScreenRecording = true;
    privacy.screenRecordingStartDate = std::nullopt;
    const auto layout = laidOut();
    EXPECT_EQ(layout.texts(), QStringList{"0:00"});
    // The recording time has its own fixed red, not the system red used for a voice memo, so the
    // two are compared with different values.
    EXPECT_EQ(layout.findText(QStringLiteral("0:00"))->color, Color::rgb(1.0, 0.23, 0.19));
    EXPECT_NE(layout.findId(QStringLiteral("record-mark")), nullptr);
}

TEST_F(CompactContentViewTest, TimerRingFollowsProgress) {
    runTimer();
    advance(75);
    const auto layout = laidOut();
    const auto* arc = layout.findId(QStringLiteral("arc"));
    ASSERT_NE(arc, nullptr);
    ASSERT_NE(arc->shape(), nullptr);
    // Compared with the timer itself, not a literal, so the ring and the model cannot drift apart.
    // The check below that progress is above zero keeps this from passing with both at nothing.
    EXPECT_DOUBLE_EQ(arc->shape()->trimTo(), timer.progress());
    EXPECT_GT(timer.progress(), 0);
    EXPECT_DOUBLE_EQ(arc->shape()->rotationDegrees(), -90) << "starts at the top";
    EXPECT_EQ(layout.findText(timer.formattedRemaining())->color, systemColor(SystemColor::orange));
}

TEST_F(CompactContentViewTest, PausedTrackDimsAndShrinksTheArtwork) {
    playMusic();
    for (bool playing : {true, false}) {
        MediaTrack t = media.track.get();
        t.isPlaying = playing;
        media.track = t;
        const auto layout = laidOut();
        const auto* art = layout.findAction(CompactContentView::kArtworkAction);
        ASSERT_NE(art, nullptr);
        // The frame stays at 22 by 22 in both states. The shrinking to 0.86 is done by the
        // transform, drawing about 18.9 points across without moving the neighbouring items.
        EXPECT_EQ(art->frame.size(), QSizeF(22, 22));
        EXPECT_DOUBLE_EQ(art->opacity, playing ? 1.0 : 0.72);
        EXPECT_DOUBLE_EQ(art->transform.m11(), playing ? 1.0 : 0.86);
        EXPECT_NE(layout.findSymbol(QStringLiteral("music.note")), nullptr) << "no artwork: the placeholder";
    }
    EXPECT_EQ(CompactContentView::artworkHelp(media.track.get()), QStringLiteral("Open Spotify"));
}

TEST_F(CompactContentViewTest, TappingTheArtworkGivesFeedbackInsteadOfTheIslandTap) {
    playMusic();
    // Brings the presentation into line with the track that has just started. The three seconds
    // below then let the island come to rest, so that the frame read is the one the pointer will
    // meet.
    vm->reconcileBaselineState();
    IslandContainerView container(*vm, spectrum, update, scheduler, clock);
    advance(3);
    const auto layout = container.layout();
    const auto* art = layout.findAction(CompactContentView::kArtworkAction);
    ASSERT_NE(art, nullptr);
    const int before = hapticCount();
    // Press and release at the same point make a tap. The artwork's action must consume it and
    // give exactly one haptic, leaving the presentation compact.
    container.pointerPressed(art->frame.center());
    container.pointerReleased(art->frame.center());
    EXPECT_EQ(hapticCount(), before + 1);
    EXPECT_TRUE(presentation().isCompact()) << "the island itself did not take the tap";
}

TEST_F(CompactContentViewTest, OtherActivitiesAndNoneShowTheIdleContent) {
    // With nothing live the strip must match the idle view laid out on its own at the same size.
    // The missing leading item and the present lens show which branch was taken.
    const auto idle = ui::layout(IdleIslandContent{*vm, IslandStyle::island}.body(), QSizeF(320, 34));
    const auto layout = laidOut();
    EXPECT_EQ(layout.findId(QStringLiteral("compact-leading")), nullptr);
    EXPECT_NE(layout.findId(QStringLiteral("lens")), nullptr);
    EXPECT_EQ(layout.texts(), idle.texts());
}

TEST_F(CompactContentViewTest, RunningTimesTickEverySecondOnlyWhileCompact) {
    IslandContainerView container(*vm, spectrum, update, scheduler, clock);
    int repaints = 0;
    Connection counter = container.needsDisplay.connect([&] { ++repaints; });
    advance(3);
    // Taken after the container has settled and before the call begins, this is the count of
    // scheduled tasks that the test must return to at the end.
    const std::size_t atRest = scheduler.pendingCount();
    startCall(ago(0));
    vm->reconcileBaselineState();
    advance(3);
    ASSERT_TRUE(presentation().isCompact());
    EXPECT_TRUE(CompactContentView::needsSecondTicks(*vm));
    const auto ticking = container.layout();
    EXPECT_NE(ticking.findText(QStringLiteral("00:03")), nullptr);
    vm->activeCall = std::nullopt;
    vm->reconcileBaselineState();
    // Lets the repaints caused by the end of the call run out before counting starts. In the five
    // seconds after that, a surviving one-second tick would show up both as repaints and as a
    // pending task.
    advance(3);
    EXPECT_FALSE(CompactContentView::needsSecondTicks(*vm));
    const int before = repaints;
    advance(5);
    EXPECT_EQ(repaints, before);
    EXPECT_EQ(scheduler.pendingCount(), atRest) << "the ticks stopped with the call";
}

}  // namespace
}  // namespace nuvora::testing
