/*
 * Checks how the download monitor turns the files in a folder into one shown download record, from
 * the first partial file to its completion, cancellation or disappearance. Real files are written
 * into a temporary folder, while time, folder events, search hits and the desktop are fakes that
 * the test drives. A scan happens on a folder event, on the poll that runs while a download is
 * active, on the slower safety scan, or on request; a test changes the files, causes one of these
 * and reads the record with shown(). The helper write() stamps each file with virtual time,
 * because many rules depend on a file's age.
 */
#include <gtest/gtest.h>
#include <sys/xattr.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "platform/linux/LinuxExtendedAttributes.h"
#include "services/ByteCountText.h"
#include "services/DownloadMonitor.h"
#include "services/DownloadNames.h"
#include "support/FakeBrowserPages.h"
#include "support/FakeDesktopServices.h"
#include "support/FakeFolderWatch.h"
#include "support/FakePartialDownloadQuery.h"
#include "support/FakeRunningApplications.h"
#include "support/FakeWorkspace.h"
#include "support/ManualScheduler.h"
#include "support/SteppableExecutor.h"

namespace nuvora::testing {
namespace {

const QString kProgress = QStringLiteral("com.apple.progress.fractionCompleted");

// A temporary download folder that files are written into the way browsers
// write them, on virtual time: each write stamps the file with the virtual now.
struct DownloadMonitorTest : ::testing::Test {
    // Starts at the real time, so that stamps set by the file system itself, as on a folder made
    // with mkpath(), lie close to the virtual now.
    ManualClock clock{QDateTime::currentDateTimeUtc()};
    ManualScheduler scheduler{clock};
    SteppableExecutor executor{scheduler};
    QTemporaryDir home;
    QString folder;
    FakeFolderWatch watch;
    FakePartialDownloadQuery query;
    LinuxExtendedAttributes attributes;
    FakeRunningApplications applications;
    FakeBrowserPages pages;
    FakeWorkspace workspace;
    FakeDesktopServices desktop;
    QStringList panes;
    int haptics = 0;
    std::vector<std::optional<LiveDownloadActivity>> published;
    Connection recorder;
    // Declared after everything it is handed in start(), so it is destroyed first and its
    // dependencies outlive it.
    std::unique_ptr<DownloadMonitor> monitor;

    DownloadMonitorTest() {
        folder = home.filePath(QStringLiteral("Downloads"));
        QDir().mkpath(folder);
    }
    // Another folder may be passed in, even one that does not exist yet. Construction already
    // scans once, so files meant to be there at start-up must be written before this call.
    DownloadMonitor& start(const QString& downloads = {}) {
        monitor = std::make_unique<DownloadMonitor>(DownloadMonitor::Dependencies{
            downloads.isEmpty() ? folder : downloads, watch, query, attributes, applications, pages, workspace, desktop,
            scheduler, clock, executor, [this](const QString& anchor) { panes.push_back(anchor); }});
        monitor->onHapticFeedback = [this] { ++haptics; };
        recorder = monitor->activeDownload.subscribe(
            [this](const std::optional<LiveDownloadActivity>& a) { published.push_back(a); });
        return *monitor;
    }

