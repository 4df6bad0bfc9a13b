/*
 * Runs the brightness monitor over a sysfs reader on a folder of made-up device files, with time,
 * polls and background writes moved by hand. In the shared setup the test plays the desktop by
 * rewriting the level file, advances the scheduler by one poll, then looks at the published level
 * and the list of reports. A level set by the program takes another path: it is published at once
 * and written by a job on the executor, whose completion comes back through the scheduler. The
 * last two tests use a fake device instead, for a missing display and for failed readings.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "platform/linux/SessionBrightness.h"
#include "platform/linux/SysfsBacklight.h"
#include "support/FakeBacklightDevice.h"
#include "support/FakeMediaKeySource.h"
#include "support/ManualScheduler.h"
#include "support/SteppableExecutor.h"
#include "support/SysfsTree.h"
#include "system/BrightnessMonitor.h"

namespace nuvora::testing {
namespace {

// Turns every request down, so a level that reaches the brightness file in these tests was written
// by the device itself and not by the session.
struct RefusingSession final : SessionBrightness {
    int calls = 0;
    bool setBrightness(const QString&, const QString&, std::uint32_t) override {
        ++calls;
        return false;
    }
};

const QString kDevice = QStringLiteral("intel_backlight");

// A laptop panel of 1000 steps (unless told) in a fixture tree, and the
// monitor on it.
struct Panel {
    // The order of these fields matters: the device is built from the tree's root, the scheduler
    // from the clock and the executor from the scheduler.
    SysfsTree tree;
    SysfsBacklight device{std::make_unique<RefusingSession>(), tree.root()};
    ManualClock clock;
    ManualScheduler scheduler{clock};
    SteppableExecutor executor{scheduler};
    FakeMediaKeySource keys;
    std::unique_ptr<BrightnessMonitor> monitor;
    std::vector<float> reports;

    explicit Panel(long long level, long long max = 1000) {
        tree.set(kDevice + QStringLiteral("/type"), QStringLiteral("raw"));
        tree.set(kDevice + QStringLiteral("/max_brightness"), max);
        show(level);
    }
    // No actual_brightness: the level written is the level read back, as the
    // kernel would show it.
    void show(long long level) { tree.set(kDevice + QStringLiteral("/brightness"), level); }
    QString written() const { return tree.text(kDevice + QStringLiteral("/brightness")); }
    BrightnessMonitor& start() {
        // The constructor takes the first reading, before a callback can be attached, so the files
        // must be in place by now and reports holds only what comes later.
        monitor = std::make_unique<BrightnessMonitor>(device, keys, scheduler, executor);
        monitor->onBrightnessChanged = [this](float level) { reports.push_back(level); };
        return *monitor;
    }
    void nextPoll() { scheduler.advanceSeconds(BrightnessMonitor::pollInterval); }
    // Brightness presses come through the monitor's own watch; anything else
    // is handed over directly, as a watch that passed it on would.
    void press(MediaKey key, bool isPress = true) {
        const bool brightness = key == MediaKey::brightnessUp || key == MediaKey::brightnessDown;
        if (brightness && isPress) {
            EXPECT_TRUE(keys.press(key)) << "the monitor does not watch the brightness keys";
        } else {
            monitor->handleKeyEvent(MediaKeyEvent{key, isPress});
        }
        // Drains what the key press left on the scheduler, so that callers can check the reports
        // straight after press().
        scheduler.runUntilIdle();
    }
};

TEST(BrightnessMonitor, FirstReadingPublishesSilently) {
    Panel p(400);
    BrightnessMonitor& m = p.start();
    EXPECT_TRUE(m.hasDisplay());
    EXPECT_FLOAT_EQ(m.brightness.get(), 0.4f);
    p.nextPoll();
    p.nextPoll();
    EXPECT_TRUE(p.reports.empty());
}

TEST(BrightnessMonitor, ReportsPolledChangesAboveOneHundredth) {
    struct Case {
        long long next;
        bool reported;
    };
    // The limit itself is quiet: 510 and 490 lie 0.01 from the published 0.5 and leave it alone,
    // while 511 and 489 lie 0.011 away and are both published and reported.
    for (const Case& c : {Case{510, false}, Case{490, false}, Case{511, true}, Case{489, true}, Case{900, true}}) {
        Panel p(500);
        BrightnessMonitor& m = p.start();
        p.show(c.next);
        p.nextPoll();
        const float expected = c.reported ? float(c.next) / 1000 : 0.5f;
        EXPECT_FLOAT_EQ(m.brightness.get(), expected) << c.next;
        EXPECT_EQ(p.reports, c.reported ? std::vector<float>{expected} : std::vector<float>{}) << c.next;
    }
}

TEST(BrightnessMonitor, SetBrightnessClampsWritesAndStaysQuiet) {
    struct Case {
        float asked;
        float level;
        const char* file;
    };
    // The floor is 0.02, step 20 of 1000, so no request turns the panel fully dark. NaN has its
    // own row because it fails every comparison and can slip through an ordinary min/max clamp.
    for (const Case& c : {Case{0.0f, 0.02f, "20"}, Case{-3.0f, 0.02f, "20"}, Case{NAN, 0.02f, "20"},
                          Case{1.5f, 1.0f, "1000"}, Case{0.37f, 0.37f, "370"}}) {
        Panel p(500);
        BrightnessMonitor& m = p.start();
        m.setBrightness(c.asked);
        EXPECT_FLOAT_EQ(m.brightness.get(), c.level) << c.asked;
        p.executor.runAll();
        p.scheduler.runUntilIdle();
        EXPECT_EQ(p.written(), QString::fromLatin1(c.file)) << c.asked;
        // This poll reads back the level just written, which must not be taken for a change made
        // from outside.
        p.nextPoll();
        EXPECT_TRUE(p.reports.empty()) << c.asked;
    }
}

TEST(BrightnessMonitor, CoarsePanelReadsItsOwnStepBackQuietly) {
    Panel p(5, 15);
    BrightnessMonitor& m = p.start();
    m.setBrightness(0.5f);  // step 8 of 15, 0.533
    p.executor.runAll();
    // The file now reads 8/15 = 0.533, which is 0.033 from the published 0.5 and over the
    // reporting limit. The monitor has to know this step as its own, or each write on a coarse
    // panel would come back as a report.
    p.nextPoll();
    EXPECT_EQ(p.written(), QStringLiteral("8"));
    EXPECT_TRUE(p.reports.empty());
    EXPECT_FLOAT_EQ(m.brightness.get(), 0.5f);
}

TEST(BrightnessMonitor, OnlyTheLastLevelAskedForWaitsBehindAWrite) {
    Panel p(500);
    BrightnessMonitor& m = p.start();
    m.setBrightness(0.3f);
    m.setBrightness(0.6f);
    m.setBrightness(0.9f);
    EXPECT_FLOAT_EQ(m.brightness.get(), 0.9f);
    // Only 0.3 has gone to the executor. 0.6 was waiting behind it and 0.9 took its place, so 600
    // never reaches the file.
    ASSERT_EQ(p.executor.pendingCount(), 1u);

    // The display still shows the old level while the write is on its way.
    p.nextPoll();
    // The panel reads 0.5, which is 0.4 away from the published 0.9, so a poll that ignored the
    // pending write would report it and pull the level back.
    EXPECT_TRUE(p.reports.empty());

    p.executor.runNext();
    // The end of the first write is handled here, and that is what queues the write of 0.9.
    p.scheduler.runUntilIdle();
    EXPECT_EQ(p.written(), QStringLiteral("300"));
    ASSERT_EQ(p.executor.pendingCount(), 1u);
    p.executor.runAll();
    p.scheduler.runUntilIdle();
    EXPECT_EQ(p.written(), QStringLiteral("900"));
    p.nextPoll();
    EXPECT_TRUE(p.reports.empty());
}

TEST(BrightnessMonitor, KeyPressReportsTheLevelReadBack) {
    Panel p(500);
    BrightnessMonitor& m = p.start();
    // The desktop moved the panel for this key: that level is reported, not
    // a further step.
    p.show(562);
    // A key step is 0.0625, so stepping from 0.5 would give 0.5625. Getting 0.562 shows that the
    // level came from the file.
    p.press(MediaKey::brightnessUp);
    EXPECT_FLOAT_EQ(m.brightness.get(), 0.562f);
    // Reported although unchanged.
    p.press(MediaKey::brightnessDown);
    EXPECT_EQ(p.reports, (std::vector<float>{0.562f, 0.562f}));

    // Releases and other keys change nothing.
    p.show(100);
    // The file now says 0.1, so an event that wrongly caused a reading would show up as a third
    // report.
    for (MediaKey key : {MediaKey::volumeUp, MediaKey::volumeDown, MediaKey::mute}) p.press(key);
    p.press(MediaKey::brightnessUp, false);
    EXPECT_EQ(p.reports.size(), 2u);
    EXPECT_FLOAT_EQ(m.brightness.get(), 0.562f);
}

TEST(BrightnessMonitor, KeyDuringOurWriteReportsTheLevelBeingWritten) {
    Panel p(500);
    BrightnessMonitor& m = p.start();
    m.setBrightness(0.5625f);
    // The write has not run and the file still says 500. The answer must be neither that old 0.5
    // nor a further step to 0.625.
    p.press(MediaKey::brightnessUp);
    EXPECT_EQ(p.reports, std::vector<float>{0.5625f});
    EXPECT_FLOAT_EQ(m.brightness.get(), 0.5625f);
}

TEST(BrightnessMonitor, WithoutDisplayKeysStepThePublishedLevel) {
    FakeBacklightDevice none;
    ManualClock clock;
    ManualScheduler scheduler{clock};
    SteppableExecutor executor{scheduler};
    FakeMediaKeySource keys;
    BrightnessMonitor m(none, keys, scheduler, executor);
    std::vector<float> reports;
    m.onBrightnessChanged = [&reports](float level) { reports.push_back(level); };
    EXPECT_FALSE(m.hasDisplay());
    EXPECT_FLOAT_EQ(m.brightness.get(), 0.75f);

    // Twelve steps of 0.0625 take 0.75 down to 0. The last two presses cannot move the level but
    // are still reported, hence 14 reports.
    for (int i = 0; i < 14; ++i) m.handleKeyEvent(MediaKeyEvent{MediaKey::brightnessDown, true});
    scheduler.runUntilIdle();
    ASSERT_EQ(reports.size(), 14u);
    EXPECT_FLOAT_EQ(reports[0], 0.6875f);
    EXPECT_FLOAT_EQ(m.brightness.get(), 0.0f);  // the key step stops at 0

    // setBrightness only moves the published level.
    m.setBrightness(0.5f);
    EXPECT_FLOAT_EQ(m.brightness.get(), 0.5f);
    EXPECT_EQ(executor.pendingCount(), 0u);
    scheduler.advanceSeconds(3);
    EXPECT_EQ(reports.size(), 14u);
    EXPECT_TRUE(none.written.empty());
}

TEST(BrightnessMonitor, UnreadableDisplayIsSkippedByThePoll) {
    FakeBacklightDevice display;
    display.present = true;
    display.level = 0.4f;
    ManualClock clock;
    ManualScheduler scheduler{clock};
    SteppableExecutor executor{scheduler};
    FakeMediaKeySource keys;
    BrightnessMonitor m(display, keys, scheduler, executor);
    std::vector<float> reports;
    m.onBrightnessChanged = [&reports](float level) { reports.push_back(level); };

    // An empty level makes the reading fail while the display stays present. The 0.4 read at
    // construction remains published, and the key below steps from it: 0.4 + 0.0625 = 0.4625.
    display.level.reset();
    scheduler.advanceSeconds(BrightnessMonitor::pollInterval);
    EXPECT_TRUE(reports.empty());
    // A key while the read fails steps from the published level.
    m.handleKeyEvent(MediaKeyEvent{MediaKey::brightnessUp, true});
    scheduler.runUntilIdle();
    EXPECT_EQ(reports, std::vector<float>{0.4625f});

    // A reading above 1 (a driver reporting past its range) counts as 1.
    display.level = 1.7f;
    scheduler.advanceSeconds(BrightnessMonitor::pollInterval);
    EXPECT_EQ(reports.back(), 1.0f);
}

}  // namespace
}  // namespace nuvora::testing
