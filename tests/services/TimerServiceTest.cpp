/*
 * Runs the timer service on hand-driven schedulers, so hours of ticking take no real time and each
 * step is exact. The first tests cover the service's own countdown and stopwatch, which tick every
 * half second on the main scheduler. The later ones cover mirroring a clock application: a poll on
 * a second scheduler starts a walk over a fake accessibility tree, the executor runs it, and the
 * reading comes back through the main scheduler. Two readings in a row decide the mirror: falling
 * means countdown, rising means stopwatch. A timer started by the user takes precedence over a
 * mirror.
 */
#include <gtest/gtest.h>

#include <limits>

#include "services/TimerService.h"
#include "support/FakeAccessibilityTree.h"
#include "support/FakeRunningApps.h"
#include "support/FakeSoundPlayer.h"
#include "support/ManualClock.h"
#include "support/ManualScheduler.h"
#include "support/SteppableExecutor.h"

namespace nuvora::testing {
namespace {

// Declaration order matters: both schedulers are built on the clock, the executor on the main
// scheduler, and the timer, last, on nearly all of them. Its callback also writes to notices, so
// that vector has to exist first and be destroyed later.
struct TimerServiceTest : ::testing::Test {
    ManualClock clock;
    ManualScheduler scheduler{clock};
    FakeSoundPlayer sounds;
    struct Notice {
        HUDAlert alert;
        double duration;
    };
    std::vector<Notice> notices;
    // The clock application's poll on a scheduler of its own, so the tick
    // tests see only the ticks.
    ManualScheduler clockPoll{clock};
    FakeAccessibilityTree tree;
    FakeRunningApps apps;
    SteppableExecutor executor{scheduler};
    TimerService timer{scheduler, sounds, [this](const HUDAlert& a, double d) { notices.push_back({a, d}); },
                       TimerService::ClockAppSources{clockPoll, tree, apps, executor}};
};

// One row of inputs with the text and progress they must give. A countdown row is judged by
// remaining and total, a stopwatch row by elapsed alone.
struct Reading {
    bool stopwatch;
    double total;
    double remaining;
    double elapsed;
    const char* text;
    double progress;
};

TEST_F(TimerServiceTest, FormattedRemainingAndProgress) {
    const double inf = std::numeric_limits<double>::infinity();
    // A countdown rounds up, so 299.5 shows 05:00, while a stopwatch rounds down, so 59.5 shows
    // 00:59. Hours appear once the shown time reaches 3600 seconds. Countdown progress is
    // remaining / total, held between 0 and 1. Stopwatch progress is the share of the current
    // minute: 3725.5 leaves 5.5 after 62 full minutes, giving 5.5 / 60.
    const Reading cases[] = {
        {false, 300, 299.5, 0, "05:00", 299.5 / 300},
        {false, 90.4, 89.9, 0, "01:30", 89.9 / 90.4},
        {false, 3600, 3599.5, 0, "1:00:00", 3599.5 / 3600},
        {false, 3600, 3599, 0, "59:59", 3599.0 / 3600},
        {false, 50000, 45189, 0, "12:33:09", 45189.0 / 50000},
        {false, 10, 0.2, 0, "00:01", 0.02},  // rounds up
        {false, 10, 0, 0, "00:00", 0},
        {false, 10, -0.5, 0, "00:00", 0},  // never below zero
        {false, 10, 20, 0, "00:20", 1},    // never above one
        {false, 0, 5, 0, "00:05", 0},      // no total, no progress
        {false, 10, inf, 0, "00:00", 1},   // guarded before the integer conversion
        {true, 300, 0, 59.5, "00:59", 59.5 / 60},
        {true, 300, 0, 90, "01:30", 0.5},
        {true, 300, 0, 3600, "1:00:00", 0},
        {true, 300, 0, 3725.5, "1:02:05", 5.5 / 60},
    };
    for (const Reading& c : cases) {
        // One idle timer serves all rows, so each row sets all four inputs and nothing carries
        // over from the row before.
        timer.isStopwatch = c.stopwatch;
        timer.totalDuration = c.total;
        timer.remaining = c.remaining;
        timer.elapsed = c.elapsed;
        SCOPED_TRACE(::testing::Message() << c.text << " stopwatch " << c.stopwatch << " remaining " << c.remaining
                                          << " elapsed " << c.elapsed);
        EXPECT_EQ(timer.formattedRemaining(), QString::fromUtf8(c.text));
        EXPECT_DOUBLE_EQ(timer.progress(), c.progress);
    }
}

TEST_F(TimerServiceTest, StartTakesAtLeastOneSecond) {
    // NaN is listed because NaN < 1 is false, so a plain lower-bound check would let it through.
    const double cases[][2] = {{0, 1}, {-5, 1}, {std::numeric_limits<double>::quiet_NaN(), 1}, {1, 1}, {1.5, 1.5}};
    for (const auto& [given, total] : cases) {
        timer.start(given, QStringLiteral("Timer"));
        EXPECT_EQ(timer.totalDuration.get(), total) << given;
        EXPECT_EQ(timer.remaining.get(), total) << given;
    }
}

TEST_F(TimerServiceTest, CountdownTicksHalfSecondsAndStopsAtZero) {
    timer.start(90.4, QStringLiteral("Tea"));
    EXPECT_TRUE(timer.isActive.get());
    EXPECT_FALSE(timer.isStopwatch.get());
    EXPECT_EQ(timer.label.get(), QStringLiteral("Tea"));
    // 90.4 rounds up to 91 seconds, hence 01:31. One tick leaves 89.9, which rounds up to 90.
    EXPECT_EQ(timer.formattedRemaining(), QStringLiteral("01:31"));
    scheduler.advanceSeconds(0.5);
    EXPECT_EQ(timer.formattedRemaining(), QStringLiteral("01:30"));

    // Starting again replaces the running countdown without a stop(). The zero is raised to one
    // second, so exactly two ticks bring it to the end.
    timer.start(0, QStringLiteral("Timer"));
    EXPECT_EQ(timer.formattedRemaining(), QStringLiteral("00:01"));
    scheduler.advanceSeconds(0.5);
    EXPECT_TRUE(timer.isActive.get());
    scheduler.advanceSeconds(0.5);
    EXPECT_FALSE(timer.isActive.get());
    EXPECT_EQ(timer.remaining.get(), 0);
    EXPECT_EQ(timer.label.get(), QStringLiteral("Timer")) << "the label outlives the countdown";
    EXPECT_EQ(timer.totalDuration.get(), 1);
    // The clock poll repeats on its own scheduler, so it does not appear in this count.
    EXPECT_EQ(scheduler.pendingCount(), 0u) << "no tick outlives the countdown";

    // The end chimes once and raises the notice with the label it ran under.
    EXPECT_EQ(sounds.played, QStringList{QStringLiteral("Glass")});
    ASSERT_EQ(notices.size(), 1u);
    const auto* n = notices[0].alert.as<HUDAlert::Notification>();
    // as() gives a null pointer when the alert holds another kind, so this has to be asserted
    // before the fields are read.
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->title, QStringLiteral("Timer Complete"));
    EXPECT_EQ(n->subtitle, QStringLiteral("Time is up"));
    EXPECT_EQ(n->icon, QStringLiteral("timer"));
    EXPECT_EQ(n->color, systemColor(SystemColor::orange));
    EXPECT_EQ(notices[0].duration, 4.0);
}

TEST_F(TimerServiceTest, StoppingOrTheStopwatchNeverChimes) {
    timer.start(2, QStringLiteral("Tea"));
    timer.stop();
    timer.startStopwatch();
    // Ten seconds is well past the two of the stopped countdown, so a tick that survived stop()
    // would have reached zero and chimed.
    scheduler.advanceSeconds(10);
    EXPECT_TRUE(sounds.played.isEmpty());
    EXPECT_TRUE(notices.empty());
}

TEST_F(TimerServiceTest, PausedTicksDoNothing) {
    timer.togglePause();
    EXPECT_FALSE(timer.isPaused.get()) << "an idle timer has nothing to pause";

    timer.start(10, QStringLiteral("Timer"));
    timer.togglePause();
    EXPECT_TRUE(timer.isPaused.get());
    // Thirty paused seconds exceed the ten on the timer, so a pause that let ticks through would
    // have finished it.
    scheduler.advanceSeconds(30);
    EXPECT_EQ(timer.remaining.get(), 10);
    timer.togglePause();
    scheduler.advanceSeconds(1);
    // Resuming continues from 10: two half-second ticks give 9, and the paused time is not
    // charged.
    EXPECT_EQ(timer.remaining.get(), 9);

    // The countdown is still running here and is replaced, with elapsed starting again from zero.
    timer.startStopwatch();
    scheduler.advanceSeconds(2);
    timer.togglePause();
    scheduler.advanceSeconds(60);
    EXPECT_EQ(timer.elapsed.get(), 2.0);
    timer.togglePause();
    scheduler.advanceSeconds(0.5);
    EXPECT_EQ(timer.elapsed.get(), 2.5);
}

TEST_F(TimerServiceTest, StopwatchReplacesCountdownAndStopClearsIt) {
    timer.start(120, QStringLiteral("Tea"));
    scheduler.advanceSeconds(1);
    timer.startStopwatch();
    EXPECT_TRUE(timer.isActive.get());
    EXPECT_TRUE(timer.isStopwatch.get());
    EXPECT_EQ(timer.label.get(), QStringLiteral("Stopwatch"));
    // The stopwatch clears the remaining time but not the total, so the earlier 120 survives as a
    // leftover and says nothing about the stopwatch.
    EXPECT_EQ(timer.remaining.get(), 0);
    EXPECT_EQ(timer.totalDuration.get(), 120) << "the stopwatch keeps the last total";
    scheduler.advanceSeconds(3);
    EXPECT_EQ(timer.elapsed.get(), 3.0);
    EXPECT_EQ(timer.formattedRemaining(), QStringLiteral("00:03"));

    // Set by hand because no mirror runs in this test. Otherwise the flag would be false already
    // and the check after stop() would prove nothing.
    timer.isSyncedFromClockApp = true;
    timer.stop();
    EXPECT_FALSE(timer.isActive.get());
    EXPECT_FALSE(timer.isStopwatch.get());
    EXPECT_FALSE(timer.isPaused.get());
    EXPECT_FALSE(timer.isSyncedFromClockApp.get());
    EXPECT_EQ(timer.elapsed.get(), 0);
    EXPECT_EQ(timer.label.get(), QStringLiteral("Stopwatch"));
    EXPECT_EQ(timer.formattedRemaining(), QStringLiteral("00:00"));
    // With the stopwatch flag cleared, progress follows the countdown rule again: 0 remaining of
    // the kept 120 is 0.
    EXPECT_EQ(timer.progress(), 0);
    EXPECT_EQ(scheduler.pendingCount(), 0u);
}

}  // namespace
}  // namespace nuvora::testing