    QString path(const QString& name) const { return QDir(folder).filePath(name); }
    // Appends bytes (creating the file), stamped ageSeconds before the virtual now.
    void write(const QString& name, qint64 bytes, double ageSeconds = 0, const QString& in = {}) {
        QFile f(QDir(in.isEmpty() ? folder : in).filePath(name));
        ASSERT_TRUE(f.open(QIODevice::Append));
        f.write(QByteArray(bytes, 'x'));
        // The flush must come before the stamp. Bytes still in the buffer would be written on
        // closing and give the file the real time again. Writing zero bytes is fine and creates an
        // empty file.
        f.flush();
        f.setFileTime(clock.now().addMSecs(static_cast<qint64>(-ageSeconds * 1000)), QFileDevice::FileModificationTime);
    }
    // QFile::rename() does not replace an existing file, so a test has to remove a placeholder
    // before renaming over it.
    void rename(const QString& from, const QString& to) { ASSERT_TRUE(QFile::rename(path(from), path(to))); }
    // Linux keeps attributes set by ordinary programs in the "user." name space, hence the prefix.
    // The result is false where the file system does not support them, and callers then leave out
    // their attribute checks.
    bool setAttribute(const QString& name, const QByteArray& value) {
        const QByteArray file = QFile::encodeName(path(name));
        const QByteArray key = "user." + kProgress.toUtf8();
        return ::setxattr(file.constData(), key.constData(), value.constData(), value.size(), 0) == 0;
    }
    // A scan now, as the folder watch causes one (outside its 0.3 s throttle).
    void event() { watch.fire(); }
    // Reads the optional without a check, so call it only when a download is shown. The tests
    // check that first wherever it is in doubt.
    const LiveDownloadActivity& shown() const { return *monitor->activeDownload.get(); }
    void advance(double s) { scheduler.advanceSeconds(s); }
};

TEST(DownloadNamesTest, NamesOfPartialAndHiddenFiles) {
    struct Case {
        const char* name;
        bool visible;
        bool partialName;  // a partial extension or a browser's temporary prefix
        const char* display;
    };
    // A leading dot hides a name unless something marks it as a download: ".tmp-123.part" is
    // visible and ".cache" is not. ".part" has nothing in front of the extension and so does not
    // count as partial. Case does not matter, as "film.mkv.PART" shows. A browser's temporary name
    // says nothing about the file, so a general text is shown in its place.
    const Case cases[] = {
        {"Unconfirmed 40213.crdownload", true, true, "Downloading File..."},
        {".com.google.Chrome.Xy12ab", true, true, "Downloading File..."},
        {".com.brave.Browser.q1", true, true, "Downloading File..."},  // no "Brave" in it, still shown
        {"movie.mov.download", true, true, "movie.mov"},
        {"report.pdf.crdownload", true, true, "report.pdf"},
        {"film.mkv.PART", true, true, "film.mkv"},
        {"x.iso.aria2", true, true, "x.iso"},
        {".tmp-123.part", true, true, ".tmp-123"},
        {".cache", false, false, ".cache"},
        {".DS_Store", false, false, ".DS_Store"},
        {".localized", false, false, ".localized"},
        {".Safari stash", true, false, ".Safari stash"},
        {".part", false, false, ".part"},
        {"archive.tar.gz", true, false, "archive.tar.gz"},
        {"thesis.pdf", true, false, "thesis.pdf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromUtf8(c.name);
        EXPECT_EQ(DownloadNames::isVisible(name), c.visible);
        EXPECT_EQ(DownloadNames::isPartialDownloadName(name), c.partialName);
        EXPECT_EQ(DownloadNames::displayName(name), QString::fromUtf8(c.display));
    }
}

TEST(ByteCountTextTest, DecimalUnitsAsAFileBrowserWritesThem) {
    // Units go by thousands. KB has no decimals, MB up to one and GB up to two, with trailing
    // zeros dropped. A value that would round to 1000 moves up a unit: 999499 is 999 KB, but
    // 999500 is 1 MB.
    const std::pair<qint64, const char*> cases[] = {
        {0, "Zero KB"},      {1, "1 byte"},          {999, "999 bytes"},       {1000, "1 KB"},
        {1499, "1 KB"},      {2048, "2 KB"},         {999499, "999 KB"},       {999500, "1 MB"},
        {1234567, "1.2 MB"}, {12000000, "12 MB"},    {1250000000, "1.25 GB"}, {248000000, "248 MB"},
    };
    for (const auto& [bytes, text] : cases) EXPECT_EQ(ByteCountText::format(bytes), QLatin1String(text)) << bytes;
}

// Chromium: a hidden temporary, then "Unconfirmed N.crdownload", then the
// real name with .crdownload, then the final name.
TEST_F(DownloadMonitorTest, ChromiumDownloadFollowedToCompletion) {
    start();
    EXPECT_TRUE(monitor->hasDownloadsAccess.get());
    EXPECT_FALSE(monitor->activeDownload.get());

    // The final size is unknown, so the progress is an estimate that starts at 0.12, whatever the
    // size of the file. The first sight of the download gives the first haptic.
    write(QStringLiteral(".com.google.Chrome.aB3xYz"), 1000);
    event();
    EXPECT_EQ(shown().fileName, QStringLiteral("Downloading File..."));
    EXPECT_DOUBLE_EQ(shown().progress, 0.12);
    EXPECT_EQ(shown().detailText, QStringLiteral("Downloading • 1 KB"));
    EXPECT_EQ(haptics, 1);

    // Half a second keeps the next folder event clear of the 0.3 s throttle. The later pauses of
    // 0.5 s before event() do the same.
    advance(0.5);
    rename(QStringLiteral(".com.google.Chrome.aB3xYz"), QStringLiteral("Unconfirmed 40213.crdownload"));
    // The file has grown from 1000 to 2000 bytes, but under a new path. Growth is judged per path,
    // so the progress does not move.
    write(QStringLiteral("Unconfirmed 40213.crdownload"), 1000);
    event();
    EXPECT_EQ(shown().fileName, QStringLiteral("Downloading File..."));
    EXPECT_DOUBLE_EQ(shown().progress, 0.12);  // another file

    advance(0.5);
    rename(QStringLiteral("Unconfirmed 40213.crdownload"), QStringLiteral("setup.iso.crdownload"));
    event();
    EXPECT_EQ(shown().fileName, QStringLiteral("setup.iso"));
    // Each poll that sees the file grow adds 0.04.
    for (double expected : {0.16, 0.20, 0.24}) {
        write(QStringLiteral("setup.iso.crdownload"), 5000);
        advance(DownloadMonitor::kActivePollSeconds);
        EXPECT_NEAR(shown().progress, expected, 1e-9);
    }
    // The renames did not count as new downloads, or there would be more than the one haptic from
    // the start.
    EXPECT_EQ(haptics, 1);
    EXPECT_FALSE(shown().fileURL->toLocalFile().isEmpty());

    // The final name is known by now, so finding the partial file gone and that name present
    // completes the download and gives the second haptic.
    rename(QStringLiteral("setup.iso.crdownload"), QStringLiteral("setup.iso"));
    event();
    EXPECT_TRUE(shown().isCompleted);
    EXPECT_EQ(shown().fileName, QStringLiteral("setup.iso"));
    EXPECT_EQ(shown().detailText, QStringLiteral("Download Complete"));
    EXPECT_DOUBLE_EQ(shown().progress, 1.0);
    EXPECT_EQ(shown().fileURL, QUrl::fromLocalFile(path(QStringLiteral("setup.iso"))));
    EXPECT_EQ(haptics, 2);
    // A download followed to its end stays shown for 3 s: it is there at 2.9 s and gone 0.1 s
    // later.
    advance(2.9);
    EXPECT_TRUE(monitor->activeDownload.get());
    advance(0.1);
    EXPECT_FALSE(monitor->activeDownload.get());
    EXPECT_EQ(scheduler.pendingCount(), 1u);  // only the safety scan: the poll ended
}

// Firefox: an empty placeholder under the final name, and the data in .part,
// renamed over the placeholder at the end.
TEST_F(DownloadMonitorTest, FirefoxPartRenamedOverItsPlaceholder) {
    start();
    // The empty file already has the final name, so its mere presence must not be taken for a
    // finished download.
    write(QStringLiteral("film.mkv"), 0);
    write(QStringLiteral("film.mkv.part"), 300000);
    event();
    EXPECT_EQ(shown().fileName, QStringLiteral("film.mkv"));
    write(QStringLiteral("film.mkv.part"), 300000);
    advance(DownloadMonitor::kActivePollSeconds);
    ASSERT_TRUE(QFile::remove(path(QStringLiteral("film.mkv"))));
    rename(QStringLiteral("film.mkv.part"), QStringLiteral("film.mkv"));
    // No folder event is fired here: the active poll alone has to notice the swap.
    advance(DownloadMonitor::kActivePollSeconds);
    EXPECT_TRUE(shown().isCompleted);
    EXPECT_EQ(shown().fileURL, QUrl::fromLocalFile(path(QStringLiteral("film.mkv"))));
}

TEST_F(DownloadMonitorTest, SpeedAndStall) {
    start();
    write(QStringLiteral("a.bin.part"), 10000);
    event();
    struct Step {
        double after;
        qint64 growth;
        const char* detail;
    };
    // Speed is the growth divided by the time since the last growth, not since the last scan, as
    // polls also run inside advance(). In the third step 1024 B over at least 0.2 s gives 5120
    // B/s, shown as 5 KB/s. In the last one 3.9, 0.1 and 1.0 s have passed, so 1000 B make 200
    // B/s, too slow to be shown.
    const Step steps[] = {
        {1.0, 1024, "Downloading • 11 KB"},           // 1024 B/s: no speed
        {1.0, 2048, "Downloading • 13 KB • 2 KB/s"},  // 2048 B/s
        {0.1, 1024, "Downloading • 14 KB • 5 KB/s"},  // divided by 0.2 s, not 0.1 s
        {3.9, 0, "Downloading • 14 KB"},
        {0.1, 0, "Paused • 14 KB"},                    // exactly 4 s without growth
        {1.0, 1000, "Downloading • 15 KB"},            // 1000 B over 5 s
    };
    for (const Step& s : steps) {
        // Time moves before the file grows. The other way round, a poll inside advance() would see
        // the growth early and the expected speeds would no longer hold.
        advance(s.after);
        if (s.growth) write(QStringLiteral("a.bin.part"), s.growth);
        monitor->requestDownloadsAccess();  // a scan now
        EXPECT_EQ(shown().detailText, QString::fromUtf8(s.detail)) << s.detail;
        EXPECT_EQ(shown().isPaused, QString::fromUtf8(s.detail).startsWith(QLatin1String("Paused")));
    }
}

TEST_F(DownloadMonitorTest, VanishedDownloadShowsCancelledWithItsLastProgress) {
    start();
    write(QStringLiteral("a.bin.crdownload"), 100);
    event();
    write(QStringLiteral("a.bin.crdownload"), 100);
    advance(DownloadMonitor::kActivePollSeconds);
    // One poll that saw growth: 0.12 and 0.04.
    ASSERT_NEAR(shown().progress, 0.16, 1e-9);
    ASSERT_TRUE(QFile::remove(path(QStringLiteral("a.bin.crdownload"))));
    // Neither the partial file nor a finished one under its name is left, so the poll reports a
    // cancellation. It keeps the last progress but has no file to point at.
    advance(DownloadMonitor::kActivePollSeconds);
    EXPECT_TRUE(shown().isCancelled);
    EXPECT_EQ(shown().detailText, QStringLiteral("Download Cancelled"));
    EXPECT_NEAR(shown().progress, 0.16, 1e-9);
    EXPECT_FALSE(shown().fileURL);
    // The cancelled record goes between 1.59 and 1.61 s. The two values lie on either side of the
    // limit, so the check does not hang on an exact sum of fractions.
    advance(1.59);
    EXPECT_TRUE(monitor->activeDownload.get());
    advance(0.02);
    EXPECT_FALSE(monitor->activeDownload.get());
}

// A download without a usable name ends through the recent-file rule: at
// least 256 bytes after a small download, half the last size after a big one,
// changed at most 8 s ago.
TEST_F(DownloadMonitorTest, NamelessDownloadEndsThroughTheRecentFileRule) {
    struct Case {
        qint64 lastSize;
        qint64 finishedSize;
        double age;
        bool completes;
    };
    // After 100 bytes the floor of 256 decides, so 255 fails. After 10000 bytes half the size
    // decides, so 4999 fails. The poll adds to the age: 7 s becomes 7.65 s and still passes, while
    // 8.5 s is already over the limit.
    const Case cases[] = {
        {100, 255, 1, false},   {100, 256, 1, true},   {10000, 4999, 1, false},
        {10000, 5000, 1, true}, {10000, 6000, 7, true}, {10000, 6000, 8.5, false},  // the poll comes 0.65 s later
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.lastSize << " " << c.finishedSize << " " << c.age);
        const QString temp = QStringLiteral(".com.google.Chrome.t%1").arg(++n);
        const QString final = QStringLiteral("file%1.bin").arg(n);
        // One monitor serves all the cases and the finished files stay in the folder, so each case
        // needs names of its own.
        if (!monitor) start();
        write(temp, c.lastSize);
        event();
        ASSERT_EQ(shown().fileName, QStringLiteral("Downloading File..."));
        ASSERT_TRUE(QFile::remove(path(temp)));
        write(final, c.finishedSize, c.age);
        advance(DownloadMonitor::kActivePollSeconds);
        EXPECT_EQ(shown().isCompleted, c.completes);
        EXPECT_EQ(shown().isCancelled, !c.completes);
        // Ends the record and also makes this case's finished file too old for the recent-file
        // rule, so the next case cannot complete through it.
        advance(10);
        ASSERT_FALSE(monitor->activeDownload.get());
    }
}

TEST_F(DownloadMonitorTest, UnseenFinishedFileCountsOnlyWhenRecent) {
    // Written before start(), so the first scan takes it as already known, although it is new
    // enough to count.
    write(QStringLiteral("present.zip"), 500);
    start();
    advance(0.3);
    event();
    EXPECT_FALSE(monitor->activeDownload.get());  // present at start-up

    // Neither file was there at start-up, so only the age separates them: 11 s is too old to be
    // reported and 5 s is recent enough.
    write(QStringLiteral("old.zip"), 500, 11);
    advance(0.5);
    event();
    EXPECT_FALSE(monitor->activeDownload.get());

    write(QStringLiteral("fresh.zip"), 500, 5);
    advance(0.5);
    event();
    ASSERT_TRUE(monitor->activeDownload.get());
    EXPECT_EQ(shown().fileName, QStringLiteral("fresh.zip"));
    EXPECT_TRUE(shown().isCompleted);
    EXPECT_EQ(haptics, 1);
    // A file seen only once it was finished is shown a little longer than a followed download:
    // still there at 3.1 s, gone at 3.2 s.
    advance(3.1);
    EXPECT_TRUE(monitor->activeDownload.get());
    advance(0.1);
    EXPECT_FALSE(monitor->activeDownload.get());
    // Seen once, never again.
    write(QStringLiteral("fresh.zip"), 1);
    // The write gave the file a fresh stamp, so its age would qualify again. The monitor has to
    // remember the path.
    event();
    EXPECT_FALSE(monitor->activeDownload.get());
}

TEST_F(DownloadMonitorTest, PartialFileAtStartUpIsShownWithoutFeedback) {
    write(QStringLiteral("early.iso.part"), 4000);
    start();
    ASSERT_TRUE(monitor->activeDownload.get());
    EXPECT_EQ(shown().fileName, QStringLiteral("early.iso"));
    EXPECT_EQ(haptics, 0);
    // Dismissing drops only the record. The partial file stays on disk and its path is not shut
    // out, unlike after a cancel, so a later scan picks it up as a new download.
    monitor->dismiss();
    advance(DownloadMonitor::kSafetyScanSeconds);
    EXPECT_TRUE(monitor->activeDownload.get());  // back with the next scan, now with feedback
    EXPECT_EQ(haptics, 1);
}

TEST_F(DownloadMonitorTest, FolderEventsAreThrottled) {
    start();
    write(QStringLiteral("a.part"), 10);
    // The file does not change during this test, yet each scan publishes the record again, so the
    // length of the list counts the scans. The whole test takes 0.3 s, too short for the active
    // poll to add one.
    const std::size_t before = published.size();
    event();
    advance(0.2);
    event();  // dropped
    EXPECT_EQ(published.size(), before + 1);
    advance(0.1);
    event();  // 0.3 s after the last event scan
    EXPECT_EQ(published.size(), before + 2);
}

TEST_F(DownloadMonitorTest, WatchIsRetriedUntilItHolds) {
    watch.available = false;
    start();
    EXPECT_EQ(watch.attempts.size(), 2);  // construction, and its scan
    advance(DownloadMonitor::kSafetyScanSeconds);
    EXPECT_EQ(watch.attempts.size(), 3);
    // The next safety scan makes the fourth attempt, which holds. Three more scans then add none,
    // so a standing watch is not set up again.
    watch.available = true;
    advance(DownloadMonitor::kSafetyScanSeconds);
    advance(DownloadMonitor::kSafetyScanSeconds * 3);
    EXPECT_EQ(watch.attempts.size(), 4);
    EXPECT_EQ(watch.attempts.first(), folder);
}

TEST_F(DownloadMonitorTest, AccessFollowsTheListing) {
    const QString later = home.filePath(QStringLiteral("Later"));
    // A folder that cannot be listed counts as no access, and asking for access then opens the
    // settings pane. Once the folder exists, the next safety scan finds it without a further
    // request.
    start(later);
    EXPECT_FALSE(monitor->hasDownloadsAccess.get());
    monitor->requestDownloadsAccess();
    EXPECT_EQ(panes, QStringList{QStringLiteral("Privacy_FilesAndFolders")});
    QDir().mkpath(later);
    advance(DownloadMonitor::kSafetyScanSeconds);
    EXPECT_TRUE(monitor->hasDownloadsAccess.get());
}

TEST_F(DownloadMonitorTest, SearchHitsScanTheirOwnFolder) {
    const QString other = home.filePath(QStringLiteral("Elsewhere"));
    QDir().mkpath(other);
    write(QStringLiteral("far.bin.part"), 100, 0, other);
    write(QStringLiteral("near.bin.part"), 100, 0, other);
    start();
    const QDateTime now = clock.now();
    const QString far = QDir(other).filePath(QStringLiteral("far.bin.part"));

    // Too old: nothing. A path-less hit is skipped.
    query.hits = {{far, now.addSecs(-121)}, {std::nullopt, now}};
    query.update();
    EXPECT_FALSE(monitor->activeDownload.get());
    // Live updates of the query are switched off while its hits are walked and must be on again
    // afterwards, or no later hit would arrive.
    EXPECT_EQ(query.disabledWalks, 1);
    EXPECT_TRUE(query.updatesEnabled);

    // Of two fresh hits the later one leads to its folder; there the latest
    // changed partial file is followed.
    QFile farFile(far);
    // Qt sets a file time only on an open file. One second of age makes this file older than
    // near.bin.part, which decides between the two below.
    ASSERT_TRUE(farFile.open(QIODevice::Append));
    ASSERT_TRUE(farFile.setFileTime(now.addSecs(-1), QFileDevice::FileModificationTime));
    // Only the folder of the winning hit matters: gone.part does not exist, yet it leads to the
    // right place. A hit 100 s old is still fresh, unlike the one of 121 s above.
    query.hits = {{far, now.addSecs(-100)}, {QDir(other).filePath(QStringLiteral("gone.part")), now.addSecs(-5)}};
    query.update();
    ASSERT_TRUE(monitor->activeDownload.get());
    EXPECT_EQ(shown().fileName, QStringLiteral("near.bin"));
    // The poll keeps scanning that folder.
    write(QStringLiteral("near.bin.part"), 100, 0, other);
    advance(DownloadMonitor::kActivePollSeconds);
    EXPECT_NEAR(shown().progress, 0.16, 1e-9);

    // A hit on the path the user cancelled is passed over.
    const QString near = QDir(other).filePath(QStringLiteral("near.bin.part"));
    // Cancelling deletes the file and remembers its path. The search index may still name it, so
    // the hit that follows must not bring the download back.
    monitor->cancelDownload();
    advance(0.1);
    query.hits = {{near, clock.now()}};
    query.update();
    EXPECT_TRUE(shown().isCancelled);
    EXPECT_FALSE(QFile::exists(near));
}

TEST_F(DownloadMonitorTest, ProgressAttributeRules) {
    write(QStringLiteral("probe"), 1);
    // Tries the file system first, since a temporary folder may lie on one without such
    // attributes.
    if (!setAttribute(QStringLiteral("probe"), "1")) GTEST_SKIP() << "no user extended attributes here";
    start();
    struct Case {
        QByteArray value;
        bool candidate;
        double progress;
    };
    // White space around the number is ignored. 0.999 counts as finished, so the file is no
    // candidate, while 0.005 makes it one but shows the usual starting value. Length matters too:
    // the padded 0.3 is read at 63 bytes and refused at 65.
    const Case cases[] = {
        {"0.5", true, 0.5},   {" 0.42\n", true, 0.42}, {"0.999", false, 0}, {"0.005", true, 0.12},
        {"abc", false, 0},    {QByteArray(64, '0'), false, 0},          {QByteArray(62, ' ') + "0.3", false, 0},
        {QByteArray(60, ' ') + "0.3", true, 0.3},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.constData());
        const QString name = QStringLiteral("doc%1.pdf").arg(++n);
        // At 20 s the file is too old to be reported as newly finished, so only the attribute can
        // make it a candidate.
        write(name, 100, 20);
        ASSERT_TRUE(setAttribute(name, c.value));
        advance(0.5);
        event();
        ASSERT_EQ(monitor->activeDownload.get().has_value(), c.candidate);
        if (c.candidate) {
            EXPECT_EQ(shown().fileName, name);
            EXPECT_NEAR(shown().progress, c.progress, 1e-9);
        }
        ASSERT_TRUE(QFile::remove(path(name)));
        // Long enough for the poll to miss the file and for the cancelled record to run out, so
        // the next case starts with nothing shown.
        advance(5);
        ASSERT_FALSE(monitor->activeDownload.get());
    }
}

// Cancel deletes a partial download, and nothing else: not a finished file a
// stale progress attribute made a candidate, not a folder, not the download
// folder the demo points at.
TEST_F(DownloadMonitorTest, CancelDeletesOnlyPartialDownloads) {
    start();
    // Thirty seconds old and without a partial name, so no scan takes it up. It is there to show
    // that cancelling leaves other files alone.
    write(QStringLiteral("keep.txt"), 10, 30);
    write(QStringLiteral("big.iso.crdownload"), 5000);
    event();
    ASSERT_EQ(shown().fileName, QStringLiteral("big.iso"));
    monitor->cancelDownload();
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("big.iso.crdownload"))));
    EXPECT_TRUE(shown().isCancelled);
    EXPECT_EQ(shown().detailText, QStringLiteral("Download Cancelled"));
    // The same path written again within the 1.5 s is not followed.
    write(QStringLiteral("big.iso.crdownload"), 10);
    advance(1.0);
    event();
    EXPECT_TRUE(shown().isCancelled);
    // Removed before the 1.5 s are over, because after them the path would be followed again as a
    // new download.
    ASSERT_TRUE(QFile::remove(path(QStringLiteral("big.iso.crdownload"))));
    advance(0.5);
    EXPECT_FALSE(monitor->activeDownload.get());

    // A finished file with a stale attribute stays on disk and stays unfollowed.
    write(QStringLiteral("thesis.pdf"), 10, 30);
    // Without attribute support nothing would make this old file a candidate, so the whole block
    // is left out there.
    if (setAttribute(QStringLiteral("thesis.pdf"), "0.4")) {
        advance(0.5);
        event();
        ASSERT_EQ(shown().fileName, QStringLiteral("thesis.pdf"));
        monitor->cancelDownload();
        EXPECT_TRUE(QFile::exists(path(QStringLiteral("thesis.pdf"))));
        // The attribute is still on the file and safety scans go on, so the monitor must keep
        // passing over this path after the cancelled record has gone.
        advance(5);
        EXPECT_FALSE(monitor->activeDownload.get());
    }

    // A package folder with a partial name is only let go.
    QDir().mkpath(path(QStringLiteral("pkg.app.download")));
    // The path names a directory with content. Its name passes as a partial download and it is
    // shown like one, but cancelling must not delete a whole folder.
    write(QStringLiteral("pkg.app.download/data"), 10);
    advance(0.5);
    event();
    ASSERT_EQ(shown().fileName, QStringLiteral("pkg.app"));
    monitor->cancelDownload();
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("pkg.app.download/data"))));
    advance(1.5);

    // The demo's record points at the download folder: cancelling it deletes nothing.
    QDir(path(QStringLiteral("pkg.app.download"))).removeRecursively();
    monitor->toggleDemoDownload();
    ASSERT_TRUE(shown().isDemo);
    monitor->cancelDownload();
    EXPECT_TRUE(shown().isCancelled);
    EXPECT_TRUE(shown().isDemo);
    // The demo's record carries the download folder as its file, so a cancel that deleted whatever
    // the record points at would take the entire folder.
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("keep.txt"))));

    // A completed record is never deleted either.
    advance(1.5);
    write(QStringLiteral("done.part"), 300);
    advance(0.5);
    event();
    rename(QStringLiteral("done.part"), QStringLiteral("done"));
    advance(DownloadMonitor::kActivePollSeconds);
    ASSERT_TRUE(shown().isCompleted);
    // The record turns from completed to cancelled, but the finished file is the user's and stays.
    monitor->cancelDownload();
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("done"))));
    EXPECT_TRUE(shown().isCancelled);
}

