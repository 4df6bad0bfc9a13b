/*
 * Checks how the connectivity monitor turns successive readings of the machine into published
 * values and change events. Most tests hand snapshots straight to applySnapshot, where the first
 * one seeds the state silently and later ones are compared with what is remembered. One test runs
 * the real loop instead: a job on the executor reads the sources, the scheduler applies the
 * result, and the next job follows a second later. The last test leaves the monitor object out and
 * reads focus state from JSON files in a temporary home folder.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <string>
#include <vector>

#include "support/FakeDisplayMirroring.h"
#include "support/FakeDoNotDisturb.h"
#include "support/FakeNetworkRadios.h"
#include "support/FakeRunningApplications.h"
#include "support/FakeWorkspace.h"
#include "support/ManualScheduler.h"
#include "support/SteppableExecutor.h"
#include "system/ConnectivityMonitor.h"

namespace nuvora::testing {
namespace {

using Snapshot = ConnectivityMonitor::SystemSnapshot;

// Wires the monitor to fakes and logs its callbacks as text in one list, so a test checks the
// order between different kinds of event as well as their content. The monitor reads the fakes
// when its job runs, so a test may still change them after construction.
struct Monitor {
    ManualClock clock;
    ManualScheduler scheduler{clock};
    SteppableExecutor executor{scheduler};
    FakeNetworkRadios radios;
    FakeDisplayMirroring mirroring;
    FakeDoNotDisturb dnd;
    FakeRunningApplications applications;
    FakeWorkspace workspace;
    QTemporaryDir home;
    ConnectivityMonitor::Sources sources{radios, mirroring, dnd, applications, workspace, home.path()};
    // Construction already queues one reading on the executor. Tests that apply snapshots by hand
    // never run it, so their first snapshot is the one that seeds.
    ConnectivityMonitor monitor{sources, scheduler, executor, clock};
    std::vector<std::string> events;

    Monitor() {
        monitor.onWiFiChanged = [this](bool on, const std::optional<QString>& ssid) {
            // A network without a name is logged as "-", which keeps "on, name unknown" apart from
            // "on" with a real name.
            events.push_back(std::string("wifi ") + (on ? "on " : "off ") + ssid.value_or(QStringLiteral("-")).toStdString());
        };
        monitor.onBluetoothChanged = [this](bool on) { events.push_back(on ? "bt on" : "bt off"); };
        monitor.onFocusChanged = [this](const QString& name, bool on) {
            events.push_back("focus " + name.toStdString() + (on ? " on" : " off"));
        };
        monitor.onScreenSharingChanged = [this](bool on, const QString& label) {
            events.push_back("sharing " + label.toStdString() + (on ? " on" : " off"));
        };
        monitor.onAirDropDetected = [this](const QString& name) { events.push_back("airdrop " + name.toStdString()); };
    }
};

// Bluetooth is on in every snapshot built here, so a series of them differs only in what the test
// means to change.
Snapshot wifi(bool on, std::optional<QString> ssid = std::nullopt) {
    Snapshot s;
    s.wifiOn = on;
    s.wifiSSID = std::move(ssid);
    s.bluetoothOn = true;
    return s;
}
// Keeps the network fixed for the same reason: events from a series of these can only be about
// focus.
Snapshot focus(bool on, const char* name) {
    Snapshot s = wifi(true, QStringLiteral("Home"));
    s.focusOn = on;
    s.focusName = QString::fromLatin1(name);
    return s;
}

TEST(ConnectivityMonitorTest, ApplySnapshotAsATable) {
    const QString home = QStringLiteral("Home");
    Snapshot mirrored = wifi(true, home);
    mirrored.screenMirroring = true;
    Snapshot sharingAndRecording = wifi(true, home);
    sharingAndRecording.runningApplications = {QStringLiteral("com.apple.ScreenSharingAgent"),
                                               QStringLiteral("com.apple.screencaptureui")};
    Snapshot btOff = wifi(true, home);
    btOff.bluetoothOn = false;
    // Some rows turn on what is remembered. After Home and Office, a poll without a name leaves
    // Office in place, so its return is no news and one event results. Focus needs two equal polls
    // in a row: a single Work between two off readings is dropped, while Work twice and then Sleep
    // twice gives two "on" events. The final "off" carries Sleep, the mode that ended, and not the
    // name in the snapshot.
    const struct {
        const char* name;
        std::vector<Snapshot> polls;  // the first seeds
        std::vector<std::string> events;
    } cases[] = {
        {"seeding is silent", {focus(true, "Work")}, {}},
        {"wifi off, then on", {wifi(true, home), wifi(false), wifi(true)}, {"wifi off -", "wifi on -"}},
        {"a new network, a vanished name kept",
         {wifi(true, home), wifi(true, QStringLiteral("Office")), wifi(true), wifi(true, QStringLiteral("Office"))},
         {"wifi on Office"}},
        {"bluetooth", {wifi(true, home), btOff, wifi(true, home)}, {"bt off", "bt on"}},
        {"a one-poll focus flicker is ignored",
         {focus(false, "Do Not Disturb"), focus(true, "Work"), focus(false, "Do Not Disturb"),
          focus(false, "Do Not Disturb")},
         {}},
        {"on after two polls, a mode switch after two more, off with the old name",
         {focus(false, "Do Not Disturb"), focus(true, "Work"), focus(true, "Work"), focus(true, "Sleep"),
          focus(true, "Sleep"), focus(false, "Do Not Disturb"), focus(false, "Do Not Disturb")},
         {"focus Work on", "focus Sleep on", "focus Sleep off"}},
        {"mirroring stop is labelled Screen Sharing",
         {wifi(true, home), mirrored, wifi(true, home)},
         {"sharing Screen Mirroring on", "sharing Screen Sharing off"}},
        {"sharing before the recording interface in one poll",
         {wifi(true, home), sharingAndRecording},
         {"sharing Screen Sharing on", "sharing Screen Recording on"}},
    };
    for (const auto& c : cases) {
        // A fresh monitor for each row, because both the seeding and the focus count carry over
        // from one snapshot to the next.
        Monitor m;
        for (const Snapshot& s : c.polls) m.monitor.applySnapshot(s);
        EXPECT_EQ(m.events, c.events) << c.name;
    }
}

TEST(ConnectivityMonitorTest, SeedingPublishesTheMachineState) {
    Monitor m;
    // The name before anything has been read. Seeding replaces it even though focus is off.
    EXPECT_EQ(m.monitor.focusName.get(), QStringLiteral("Focus"));
    m.monitor.applySnapshot(wifi(false));
    EXPECT_FALSE(m.monitor.isWiFiOn.get());
    EXPECT_EQ(m.monitor.focusName.get(), QStringLiteral("Do Not Disturb"));
    m.monitor.applySnapshot(focus(true, "Work"));
    m.monitor.applySnapshot(focus(true, "Work"));
    // Two off polls are needed to end the mode. They carry another name, which must not replace
    // Work in the published value.
    m.monitor.applySnapshot(focus(false, "Do Not Disturb"));
    m.monitor.applySnapshot(focus(false, "Do Not Disturb"));
    EXPECT_FALSE(m.monitor.isFocusActive.get());
    EXPECT_EQ(m.monitor.focusName.get(), QStringLiteral("Work"));
}

TEST(ConnectivityMonitorTest, AirDropInFrontIsReportedEveryNineSeconds) {
    Monitor m;
    Snapshot s = wifi(true);
    s.runningApplications = {QStringLiteral("com.apple.AirDrop")};
    // The application in front is set on the workspace, apart from the snapshot, so it has to be
    // in place before a snapshot is applied.
    m.workspace.frontmost = QStringLiteral("com.apple.AirDrop");
    m.monitor.applySnapshot(s);  // seeding
    int reports = 0;
    for (int second = 1; second <= 20; ++second) {
        // The first step after seeding reports at 1 s, and the following reports come nine seconds
        // apart. A fourth would fall at 28 s, after the loop has ended.
        m.clock.advance(seconds(1));
        m.monitor.applySnapshot(s);
        reports = int(m.events.size());
    }
    EXPECT_EQ(m.events.front(), "airdrop AirDrop");
    EXPECT_EQ(reports, 3);  // at 1, 10 and 19 s
}

TEST(ConnectivityMonitorTest, LoopReadsTheSourcesAndWaitsASecondAfterEachApply) {
    Monitor m;
    m.radios.wifiState = {true, QStringLiteral("Home")};
    m.radios.bluetooth = true;
    m.dnd.on = true;
    ASSERT_EQ(m.executor.pendingCount(), 1u);
    // The job reads the sources here, but nothing is published until the scheduler runs on the
    // next line.
    m.executor.runAll();
    m.scheduler.runUntilIdle();
    EXPECT_EQ(m.monitor.wifiSSID.get(), QStringLiteral("Home"));
    // Seeding takes focus as it stands, without waiting for a second poll. The home folder holds
    // no focus files, so the name is the general one.
    EXPECT_TRUE(m.monitor.isFocusActive.get());
    EXPECT_EQ(m.monitor.focusName.get(), QStringLiteral("Do Not Disturb"));
    EXPECT_TRUE(m.events.empty());

    m.radios.wifiState = {false, QStringLiteral("Home")};  // a name while off is never taken
    // The pause is counted from the apply above: nothing is queued after 0.9 s, and the next
    // reading is queued once the full second is reached.
    m.scheduler.advanceSeconds(0.9);
    EXPECT_EQ(m.executor.pendingCount(), 0u);
    m.scheduler.advanceSeconds(0.1);
    m.executor.runAll();
    m.scheduler.runUntilIdle();
    EXPECT_EQ(m.events, std::vector<std::string>{"wifi off -"});
}

// The focus files under a home folder of the test's own.
struct FocusFiles {
    QTemporaryDir home;
    QString db() const { return ConnectivityMonitor::focusDatabaseFolder(home.path()); }
    void write(const char* file, const char* json) {
        // ASSERT_* returns from this helper only, not from the test that called it, and it
        // compiles only because the helper returns void.
        ASSERT_TRUE(QDir().mkpath(db()));
        QFile f(QDir(db()).filePath(QString::fromLatin1(file)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The file is closed, and its data flushed, when f goes out of scope, so a read() that
        // follows sees the whole text.
        f.write(json);
    }
    ConnectivityMonitor::FocusState read() const { return ConnectivityMonitor::readFocusState(home.path()); }
};

TEST(ConnectivityMonitorTest, FocusFilesAsFixturePairs) {
    using State = ConnectivityMonitor::FocusState;
    // The custom mode sits in the second element of data, so a lookup that stopped at the first
    // would miss "Deep Work". The first element holds a mode whose name is empty.
    const char* configs = R"({"data":[{"modeConfigurations":{"m.empty":{"mode":{"name":""}}}},
        {"modeConfigurations":{"m.custom":{"mode":{"name":"Deep Work"}}}}]})";
    // The presence of a record is what means "on"; its details only supply the name. A record
    // without details is therefore still on, under the general name, while a missing folder,
    // broken JSON and an empty record list all give the default state.
    const struct {
        const char* name;
        const char* assertions;  // nullptr: no file
        State expected;
    } cases[] = {
        {"no folder", nullptr, State{}},
        {"not JSON", "{", State{}},
        {"no records", R"({"data":[{"storeAssertionRecords":[]}]})", State{}},
        {"the second element's record",
         R"({"data":[{"storeAssertionRecords":[]},{"storeAssertionRecords":[{"assertionDetails":
            {"assertionDetailsModeIdentifier":"m.custom"}}]}]})",
         State{true, QStringLiteral("Deep Work")}},
        {"a record without details", R"({"data":[{"storeAssertionRecords":[{}]}]})",
         State{true, QStringLiteral("Do Not Disturb")}},
        {"an empty configured name falls to the keywords",
         R"({"data":[{"storeAssertionRecords":[{"assertionDetails":{"assertionDetailsModeIdentifier":"m.empty"}}]}]})",
         State{true, QStringLiteral("Do Not Disturb")}},
    };
    for (const auto& c : cases) {
        FocusFiles f;
        // With no assertions neither file is written, so the folder itself does not exist in that
        // case.
        if (c.assertions) {
            f.write("Assertions.json", c.assertions);
            f.write("ModeConfigurations.json", configs);
        }
        EXPECT_EQ(f.read(), c.expected) << c.name;
    }
    const struct {
        const char* id;
        const char* name;
    } keywords[] = {
        {"com.apple.sleep.work-mode", "Sleep"},
        {"com.apple.focus.WORK", "Work"},
        {"com.apple.focus.reading-time", "Reading"},
        {"com.example.quiet", "Do Not Disturb"},
    };
    FocusFiles none;
    for (const auto& k : keywords) {
        // No configuration file exists here, so the name comes from the identifier alone. The
        // first one holds both "sleep" and "work" and gives Sleep, so the order of the keywords
        // counts. The upper-case WORK shows that case does not.
        EXPECT_EQ(ConnectivityMonitor::focusDisplayName(QString::fromLatin1(k.id), none.db()),
                  QString::fromLatin1(k.name));
    }
}

}  // namespace
}  // namespace nuvora::testing
