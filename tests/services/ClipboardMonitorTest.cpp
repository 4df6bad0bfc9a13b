/*
 * Checks what the clipboard monitor puts in its history and when it reports a new copy. The
 * monitor learns of a change only by polling, so a test changes the fake pasteboard, advances the
 * virtual time by one interval with poll(), and then reads the history. The history runs from
 * newest to oldest, while the recorded callbacks in copies run from oldest to newest.
 */
#include <QImage>

#include <gtest/gtest.h>

#include "services/ClipboardMonitor.h"
#include "support/FakePasteboard.h"
#include "support/ManualClock.h"
#include "support/ManualScheduler.h"

namespace nuvora::testing {
namespace {

struct ClipboardMonitorTest : ::testing::Test {
    ClipboardMonitorTest() {
        // Done before any monitor exists, so every test starts with a clipboard that already holds
        // something the monitor must pass over.
        pasteboard.copy(QStringLiteral("there before launch"));
    }
    ManualClock clock;
    ManualScheduler scheduler{clock};
    FakePasteboard pasteboard;
    std::optional<ClipboardMonitor> monitor;
    std::vector<ClipboardEntry> copies;

    ClipboardMonitor& start() {
        monitor.emplace(pasteboard, scheduler, clock);
        monitor->onNewCopy = [this](const ClipboardEntry& e) {
            // A failed ASSERT leaves only this callback, not the test around it. It still keeps
            // front() from being called on an empty history.
            ASSERT_FALSE(monitor->history->empty());
            EXPECT_EQ(monitor->history->front(), e) << "the entry is in the history before the callback";
            copies.push_back(e);
        };
        return *monitor;
    }
    // One poll interval. The first test shows its length: nothing is recorded after 0.5 s, and the
    // copy is there after 0.25 s more.
    void poll() { scheduler.advanceSeconds(0.75); }
    QStringList texts() const {
        QStringList out;
        for (const ClipboardEntry& e : monitor->history.get()) out.push_back(e.text.value_or(QStringLiteral("<image>")));
        return out;
    }
    static QImage picture() {
        QImage image(8, 8, QImage::Format_ARGB32);
        image.fill(Qt::red);
        return image;
    }
};

TEST_F(ClipboardMonitorTest, RecordsEachNewCopyButNotWhatWasThereAtLaunch) {
    ClipboardMonitor& m = start();
    poll();
    EXPECT_TRUE(m.history->empty());

    pasteboard.copy(QStringLiteral("  word  "));
    scheduler.advanceSeconds(0.5);
    EXPECT_TRUE(m.history->empty()) << "seen at the next poll";
    scheduler.advanceSeconds(0.25);
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(copies[0].text, QStringLiteral("  word  ")) << "kept as copied";
    EXPECT_EQ(copies[0].previewTitle(), QStringLiteral("word"));
    EXPECT_EQ(copies[0].timestamp, clock.now());
    poll();
    EXPECT_EQ(copies.size(), 1u) << "an unchanged clipboard records nothing";

    // Text wins over an image; blank text falls back to the image; blank text
    // alone records nothing.
    pasteboard.set(QStringLiteral("caption"), picture(), false);
    poll();
    pasteboard.set(QStringLiteral(" \n\t"), picture(), false);
    poll();
    pasteboard.set(QStringLiteral(" \n"), std::nullopt, false);
    poll();
    pasteboard.set(std::nullopt, std::nullopt, false);
    poll();
    // Of the four changes above only two left an entry, the caption and the picture beside the
    // blank text. With the earlier word that makes three.
    EXPECT_EQ(texts(), (QStringList{QStringLiteral("<image>"), QStringLiteral("caption"), QStringLiteral("  word  ")}));
    EXPECT_EQ(copies.size(), 3u);
    EXPECT_EQ(copies.back().previewTitle(), QStringLiteral("Copied Image"));
}

TEST_F(ClipboardMonitorTest, SameTextMovesToTheFrontImagesNeverMergeAndTwelveAreKept) {
    ClipboardMonitor& m = start();
    pasteboard.copy(QStringLiteral("a"));
    poll();
    // Kept to show that copying "a" again makes a new entry and drops the old one instead of
    // moving it.
    const QUuid firstId = m.history->front().id;
    pasteboard.copy(QStringLiteral("b"));
    poll();
    pasteboard.copy(QStringLiteral("a"));
    poll();
    EXPECT_EQ(texts(), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_NE(m.history->front().id, firstId) << "a new entry, with the newer time";

    pasteboard.copyImage(picture());
    poll();
    pasteboard.copyImage(picture());
    poll();
    // The two pictures are identical and still count twice: two texts and two images.
    EXPECT_EQ(m.history->size(), 4u);

    // Twelve different texts on top of four entries would make sixteen. The four oldest go, so "1"
    // is now the last.
    for (int i = 1; i <= 12; ++i) {
        pasteboard.copy(QString::number(i));
        poll();
    }
    ASSERT_EQ(m.history->size(), 12u);
    EXPECT_EQ(m.history->front().text, QStringLiteral("12"));
    EXPECT_EQ(m.history->back().text, QStringLiteral("1"));

    m.clearHistory();
    EXPECT_TRUE(m.history->empty());
    pasteboard.copy(QStringLiteral("after clearing"));
    poll();
    EXPECT_EQ(texts(), QStringList{QStringLiteral("after clearing")});
}

TEST_F(ClipboardMonitorTest, ACopyBackIsNotRecordedAndTheNextCopyIs) {
    ClipboardMonitor& m = start();
    pasteboard.copy(QStringLiteral("first"));
    poll();
    pasteboard.copyImage(picture());
    poll();
    // A copy, not a reference, so it can be compared after further polls. Index 0 is the picture
    // and index 1 the older text.
    const std::vector<ClipboardEntry> before = m.history.get();

    // The write changes the pasteboard, so the next poll has something new to see. The history
    // must still stay as it was, order included: "first" does not move to the front.
    m.copyBack(before[1]);
    EXPECT_EQ(pasteboard.text, QStringLiteral("first"));
    EXPECT_EQ(pasteboard.writes, 1);
    poll();
    EXPECT_EQ(m.history.get(), before);
    EXPECT_EQ(copies.size(), 2u) << "no notice for the write-back";

    m.copyBack(before[0]);
    // Writing a picture back must also clear the text, because a poll prefers text over an image.
    EXPECT_FALSE(pasteboard.text);
    EXPECT_TRUE(pasteboard.picture);
    poll();
    pasteboard.copy(QStringLiteral("next"));
    poll();
    // Only the monitor's own write is passed over. The two copies from the beginning and "next"
    // make three.
    EXPECT_EQ(copies.size(), 3u);
    EXPECT_EQ(m.history->front().text, QStringLiteral("next"));
}

TEST_F(ClipboardMonitorTest, AnEntryMarkedSecretIsNotRecorded) {
    ClipboardMonitor& m = start();
    // The second argument marks the copy as secret. Passing over it must not stop the monitor from
    // recording the plain copy that follows.
    pasteboard.copy(QStringLiteral("hunter2"), true);
    poll();
    EXPECT_TRUE(m.history->empty());
    EXPECT_TRUE(copies.empty());
    pasteboard.copy(QStringLiteral("plain"));
    poll();
    EXPECT_EQ(texts(), QStringList{QStringLiteral("plain")});
}

}  // namespace
}  // namespace nuvora::testing