TEST_F(DownloadMonitorTest, DemoRunsPausesAndHoldsOffScans) {
    start();
    monitor->toggleDemoDownload();
    // Each demo step adds 0.05 of 248 MB. The text rounds down: 0.05 gives 12.4 and shows 12, and
    // 0.95 further on gives 235.6 and shows 235.
    EXPECT_DOUBLE_EQ(shown().progress, 0.05);
    EXPECT_EQ(shown().detailText, QStringLiteral("12 MB / 248 MB • 18.4 MB/s"));
    EXPECT_EQ(shown().fileURL, QUrl::fromLocalFile(folder));
    EXPECT_EQ(shown().fileName, QStringLiteral("Xcode_26_Release.xip"));

    // Scans and search hits change nothing while it runs.
    write(QStringLiteral("real.part"), 10);
    event();
    query.hits = {{path(QStringLiteral("real.part")), clock.now()}};
    query.update();
    EXPECT_TRUE(shown().isDemo);
    // The hits are not even walked while the demo runs, so the query's updates were not switched
    // off.
    EXPECT_EQ(query.disabledWalks, 0);

    monitor->togglePauseResume();
    EXPECT_EQ(shown().detailText, QStringLiteral("Paused"));
    // A paused demo keeps looking whether it may go on, every 0.25 s from the step due at 0.38 s.
    // The last look within these 5 s comes at 4.88 s and the next at 5.13 s, so 0.13 s after
    // resuming the next step is taken.
    advance(5);
    EXPECT_DOUBLE_EQ(shown().progress, 0.05);
    monitor->togglePauseResume();
    EXPECT_EQ(shown().detailText, QStringLiteral("Downloading..."));
    advance(0.13);  // the pause check at 0.38 + 19 x 0.25 s
    EXPECT_DOUBLE_EQ(shown().progress, 0.10);
    // Step n shows n times 0.05. Two steps are done, and the 17 here lead to 19 times 0.05, or
    // 0.95.
    for (int step = 3; step <= 19; ++step) advance(DownloadMonitor::kDemoStepSeconds);
    EXPECT_DOUBLE_EQ(shown().progress, 0.95);
    EXPECT_EQ(shown().detailText, QStringLiteral("235 MB / 248 MB • 18.4 MB/s"));
    EXPECT_EQ(haptics, 0);
    monitor->revealInFinder();
    EXPECT_EQ(desktop.revealed, QList<QList<QUrl>>{{QUrl::fromLocalFile(folder)}});

    // The twentieth step completes the demo and gives its only haptic; there was none at the
    // start.
    advance(DownloadMonitor::kDemoStepSeconds);
    EXPECT_TRUE(shown().isCompleted);
    EXPECT_EQ(shown().detailText, QStringLiteral("Download Complete • 248 MB"));
    EXPECT_EQ(haptics, 1);
    advance(3.19);
    EXPECT_TRUE(shown().isDemo);
    advance(0.01);
    // Gone; the real download returns with the next scan.
    EXPECT_TRUE(!monitor->activeDownload.get() || !shown().isDemo);
    advance(DownloadMonitor::kSafetyScanSeconds);
    EXPECT_EQ(shown().fileName, QStringLiteral("real"));

    // The demo toggle closes a real download instead of starting.
    monitor->toggleDemoDownload();
    // Closing neither deletes the file nor shuts out its path, so the next safety scan shows it
    // again.
    EXPECT_FALSE(monitor->activeDownload.get());
    advance(DownloadMonitor::kSafetyScanSeconds);
    EXPECT_EQ(shown().fileName, QStringLiteral("real"));
}

