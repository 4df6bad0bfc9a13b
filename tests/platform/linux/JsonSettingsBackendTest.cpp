/*
 * Runs the JSON settings store on real files in a temporary folder and compares what it answers in
 * memory with what lands on disk. Time stands still unless a test moves it, so a save happens when
 * the test advances the scheduler, calls flush or lets the store go out of scope. A second store
 * on the same path plays the next start of the program. Later tests put something awkward at the
 * path, such as a pipe, a link, an oversized file or a locked folder, and check what is replaced,
 * what is copied aside and what is logged.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>
#include <limits>

#include "platform/linux/JsonSettingsBackend.h"
#include "support/FakeLogSink.h"
#include "support/FileModesBindRoot.h"
#include "support/ManualScheduler.h"
#include "support/XvfbServer.h"

namespace nuvora::testing {
namespace {

// The settings folder does not exist when a test begins: either the store makes it or one of the
// helpers does. The scheduler is built from the clock, so the clock has to be declared before it.
struct JsonSettingsBackendTest : ::testing::Test {
    QTemporaryDir dir;
    ManualClock clock;
    ManualScheduler scheduler{clock};
    FakeLogSink log;
    QString folder() const { return dir.path() + QStringLiteral("/nuvora-island"); }
    QString path() const { return folder() + QStringLiteral("/settings.json"); }
    // A file that cannot be opened reads as empty. A contains check on it then simply fails, but
    // an empty result does not tell a missing file from an empty one.
    static QByteArray contents(const QString& file) {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QByteArray fileContents() const { return contents(path()); }
    // Replaces whatever the file held and makes the folders above it. The bytes are on disk when
    // this returns, because the QFile closes at the end of the scope; a store made afterwards sees
    // them.
    static void write(const QString& file, const QByteArray& bytes) {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(file).absolutePath()));
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    void writeFile(const QByteArray& bytes) { write(path(), bytes); }
    // The target need not exist. QFile::link fails when something is already at the path, so a
    // test that links more than once clears the folder first.
    void linkTo(const QString& target) {
        ASSERT_TRUE(QDir().mkpath(folder()));
        ASSERT_TRUE(QFile::link(target, path()));
    }
    // The copies set aside, oldest first.
    QStringList asideCopies() const {
        // System adds what Files alone leaves out, such as pipes, devices and links that lead
        // nowhere, so that a copy of the wrong kind would be counted too.
        return QDir(folder()).entryList({QStringLiteral("settings.json.unreadable-*")}, QDir::Files | QDir::System,
                                        QDir::Name);
    }
};

// Nothing here flushes or moves the clock: the values reach the file because the first store saves
// what is pending when its scope ends.
TEST_F(JsonSettingsBackendTest, TypesSurviveARestart) {
    {
        JsonSettingsBackend store(path(), scheduler, &log);
        store.setValue(QStringLiteral("flag"), true);
        store.setValue(QStringLiteral("number"), 1.0);  // a whole number stays a number, not a Boolean
        store.setValue(QStringLiteral("text"), QStringLiteral("Main Display"));
        // Text that spells a Boolean. It must come back as a string, while the flag above comes
        // back as a Boolean.
        store.setValue(QStringLiteral("textTrue"), QStringLiteral("true"));
    }
    JsonSettingsBackend reread(path(), scheduler, &log);
    EXPECT_TRUE(reread.value(QStringLiteral("flag"))->isBool());
    EXPECT_TRUE(reread.value(QStringLiteral("number"))->isDouble());
    EXPECT_EQ(reread.value(QStringLiteral("number"))->toDouble(), 1.0);
    EXPECT_EQ(reread.value(QStringLiteral("text"))->toString(), QStringLiteral("Main Display"));
    EXPECT_TRUE(reread.value(QStringLiteral("textTrue"))->isString());
    // An absent key gives an empty optional. That differs from a key stored as null, which does
    // have a value.
    EXPECT_FALSE(reread.value(QStringLiteral("absent")).has_value());
    // The first store started without a file. A first run is no failure, so it must not be logged.
    EXPECT_TRUE(log.lines.isEmpty());
}

TEST_F(JsonSettingsBackendTest, WritesAreVisibleAtOnceAndReachTheFileAfterTheFlushDelay) {
    JsonSettingsBackend store(path(), scheduler, &log);
    store.setValue(QStringLiteral("a"), 1.5);
    store.setValue(QStringLiteral("b"), false);
    // Read before any time has passed, so this answer can only come from memory.
    EXPECT_EQ(store.value(QStringLiteral("a"))->toDouble(), 1.5);
    EXPECT_FALSE(QFile::exists(path())) << "writes are gathered";
    // Advancing by exactly the delay is enough. One save then carries both changes.
    scheduler.advanceSeconds(JsonSettingsBackend::kFlushDelaySeconds);
    // The checks on the file's text rely on the one space that Qt's indented JSON puts after the
    // colon.
    EXPECT_TRUE(fileContents().contains("\"a\": 1.5"));
    EXPECT_TRUE(fileContents().contains("\"b\": false"));
}

TEST_F(JsonSettingsBackendTest, ForeignValuesAreKeptAsTheyAre) {
    // An array where a style would be expected, a key with a number in its name and an ordinary
    // number: the store has to carry all three through a save without judging them.
    writeFile(R"({"islandStyle": ["notch"], "lastSeenAnnouncement_7": true, "sizeScale": 1.2})");
    JsonSettingsBackend store(path(), scheduler, &log);
    EXPECT_TRUE(store.value(QStringLiteral("islandStyle"))->isArray());
    // Saving writes the whole file again, so the two other keys survive only if they were kept
    // from the first read.
    store.setValue(QStringLiteral("sizeScale"), 0.9);
    store.flush();
    JsonSettingsBackend reread(path(), scheduler, &log);
    EXPECT_TRUE(reread.value(QStringLiteral("islandStyle"))->isArray()) << "only the written key changes";
    EXPECT_TRUE(reread.value(QStringLiteral("lastSeenAnnouncement_7"))->toBool());
    EXPECT_EQ(reread.value(QStringLiteral("sizeScale"))->toDouble(), 0.9);
}

TEST_F(JsonSettingsBackendTest, UnreadableFileIsSetAsideBeforeTheFirstWriteReplacesIt) {
    writeFile("{ this is not json");
    JsonSettingsBackend store(path(), scheduler, &log);
    // Broken JSON acts like an empty store, so callers fall back to their defaults.
    EXPECT_FALSE(store.value(QStringLiteral("anything")).has_value());
    EXPECT_EQ(fileContents(), QByteArray("{ this is not json")) << "reading never rewrites the file";
    // The first change is what triggers the copy. Until then the broken file stays in place under
    // its own name.
    store.setValue(QStringLiteral("showInDock"), true);
    store.flush();
    QDir folder(dir.path() + QStringLiteral("/nuvora-island"));
    const QStringList aside = folder.entryList({QStringLiteral("settings.json.unreadable-*")}, QDir::Files);
    // Has to stop the test on failure, because first() below needs an entry.
    ASSERT_EQ(aside.size(), 1);
    QFile copy(folder.filePath(aside.first()));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), QByteArray("{ this is not json"));
    EXPECT_TRUE(fileContents().contains("\"showInDock\": true"));
}

TEST_F(JsonSettingsBackendTest, NonFiniteNumberReadsBackInThisRunAndIsStoredAsNull) {
    {
        JsonSettingsBackend store(path(), scheduler, &log);
        // JSON cannot express infinity, and Qt writes null in its place. The value therefore
        // differs between this run and the next: infinity now, null after a restart.
        store.setValue(QStringLiteral("hudDuration"), std::numeric_limits<double>::infinity());
        EXPECT_TRUE(std::isinf(store.value(QStringLiteral("hudDuration"))->toDouble()));
    }
    // The store's scope has ended, so its pending change has been saved by now.
    EXPECT_TRUE(fileContents().contains("\"hudDuration\": null"));
    JsonSettingsBackend reread(path(), scheduler, &log);
    EXPECT_TRUE(reread.value(QStringLiteral("hudDuration"))->isNull());
}

TEST_F(JsonSettingsBackendTest, FailedSaveIsLoggedAndRetriedOnTheNextWrite) {
    // A file where the folder should be: the folder cannot be made.
    QFile blocker(dir.path() + QStringLiteral("/nuvora-island"));
    // Opening for writing is what creates the empty file.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    JsonSettingsBackend store(path(), scheduler, &log);
    store.setValue(QStringLiteral("a"), true);
    store.flush();
    // The one failed save gives one line. Nothing was logged on opening, where there was simply no
    // settings file to read.
    EXPECT_EQ(log.lines.size(), 1);
    EXPECT_TRUE(store.value(QStringLiteral("a"))->toBool()) << "the value stays for this run";
    ASSERT_TRUE(QFile::remove(blocker.fileName()));
    // A new change starts a new attempt. It must bring "a" along from the failed one, so a save
    // cannot consist of the latest change alone.
    store.setValue(QStringLiteral("b"), true);
    store.flush();
    EXPECT_TRUE(fileContents().contains("\"a\": true"));
}

TEST_F(JsonSettingsBackendTest, WhatIsNotARegularFileIsNeitherReadNorReplaced) {
    // A pipe would block the start for ever and a device be read without end;
    // a folder cannot hold settings. The defaults apply and nothing is written
    // over them.
    const struct {
        const char* what;
        // Puts the odd thing at the given path. It returns void because the ASSERT macros can only
        // be used in functions that do.
        std::function<void(const QString&)> make;
    } cases[] = {
        {"pipe", [](const QString& p) { ASSERT_EQ(::mkfifo(QFile::encodeName(p).constData(), 0600), 0); }},
        {"folder", [](const QString& p) { ASSERT_TRUE(QDir().mkpath(p)); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh folder and a fresh log for each case, so that the count of lines below starts
        // from zero.
        QTemporaryDir home;
        const QString at = home.filePath(QStringLiteral("settings.json"));
        c.make(at);
        FakeLogSink heard;
        {
            // Nobody writes to the pipe, so a plain open for reading would hang right here.
            JsonSettingsBackend store(at, scheduler, &heard);
            EXPECT_FALSE(store.value(QStringLiteral("hasCompletedOnboarding")).has_value());
            store.setValue(QStringLiteral("hasCompletedOnboarding"), true);
            store.flush();
            store.setValue(QStringLiteral("showInDock"), true);
            store.flush();
            EXPECT_TRUE(store.value(QStringLiteral("showInDock"))->toBool()) << "kept for this run";
        }
        const QFileInfo after(at);
        EXPECT_FALSE(after.isFile()) << "still what the user made";
        // Two changes are flushed and neither can be saved, yet only one line tells of it: 1 for
        // reading plus 1 for saving makes 2. A locked folder is treated differently, where a new
        // change that fails is reported again.
        EXPECT_EQ(heard.lines.size(), 2) << "once unreadable, once not saved: " << heard.lines.join('|').toStdString();
    }
}

TEST_F(JsonSettingsBackendTest, ALinkOntoSomethingElseGivesWayToOurOwnFile) {
    // The link's target is left exactly as it was, whatever it is.
    const struct {
        const char* what;
        QString target;
        // Left empty for the device, which the test must not write to and whose content it cannot
        // compare.
        QByteArray targetBytes;  // written first when not empty
        bool copiedAside;
    } cases[] = {
        {"text file", dir.filePath(QStringLiteral("notes.txt")), "my own notes\n", true},
        {"JSON that is no object", dir.filePath(QStringLiteral("list.json")), "[1, 2, 3]", true},
        {"endless device", QStringLiteral("/dev/zero"), {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The link could not be made over the file of the previous case, and a copy left from that
        // case would be counted in this one.
        QDir(folder()).removeRecursively();
        if (!c.targetBytes.isEmpty()) write(c.target, c.targetBytes);
        linkTo(c.target);
        {
            JsonSettingsBackend store(path(), scheduler, &log);
            EXPECT_FALSE(store.value(QStringLiteral("showInDock")).has_value());
            store.setValue(QStringLiteral("showInDock"), true);
        }
        const QFileInfo settings(path());
        // Asked separately because isFile follows links: a link to a regular file would pass the
        // next check as well.
        EXPECT_FALSE(settings.isSymLink());
        EXPECT_TRUE(settings.isFile());
        EXPECT_TRUE(fileContents().contains("\"showInDock\": true"));
        if (!c.targetBytes.isEmpty()) {
            EXPECT_EQ(contents(c.target), c.targetBytes) << "the target is untouched";
        }
        // Matters most for the device, whose bytes are not compared above.
        EXPECT_TRUE(QFileInfo(c.target).exists());
        const QStringList aside = asideCopies();
        // Both files are copied, the valid JSON list too, since settings have to be an object. The
        // device has no end, so no copy of it could ever be finished.
        ASSERT_EQ(aside.size(), c.copiedAside ? 1 : 0);
        if (c.copiedAside) {
            EXPECT_EQ(contents(QDir(folder()).filePath(aside.first())), c.targetBytes);
        }
    }
}

TEST_F(JsonSettingsBackendTest, ALinkOntoSettingsElsewhereIsUpdatedInPlace) {
    // A dotfiles folder: the link stays, its target takes the writes; a link
    // made before the first run gets its target created.
    const QString kept = dir.filePath(QStringLiteral("dotfiles/nuvora.json"));
    // Is not written here, so its link leads nowhere at first. Its folder does exist, because
    // writing the other target makes it.
    const QString fresh = dir.filePath(QStringLiteral("dotfiles/fresh.json"));
    write(kept, R"({"sizeScale": 1.2})");
    for (const QString& target : {kept, fresh}) {
        SCOPED_TRACE(target.toStdString());
        QDir(folder()).removeRecursively();
        linkTo(target);
        {
            JsonSettingsBackend store(path(), scheduler, &log);
            // Saves twice, first by the flush and then when the scope ends. The second save shows
            // that the link still leads to the target after the first.
            store.setValue(QStringLiteral("showInDock"), true);
            store.flush();
            store.setValue(QStringLiteral("showInDock"), false);
        }
        EXPECT_TRUE(QFileInfo(path()).isSymLink());
        EXPECT_TRUE(contents(target).contains("\"showInDock\": false"));
        EXPECT_TRUE(asideCopies().isEmpty());
    }
    // The key that was in the target before the link was made is still there, so the file was read
    // through the link and not started afresh.
    EXPECT_TRUE(contents(kept).contains("\"sizeScale\": 1.2"));
    // A link whose target does not exist yet counts as a first run and not as an unreadable file.
    EXPECT_TRUE(log.lines.isEmpty()) << log.lines.join('|').toStdString();
}

TEST_F(JsonSettingsBackendTest, AFileAboveTheSizeBoundIsNotReadAndIsSetAside) {
    // Valid settings, only far too large: never parsed, copied aside byte for byte.
    const QByteArray huge = "{\"filler\": \"" + QByteArray(JsonSettingsBackend::kMaxFileBytes, 'x') + "\"}";
    // The filler alone is as long as the bound. The 12 bytes before it and the 2 after it put the
    // file 14 bytes above.
    writeFile(huge);
    JsonSettingsBackend store(path(), scheduler, &log);
    EXPECT_FALSE(store.value(QStringLiteral("filler")).has_value());
    store.setValue(QStringLiteral("showInDock"), true);
    store.flush();
    const QStringList aside = asideCopies();
    ASSERT_EQ(aside.size(), 1);
    // Comparing sizes is enough to catch a copy that was cut off at the bound.
    EXPECT_EQ(QFileInfo(QDir(folder()).filePath(aside.first())).size(), huge.size());
    EXPECT_TRUE(fileContents().contains("\"showInDock\": true"));
}

TEST_F(JsonSettingsBackendTest, AFileThatCannotBeCopiedAsideIsNotReplaced) {
    // Writable but not readable: without a copy its keys would be lost.
    writeFile(R"({"sizeScale": 1.2})");
    // Leaves the owner with write access only, so opening the file to replace it would succeed
    // while reading it fails.
    ASSERT_TRUE(QFile::setPermissions(path(), QFile::WriteOwner));
    // File modes do not normally stop root. The test depends on them, so it asserts that they bind
    // before the store first touches the file.
    FileModesBindRoot bind;
    ASSERT_TRUE(bind.binding());
    JsonSettingsBackend store(path(), scheduler, &log);
    store.setValue(QStringLiteral("showInDock"), true);
    store.flush();
    store.setValue(QStringLiteral("showInDock"), false);
    store.flush();
    EXPECT_FALSE(store.value(QStringLiteral("showInDock"))->toBool()) << "kept for this run";
    EXPECT_TRUE(asideCopies().isEmpty());
    EXPECT_EQ(log.lines.size(), 2) << "once unreadable, once not saved: " << log.lines.join('|').toStdString();
    // Reading is allowed again so that the test itself can look at the content.
    ASSERT_TRUE(QFile::setPermissions(path(), QFile::ReadOwner | QFile::WriteOwner));
    EXPECT_EQ(fileContents(), QByteArray(R"({"sizeScale": 1.2})")) << "the user's file as it was";

    // Once it can be read, the next write sets it aside and saves.
    store.setValue(QStringLiteral("showInDock"), true);
    // The same store saves now, so an earlier refusal does not stop it for the rest of the run.
    store.flush();
    EXPECT_EQ(asideCopies().size(), 1);
    EXPECT_TRUE(fileContents().contains("\"showInDock\": true"));
}

TEST_F(JsonSettingsBackendTest, ReadOnlyFolderKeepsTheSettingsForTheRun) {
    ASSERT_TRUE(QDir().mkpath(folder()));
    // The folder can be listed and entered, but no file can be created in it.
    ASSERT_TRUE(QFile::setPermissions(folder(), QFile::ReadOwner | QFile::ExeOwner));
    {
        FileModesBindRoot bind;
        ASSERT_TRUE(bind.binding());
        JsonSettingsBackend store(path(), scheduler, &log);
        store.setValue(QStringLiteral("showInDock"), true);
        store.flush();
        EXPECT_TRUE(store.value(QStringLiteral("showInDock"))->toBool());
        EXPECT_EQ(log.lines.size(), 1);
        // Quitting saves once more with nothing changed: tried, not logged again.
        store.flush();
        EXPECT_EQ(log.lines.size(), 1) << log.lines.join('|').toStdString();
        // Left unsaved on purpose, so that the store still has something to write when its scope
        // ends.
        store.setValue(QStringLiteral("showInDock"), false);
    }  // a change since: its last flush fails too, and reports through the log it was given
    // One line for the first failed flush and one for the last. The repeated flush in between
    // added none because nothing had changed.
    EXPECT_EQ(log.lines.size(), 2);
    EXPECT_FALSE(QFile::exists(path()));
    // Gives the folder its write permission back before the temporary folder is removed.
    QFile::setPermissions(folder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST_F(JsonSettingsBackendTest, AChangeStillInItsBatchIsWrittenWhenTheXServerGoes) {
    // Qt ends the program with exit() when its X connection breaks; a change
    // made just before must still reach the file. The probe's batch never
    // comes due, so only that exit path can write it.
    if (XvfbServer::executable().isEmpty()) GTEST_SKIP() << "Xvfb is not installed";
    XvfbServer server;
    ASSERT_TRUE(server.running());
    QProcess probe;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Ties the probe to the private server, so that killing it breaks the probe's connection and
    // no other program's. Qt is held to xcb, and the Wayland variable goes so that no running
    // desktop is used instead.
    env.insert(QStringLiteral("DISPLAY"), server.display());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    probe.setProcessEnvironment(env);
    // Errors go to the test's own output, which leaves the standard output to the "ready" line.
    probe.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    probe.start(QStringLiteral(NUVORA_SETTINGS_PROBE), {path()});
    ASSERT_TRUE(probe.waitForStarted(10000));
    // Output can arrive in pieces, so it is gathered until the whole line is there.
    QByteArray out;
    while (!out.contains("ready\n") && probe.waitForReadyRead(10000)) out += probe.readAllStandardOutput();
    ASSERT_TRUE(out.contains("ready\n")) << out.toStdString();
    // Without this check, a file written before the server went would pass for one saved on exit.
    EXPECT_FALSE(QFile::exists(path())) << "still in its batch";
    ASSERT_TRUE(server.kill());
    if (!probe.waitForFinished(10000)) probe.kill();
    // Only says that no signal ended the probe. The exit code is left open, since Qt reports a
    // lost display as an error.
    EXPECT_EQ(probe.exitStatus(), QProcess::NormalExit);
    EXPECT_TRUE(fileContents().contains("\"changedLast\": true")) << fileContents().toStdString();
}

}  // namespace
}  // namespace nuvora::testing