namespace nuvora::testing {
namespace {

using Element = FakeAccessibilityElement;

std::shared_ptr<Element> element(const QString& role, const QString& value = {}) {
    return std::make_shared<Element>(role, value);
}

TEST(ClockAppParseTest, DurationsButNotTimesOfDay) {
    struct Case {
        const char* text;
        std::optional<double> seconds;
    };
    // The whole text must be a duration: one or two digits, a colon and two digits for the
    // seconds, with an optional hours part in front and one or two decimals after a comma or a
    // point. "12:34,5" gives 12 * 60 + 34 + 0.5 = 754.5. A zero duration counts as no reading, and
    // any extra word, such as AM or Alarm, rejects the text.
    const Case cases[] = {
        {"4:59", 299},          {"00:05,23", 5.23},     {"1:02:03", 3723},     {"12:34,5", 754.5},
        {"59:59.99", 3599.99},  {"0:01", 1},            {"10:30 AM", {}},      {"7:05 pm", {}},
        {"123:45", {}},         {"1:2", {}},            {"0:00", {}},          {"00:00,0", {}},
        {"1:02:03:04", {}},     {"4:59,123", {}},       {"Alarm 7:00", {}},    {"", {}},
        {"\xd9\xa1:\xd9\xa2\xd9\xa3", {}},  // digits of another script
    };
    for (const Case& c : cases) {
        const std::optional<double> got = TimerService::parseClockDuration(QString::fromUtf8(c.text));
        EXPECT_EQ(got.has_value(), c.seconds.has_value()) << c.text;
        // The check above does not end the test on a mismatch, so both sides are tested before
        // they are dereferenced.
        if (got && c.seconds) {
            EXPECT_NEAR(*got, *c.seconds, 1e-9) << c.text;
        }
    }
}

TEST(ClockAppWalkTest, ReadsTextRolesInOrderAndStopsWhereTheLimitsSay) {
    // Value before title before description; other roles are not read but
    // their children are; below an element that gave a reading nothing is read.
    auto window = element(QStringLiteral("AXWindow"), QStringLiteral("9:99"));
    // The button's own 1:00 is passed over because of its role, yet the walk goes on into its
    // child, which gives 120.
    auto button = window->add(element(QStringLiteral("AXButton"), QStringLiteral("1:00")));
    button->add(element(QStringLiteral("AXStaticText"), QStringLiteral("2:00")));
    auto group = window->add(element(QStringLiteral("AXGroup")));
    // The title is trimmed before parsing and gives 180. It comes before the description, so 4:00
    // is unused, and the 5:00 below is skipped because this group already gave a reading.
    group->attributes[QStringLiteral("AXTitle")] = QStringLiteral(" 3:00\n");
    group->attributes[QStringLiteral("AXDescription")] = QStringLiteral("4:00");
    group->add(element(QStringLiteral("AXStaticText"), QStringLiteral("5:00")));
    // The value "Timer" is no duration, so the description is tried next and gives 360.
    auto field = window->add(element(QStringLiteral("AXTextField"), QStringLiteral("Timer")));
    field->attributes[QStringLiteral("AXDescription")] = QStringLiteral("6:00");
    window->add(element(QStringLiteral("AXStaticText"), QStringLiteral("7:00")));
    // 7:00 was the fourth reading, so the walk ends before this one.
    window->add(element(QStringLiteral("AXStaticText"), QStringLiteral("8:00")));
    std::vector<double> out;
    // The caller owns the visit counter and the result list, and the walk adds to both. They are
    // reset before each later walk, or the limits would count what earlier walks had done.
    int visited = 0;
    TimerService::scanClockTimes(*window, 0, visited, out);
    EXPECT_EQ(out, (std::vector<double>{120, 180, 360, 420})) << "four readings at most";

    // 19 levels below the window is as deep as the walk reads.
    for (const int levels : {18, 19}) {
        auto root = element(QStringLiteral("AXWindow"));
        auto at = root;
        // add() returns the new child, so each pass goes one level deeper. With the window at
        // depth 0, the time at depth 18 is still read and the one at depth 19 is not.
        for (int i = 0; i < levels; ++i) at = at->add(element(QStringLiteral("AXGroup")));
        at->attributes[QStringLiteral("AXValue")] = QStringLiteral("1:00");
        out.clear();
        visited = 0;
        TimerService::scanClockTimes(*root, 0, visited, out);
        EXPECT_EQ(out.size(), levels == 18 ? 1u : 0u) << levels;
    }

    // At most 420 elements of one window are examined.
    for (const int before : {418, 419}) {
        // The window itself counts as an element. With 418 images the text is number 420 and is
        // read, while with 419 it is number 421 and is missed.
        auto root = element(QStringLiteral("AXWindow"));
        for (int i = 0; i < before; ++i) root->add(element(QStringLiteral("AXImage")));
        root->add(element(QStringLiteral("AXStaticText"), QStringLiteral("1:00")));
        out.clear();
        visited = 0;
        TimerService::scanClockTimes(*root, 0, visited, out);
        EXPECT_EQ(out.size(), before == 418 ? 1u : 0u) << before;
    }
}

// Adds a running clock application to the timer fixture. Its process id links the entry in the
// list of running applications to its windows in the tree, so both must use the same value.
struct ClockMirrorTest : TimerServiceTest {
    static constexpr qint64 pid = 4242;
    // The one element whose text the tests change. It hangs in the tree by shared pointer, so a
    // new value is visible to the next walk without rebuilding the windows.
    std::shared_ptr<Element> shown = element(QStringLiteral("AXStaticText"));