TEST_F(DownloadMonitorTest, PauseOpensTheFirstRunningBrowsersPage) {
    write(QStringLiteral("x.part"), 10);
    start();
    struct Case {
        QStringList running;
        QStringList activated;
        QList<QPair<QString, QString>> pages;
    };
    // The browsers are tried in the monitor's own order, not in that of the running list: Brave is
    // chosen although Safari comes first. Safari is only brought to the front, without a page.
    // With Firefox alone nothing happens.
    const Case cases[] = {
        {{QStringLiteral("com.apple.Safari"), QStringLiteral("com.brave.Browser")},
         {QStringLiteral("com.brave.Browser")},
         {{QStringLiteral("com.brave.Browser"), QStringLiteral("brave://downloads")}}},
        {{QStringLiteral("org.mozilla.firefox"), QStringLiteral("com.google.Chrome")},
         {QStringLiteral("com.google.Chrome")},
         {{QStringLiteral("com.google.Chrome"), QStringLiteral("chrome://downloads")}}},
        {{QStringLiteral("com.apple.Safari")}, {QStringLiteral("com.apple.Safari")}, {}},
        {{QStringLiteral("org.mozilla.firefox")}, {}, {}},
    };
    for (const Case& c : cases) {
        applications.ids = c.running;
        pages.opened.clear();
        workspace.openedApplications.clear();
        // A copy to compare with afterwards. For a real download the pause only leads the user to
        // the browser, so the record must not change.
        const LiveDownloadActivity before = shown();
        monitor->togglePauseResume();
        // Two rounds of background work are run, because what the scheduler delivers may queue
        // more of it, such as opening the page after the browser has been activated.
        executor.runAll();
        scheduler.runUntilIdle();
        executor.runAll();
        EXPECT_EQ(workspace.openedApplications, c.activated);
        EXPECT_EQ(pages.opened, c.pages);
        EXPECT_EQ(shown(), before);
    }
    // Nothing for a record that has ended.
    ASSERT_TRUE(QFile::remove(path(QStringLiteral("x.part"))));
    advance(DownloadMonitor::kActivePollSeconds);
    ASSERT_TRUE(shown().isCancelled);
    applications.ids = {QStringLiteral("com.brave.Browser")};
    workspace.openedApplications.clear();
    monitor->togglePauseResume();
    executor.runAll();
    scheduler.runUntilIdle();
    EXPECT_TRUE(workspace.openedApplications.isEmpty());
}

TEST_F(DownloadMonitorTest, RevealShowsTheFileElseOpensTheFolder) {
    start();
    // With nothing shown there is no file to point at, so the folder itself is opened. The second
    // call finds a file and reveals it, and the single entry in opened shows that it did not open
    // the folder again.
    monitor->revealInFinder();
    write(QStringLiteral("y.part"), 10);
    event();
    monitor->revealInFinder();
    EXPECT_EQ(desktop.opened, QList<QUrl>{QUrl::fromLocalFile(folder)});
    EXPECT_EQ(desktop.revealed, QList<QList<QUrl>>{{QUrl::fromLocalFile(path(QStringLiteral("y.part")))}});
}

}  // namespace
}  // namespace nuvora::testing