    // The timer already exists when this runs, so the application appears to it as launched later.
    void SetUp() override {
        apps.launch(QStringLiteral("com.apple.clock"), QStringLiteral("Clocks"), pid);
        // The first window shows no time; the walk goes on to the next one.
        auto empty = element(QStringLiteral("AXWindow"));
        empty->add(element(QStringLiteral("AXStaticText"), QStringLiteral("World")));
        auto window = element(QStringLiteral("AXWindow"));
        window->add(element(QStringLiteral("AXGroup")))->add(shown);
        tree.others[pid] = {empty, window};
    }
    // One poll with the clock application showing text, its walk done.
    void poll(const QString& text) {
        // The order matters: the text must be in place before the walk reads it, the poll must be
        // due before the executor has a walk to run, and the main scheduler must run last so that
        // the reading reaches the timer.
        shown->attributes[QStringLiteral("AXValue")] = text;
        clockPoll.advanceSeconds(1);
        executor.runAll();
        scheduler.runUntilIdle();
    }
};

TEST_F(ClockMirrorTest, AFallingReadingMirrorsACountdown) {
    poll(QStringLiteral("4:59"));
    EXPECT_FALSE(timer.isActive.get()) << "a first reading only records";
    poll(QStringLiteral("4:58"));
    EXPECT_TRUE(timer.isActive.get());
    EXPECT_TRUE(timer.isSyncedFromClockApp.get());
    EXPECT_FALSE(timer.isStopwatch.get());
    // The total is the reading before the fall, 4:59 or 299 seconds, and the remaining time is the
    // new one, 298. The mirror cannot know a longer original duration.
    EXPECT_EQ(timer.totalDuration.get(), 299);
    EXPECT_EQ(timer.remaining.get(), 298);
    EXPECT_EQ(timer.label.get(), QStringLiteral("Timer"));
    EXPECT_EQ(scheduler.pendingCount(), 0u) << "a mirror has no ticks of its own";

    // Paused in the clock application: the same reading keeps the values.
    poll(QStringLiteral("4:58"));
    EXPECT_EQ(timer.remaining.get(), 298);
    EXPECT_TRUE(timer.isActive.get());

    // Restarted with a longer time: a rising reading turns it into a stopwatch.
    poll(QStringLiteral("9:00"));
    EXPECT_TRUE(timer.isStopwatch.get());
    EXPECT_EQ(timer.label.get(), QStringLiteral("Stopwatch"));
    EXPECT_EQ(timer.elapsed.get(), 540);
    // Falling again turns the stopwatch back into a countdown. The 540 of the previous reading
    // becomes the total and 8:59 gives 539.
    poll(QStringLiteral("8:59"));
    EXPECT_FALSE(timer.isStopwatch.get());
    EXPECT_EQ(timer.totalDuration.get(), 540);
    EXPECT_EQ(timer.remaining.get(), 539);
    EXPECT_TRUE(sounds.played.isEmpty());
    EXPECT_TRUE(notices.empty());
}

TEST_F(ClockMirrorTest, ARisingReadingMirrorsAStopwatchAndASteadyOneStartsNothing) {
    poll(QStringLiteral("00:05,23"));
    // An equal reading has no direction, so there is nothing to tell a countdown from a stopwatch.
    poll(QStringLiteral("00:05,23"));
    EXPECT_FALSE(timer.isActive.get()) << "a steady reading without a mirror";
    poll(QStringLiteral("00:06,24"));
    EXPECT_TRUE(timer.isActive.get());
    EXPECT_TRUE(timer.isStopwatch.get());
    EXPECT_DOUBLE_EQ(timer.elapsed.get(), 6.24);
    EXPECT_EQ(timer.label.get(), QStringLiteral("Stopwatch"));

    // Paused from the island: the polls keep updating the values.
    timer.togglePause();
    poll(QStringLiteral("00:07,25"));
    EXPECT_TRUE(timer.isPaused.get());
    EXPECT_DOUBLE_EQ(timer.elapsed.get(), 7.25);
}

TEST_F(ClockMirrorTest, AMirrorEndsSilentlyWhenTheTimeIsGone) {
    // One way to lose the time. The action receives the fixture, since the table's lambdas capture
    // nothing.
    struct Gone {
        const char* why;
        std::function<void(ClockMirrorTest&)> make;
    };
    const Gone ways[] = {
        {"the application quit", [](ClockMirrorTest& t) { t.apps.vanish(QStringLiteral("com.apple.clock")); }},
        {"no trust", [](ClockMirrorTest& t) { t.tree.trusted = false; }},
        {"no time shown", [](ClockMirrorTest& t) { t.shown->attributes[QStringLiteral("AXValue")] = QStringLiteral("Timers"); }},
    };
    for (const Gone& way : ways) {
        SCOPED_TRACE(way.why);
        // Earlier rounds leave the application gone, trust withdrawn or the text changed.
        // Quitting, launching and trusting again gives each round the same start, and poll()
        // restores the text.
        apps.vanish(QStringLiteral("com.apple.clock"));
        apps.launch(QStringLiteral("com.apple.clock"), QStringLiteral("Clocks"), pid);
        tree.trusted = true;
        poll(QStringLiteral("2:00"));
        poll(QStringLiteral("1:59"));
        // Without a mirror in place the checks below would pass for nothing, so the round stops
        // here if none was made.
        ASSERT_TRUE(timer.isSyncedFromClockApp.get());
        way.make(*this);
        // These are the steps of poll() without its text, which would overwrite the "Timers" that
        // the last case has just set.
        clockPoll.advanceSeconds(1);
        executor.runAll();
        scheduler.runUntilIdle();
        EXPECT_FALSE(timer.isActive.get());
        EXPECT_FALSE(timer.isSyncedFromClockApp.get());
        EXPECT_TRUE(sounds.played.isEmpty());
        EXPECT_TRUE(notices.empty());
    }
    // The last reading went with it: coming back starts from a first reading.
    apps.launch(QStringLiteral("com.apple.clock"), QStringLiteral("Clocks"), pid);
    tree.trusted = true;
    // Had 1:59 been remembered, 1:58 would be a fall and would start a countdown at once.
    poll(QStringLiteral("1:58"));
    EXPECT_FALSE(timer.isActive.get());
}

TEST_F(ClockMirrorTest, StoppedFromTheIslandItComesBackWhileTheClockRuns) {
    poll(QStringLiteral("2:00"));
    poll(QStringLiteral("1:59"));
    timer.stop();
    EXPECT_FALSE(timer.isActive.get());
    // stop() drops the mirror but keeps the last reading, so 1:58 compares with 1:59 and a single
    // poll brings the countdown back at 118.
    poll(QStringLiteral("1:58"));
    EXPECT_TRUE(timer.isSyncedFromClockApp.get());
    EXPECT_EQ(timer.remaining.get(), 118);
}

TEST_F(ClockMirrorTest, AnOwnTimerIsNeverReplacedAndKeepsTheLastReading) {
    poll(QStringLiteral("5:00"));
    timer.start(60, QStringLiteral("Tea"));
    poll(QStringLiteral("4:50"));
    poll(QStringLiteral("4:40"));
    EXPECT_EQ(executor.pendingCount(), 0u) << "no walk while our own timer runs";
    EXPECT_FALSE(timer.isSyncedFromClockApp.get());
    EXPECT_EQ(timer.label.get(), QStringLiteral("Tea"));
    timer.stop();
    // The first poll after it compares with the reading from before it.
    poll(QStringLiteral("4:30"));
    EXPECT_TRUE(timer.isSyncedFromClockApp.get());
    // 300 is the 5:00 from before the own timer. Had the polls during it been recorded, the total
    // would be 4:40, or 280.
    EXPECT_EQ(timer.totalDuration.get(), 300);
    EXPECT_EQ(timer.remaining.get(), 270);
}

TEST_F(ClockMirrorTest, OneWalkAtATimeAndAWalkNeverReplacesATimerStartedMeanwhile) {
    poll(QStringLiteral("3:00"));
    // A slow walk: the polls meanwhile start no second one.
    shown->attributes[QStringLiteral("AXValue")] = QStringLiteral("2:59");
    // Three polls fall due while the first walk is still waiting in the executor, and that leaves
    // one walk queued.
    clockPoll.advanceSeconds(3);
    EXPECT_EQ(executor.pendingCount(), 1u);
    executor.runAll();
    scheduler.runUntilIdle();
    EXPECT_TRUE(timer.isSyncedFromClockApp.get());
    EXPECT_EQ(timer.remaining.get(), 179);

    // The stopwatch started while a walk was out: its reading is dropped.
    shown->attributes[QStringLiteral("AXValue")] = QStringLiteral("2:58");
    clockPoll.advanceSeconds(1);
    // A walk has to be out at this point, or the stopwatch below would have nothing to compete
    // with.
    ASSERT_EQ(executor.pendingCount(), 1u);
    // Ownership is decided when the reading arrives and not when the walk was queued. Applying the
    // late 2:58 would have turned the user's stopwatch into a countdown.
    timer.startStopwatch();
    executor.runAll();
    scheduler.runUntilIdle();
    EXPECT_FALSE(timer.isSyncedFromClockApp.get());
    EXPECT_TRUE(timer.isStopwatch.get());
    EXPECT_EQ(timer.label.get(), QStringLiteral("Stopwatch"));
    EXPECT_EQ(timer.elapsed.get(), 0);
}

}  // namespace
}  // namespace nuvora::testing
