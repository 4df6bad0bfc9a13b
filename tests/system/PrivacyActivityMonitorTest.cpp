/*
 * Checks how readings of microphone, camera, location, screen recording and calls become published
 * flags and events. The shared setup feeds snapshots one poll at a time through
 * applyHardwareSnapshot, because most rules depend on a run of polls: how many in a row switch a
 * state on or off. Other tests call the static functions that judge one window, process, tab
 * listing or battery list, and so need no history. One test follows the loop itself, where a job
 * on the executor takes a snapshot, the scheduler applies it, and only then does the wait for the
 * next one begin.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "support/FakeAccessoryBatteries.h"
#include "support/FakeActivitySensor.h"
#include "support/FakeProcessList.h"
#include "support/FakeRunningApplications.h"
#include "support/FakeScriptRunner.h"
#include "support/FakeWindowList.h"
#include "support/FakeWorkspace.h"
#include "support/ManualScheduler.h"
#include "support/SteppableExecutor.h"
#include "system/PrivacyActivityMonitor.h"

namespace nuvora::testing {
namespace {

using Kind = PrivacyIndicatorKind;
using Snapshot = PrivacyActivityMonitor::HardwareSnapshot;

// Answers each browser's tab script by the application its first line names.
struct TabScripts final : ScriptRunner {
    std::map<QString, QString> byBrowser;  // "Safari", "Google Chrome", ...
    QStringList asked;
    std::optional<QString> run(const QString& script) override {
        // For a script that starts with tell application "Safari", cutting the first line at the
        // quotation marks leaves Safari as the second piece.
        const QString first = script.section(QLatin1Char('\n'), 0, 0);
        const QString app = first.section(QLatin1Char('"'), 1, 1);
        // Noted before the lookup, so a browser without an answer is still on record as asked.
        asked << app;
        const auto it = byBrowser.find(app);
        if (it == byBrowser.end()) return std::nullopt;
        return it->second;
    }
};

struct Monitor {
    ManualClock clock;
    ManualScheduler scheduler{clock};
    SteppableExecutor executor{scheduler};
    // The sensors and lists are read when a snapshot is taken, not when the monitor is built, so
    // tests may set them at any time before that.
    FakeActivitySensor microphone, camera, location;
    FakeWindowList windows;
    FakeProcessList processes;
    TabScripts scripts;
    FakeRunningApplications applications;
    FakeWorkspace workspace;
    FakeAccessoryBatteries accessories;
    PrivacyActivityMonitor::Sources sources{microphone, camera,       location,  windows,    processes,
                                            scripts,    applications, workspace, accessories};
    // Comes after everything it is built from. Construction also queues the first snapshot job,
    // which stays unrun in the tests that apply their own snapshots.
    PrivacyActivityMonitor monitor{sources, scheduler, executor, clock};
    std::vector<std::string> events;

    Monitor() {
        monitor.onScreenRecordingChanged = [this](bool on) { events.push_back(on ? "rec on" : "rec off"); };
        monitor.onCallAppDetected = [this](const QString& n) { events.push_back("call " + n.toStdString()); };
        monitor.onCallAppEnded = [this] { events.push_back("call ended"); };
    }
    void apply(Snapshot s) { monitor.applyHardwareSnapshot(s); }
    // One poll with the given microphone state. Since calls are judged from the same snapshot,
    // mic(true) together with a call application or a web call also starts a call.
    void mic(bool on, QStringList running = {}, std::optional<QString> web = std::nullopt) {
        Snapshot s;
        s.mic = on;
        s.runningApplications = std::move(running);
        s.webCallApp = std::move(web);
        apply(s);
    }
    // One poll that concerns only screen recording.
    void rec(bool on) {
        Snapshot s;
        s.screenRec = on;
        apply(s);
    }
};

TEST(PrivacyActivityMonitorTest, ActiveIndicatorsOrderAndGating) {
    // Each of the two switches hides its own part: showPrivacy covers camera, microphone and
    // location, showRecording covers the recording alone. Whatever remains keeps one order, with
    // the recording first.
    const struct {
        bool recording, camera, mic, location, showPrivacy, showRecording;
        std::vector<Kind> expected;
    } cases[] = {
        {true, true, true, true, true, true, {Kind::screenRecording, Kind::camera, Kind::mic, Kind::location}},
        {true, true, true, true, false, true, {Kind::screenRecording}},
        {true, true, true, true, true, false, {Kind::camera, Kind::mic, Kind::location}},
        {true, false, false, false, false, false, {}},
        {false, false, true, true, true, true, {Kind::mic, Kind::location}},
        {false, false, false, false, true, true, {}},
    };
    Monitor m;
    for (const auto& c : cases) {
        // The flags are set directly, without polls, so no counting of polls gets in the way. All
        // four are overwritten for each row, which is why one monitor can serve the whole table.
        m.monitor.isScreenRecording = c.recording;
        m.monitor.isCameraActive = c.camera;
        m.monitor.isMicActive = c.mic;
        m.monitor.isLocationActive = c.location;
        EXPECT_EQ(m.monitor.activeIndicators(c.showPrivacy, c.showRecording), c.expected);
    }
}

TEST(PrivacyActivityMonitorTest, KindRawValuesAreTheirIdentity) {
    EXPECT_EQ(enumId(Kind::screenRecording), QStringLiteral("screenRecording"));
    EXPECT_EQ(fromRawValue<Kind>(u"mic"), Kind::mic);
    EXPECT_EQ(fromRawValue<Kind>(u"Mic"), std::nullopt);
    // This is the declared order, with the recording last. It differs from the display order of
    // activeIndicators, which puts the recording first.
    EXPECT_EQ(allCases<Kind>(), (std::array{Kind::camera, Kind::mic, Kind::location, Kind::screenRecording}));
}

// Raw readings, one a poll, and the flag after each.
TEST(PrivacyActivityMonitorTest, PrivacyFlagsGoOnAtOnceAndOffAfterThreeQuietPolls) {
    Monitor m;
    // Polls 1 and 2 are quiet but poll 3 is active again and restarts the count. Polls 4 and 5 are
    // then the first two quiet ones, and the flag drops at poll 6, the third.
    const std::vector<std::pair<bool, bool>> polls = {
        {true, true}, {false, true}, {false, true}, {true, true}, {false, true}, {false, true}, {false, false},
        {false, false},
    };
    for (std::size_t i = 0; i < polls.size(); ++i) {
        Snapshot s;
        // All three flags follow the same rule, so one series of readings drives them together.
        s.mic = s.cam = s.location = polls[i].first;
        m.apply(s);
        EXPECT_EQ(m.monitor.isMicActive.get(), polls[i].second) << "poll " << i;
        EXPECT_EQ(m.monitor.isCameraActive.get(), polls[i].second) << "poll " << i;
        EXPECT_EQ(m.monitor.isLocationActive.get(), polls[i].second) << "poll " << i;
    }
}

TEST(PrivacyActivityMonitorTest, RecordingHysteresisAsRawSequences) {
    // Recording needs two equal polls in a row in either direction, unlike the privacy flags,
    // which go on at the first. In the alternating row each negative poll cancels the positive one
    // before it, so the recording never starts. In the last row the negatives come singly and
    // never end it.
    const struct {
        const char* name;
        std::vector<bool> raw;
        std::vector<std::string> events;
        bool recordingAtEnd;
    } cases[] = {
        {"under way at launch: on at the second poll", {true, true}, {"rec on"}, true},
        {"alternating never switches on", {true, false, true, false, true, false}, {}, false},
        {"two negative polls end it at the second", {true, true, false, false}, {"rec on", "rec off"}, false},
        // Mended: one bad poll no longer ends the recording ("Recording Saved").
        {"one bad poll keeps it going", {true, true, false, true, true, false, true}, {"rec on"}, true},
    };
    for (const auto& c : cases) {
        Monitor m;
        for (bool r : c.raw) m.rec(r);
        EXPECT_EQ(m.events, c.events) << c.name;
        EXPECT_EQ(m.monitor.isScreenRecording.get(), c.recordingAtEnd) << c.name;
    }
}

TEST(PrivacyActivityMonitorTest, RecordingStartDateIsThePollThatSwitchedItOn) {
    Monitor m;
    m.rec(true);
    // Puts 1.2 s between the two polls, so the check below can tell the poll that confirmed the
    // recording from the one that first saw it.
    m.clock.advance(seconds(1.2));
    m.rec(true);
    EXPECT_EQ(m.monitor.screenRecordingStartDate.get(), m.clock.now());
    m.rec(false);
    m.rec(false);
    EXPECT_EQ(m.monitor.screenRecordingStartDate.get(), std::nullopt);
}

TEST(PrivacyActivityMonitorTest, DemosOverrideTheMachineAndEndAtOnce) {
    Monitor m;
    m.monitor.toggleDemoPrivacyDot(Kind::mic);
    EXPECT_TRUE(m.monitor.isMicActive.get());
    // Three quiet polls would normally clear the flag; the demo has to hold it through them.
    m.mic(false);
    m.mic(false);
    m.mic(false);
    EXPECT_TRUE(m.monitor.isMicActive.get());
    m.monitor.toggleDemoPrivacyDot(Kind::mic);
    // Ending the demo clears the flag at once, without another three quiet polls.
    EXPECT_FALSE(m.monitor.isMicActive.get());

    m.monitor.toggleDemoPrivacyDot(Kind::screenRecording);
    // A demo recording raises the same event as a real one and also sets a start date, so
    // listeners cannot tell the two apart.
    EXPECT_EQ(m.events, (std::vector<std::string>{"rec on"}));
    EXPECT_TRUE(m.monitor.screenRecordingStartDate.get().has_value());
    m.monitor.toggleDemoPrivacyDot(Kind::screenRecording);
    EXPECT_EQ(m.events, (std::vector<std::string>{"rec on", "rec off"}));
    m.rec(false);
    // The demo leaves no credit behind: one positive poll after it is still only the first of the
    // two required.
    m.rec(true);
    EXPECT_FALSE(m.monitor.isScreenRecording.get());

    m.monitor.toggleDemoAllPrivacyDots();
    // The demo of all dots covers the three privacy kinds and leaves the recording out, although
    // both switches are on here.
    EXPECT_EQ(m.monitor.activeIndicators(true, true), (std::vector{Kind::camera, Kind::mic, Kind::location}));
    m.monitor.toggleDemoAllPrivacyDots();
    EXPECT_TRUE(m.monitor.activeIndicators(true, true).empty());
}

TEST(PrivacyActivityMonitorTest, AssistantInFrontIsSetAgainAfterBeingCleared) {
    Monitor m;
    m.workspace.frontmost = QStringLiteral("com.apple.Siri");
    m.mic(false);
    EXPECT_TRUE(m.monitor.isSiriActive.get());
    // Stands for other code clearing the flag while the assistant is still in front. The next poll
    // must set it again although the frontmost application has not changed.
    m.monitor.isSiriActive = false;
    m.mic(false);
    EXPECT_TRUE(m.monitor.isSiriActive.get());
}

TEST(PrivacyActivityMonitorTest, WindowAndProcessRules) {
    // Owner and title both count. The same title passes for "ControlCenter" and fails for "Control
    // Center" with a space, and the browser row fails in spite of holding both keywords. Title
    // keywords are matched without regard to case, also in Vietnamese, and "LocationMenu" counts
    // even with an empty title.
    const struct {
        const char* owner;
        const char* title;
        bool recording;
        bool location;
    } windows[] = {
        {"QuickTime Player", "Screen RECORDING", true, false},
        {"QuickTime Player", "Ghi màn hình", true, false},
        {"QuickTime Player", "Holiday.mov", false, false},
        {"ControlCenter", "Stop Recording", true, false},
        {"Control Center", "Stop Recording", false, false},
        {"SystemUIServer", "screenRecording", true, false},
        {"LocationMenu", "", false, true},
        {"controlcenter", "Location in use", false, true},
        {"SystemUIServer", "Định vị", false, true},
        {"Firefox", "Stop recording - location", false, false},
    };
    for (const auto& w : windows) {
        // Read as UTF-8 because some titles hold Vietnamese letters, which Latin-1 would garble so
        // that no keyword matched.
        const OwnedWindow window{QString::fromUtf8(w.owner), QString::fromUtf8(w.title)};
        EXPECT_EQ(PrivacyActivityMonitor::isRecordingWindow(window), w.recording) << w.owner << " / " << w.title;
        EXPECT_EQ(PrivacyActivityMonitor::isLocationWindow(window), w.location) << w.owner << " / " << w.title;
    }
    // Names are compared whole and with their case, so "screencaptureui", "obs-ffmpeg-mux" and
    // "Peek" are no recorders. Linux cuts a process name to 15 characters, which is why
    // "simplescreenrec" is listed in that short form.
    const struct {
        const char* comm;
        bool recorder;
    } processes[] = {
        {"screencapture", true}, {"screencaptureui", false}, {"obs", true},      {"obs-ffmpeg-mux", false},
        {"simplescreenrec", true}, {"kazam", true},          {"vokoscreenNG", true}, {"peek", true},
        {"Peek", false},
    };
    for (const auto& p : processes) {
        EXPECT_EQ(PrivacyActivityMonitor::isRecorderProcess(QString::fromLatin1(p.comm)), p.recorder) << p.comm;
    }
}

TEST(PrivacyActivityMonitorTest, RecordingReadingAsksTheProcessesOnlyWithoutARecordingWindow) {
    FakeWindowList windows;
    FakeProcessList processes;
    processes.names = {QStringLiteral("bash"), QStringLiteral("obs")};
    windows.list = std::vector<OwnedWindow>{{QStringLiteral("QuickTime Player"), QStringLiteral("Recording")}};
    EXPECT_TRUE(PrivacyActivityMonitor::checkScreenRecordingActive(windows, processes));
    // A recording window settles the question, so the process list is not read at all.
    EXPECT_EQ(processes.readCount, 0);
    // This window is no recording, so the answer now comes from obs in the process list.
    windows.list = std::vector<OwnedWindow>{{QStringLiteral("QuickTime Player"), QStringLiteral("Movie")}};
    EXPECT_TRUE(PrivacyActivityMonitor::checkScreenRecordingActive(windows, processes));
    // An absent window list is not an error: the check goes on to the processes, where only bash
    // is left.
    windows.list.reset();
    processes.names = {QStringLiteral("bash")};
    EXPECT_FALSE(PrivacyActivityMonitor::checkScreenRecordingActive(windows, processes));
}

TEST(PrivacyActivityMonitorTest, TabListingsAsATable) {
    // A listing has one address a line, marked ACTIVE or TAB, and a line without a mark is
    // accepted too. The start and landing pages of a meeting service are not calls, and the scan
    // goes on past them to the Zoom line. A Discord tab in the background is ignored when the
    // discordApp flag is set, but an active one counts. Slack counts only as the active tab of the
    // frontmost browser, because its address is the same with or without a call.
    const struct {
        const char* listing;
        bool frontmost;
        bool discordApp;
        std::optional<const char*> call;
    } cases[] = {
        {"ACTIVE||https://meet.google.com/abc-defg-hij\n", true, false, "Google Meet"},
        {"TAB||https://meet.google.com/\n", true, false, std::nullopt},
        {"TAB||https://meet.google.com/landing?x=1\nTAB||https://zoom.us/j/123\n", false, false, "Zoom Web"},
        {"TAB||https://discord.com/channels/1/2\n", false, true, std::nullopt},
        {"ACTIVE||https://discord.com/channels/1/2\n", false, true, "Discord Web"},
        {"TAB||https://discord.com/channels/1/2\n", false, false, "Discord Web"},
        {"ACTIVE||https://app.slack.com/client/T1/C2\n", true, false, "Slack Huddle"},
        {"ACTIVE||https://app.slack.com/client/T1/C2\n", false, false, std::nullopt},
        {"TAB||https://app.slack.com/client/T1/C2\n", true, false, std::nullopt},
        {"https://teams.microsoft.com/l/meetup\n", false, false, "Teams Web"},
        {"TAB||https://example.com/||Title\n", false, false, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto call = PrivacyActivityMonitor::webCallInTabListing(QString::fromLatin1(c.listing), c.frontmost,
                                                                      c.discordApp);
        // The table holds plain C strings, so a present one is converted first and an absent one
        // stays "no call".
        EXPECT_EQ(call, c.call ? std::optional<QString>(QString::fromLatin1(*c.call)) : std::nullopt) << c.listing;
    }
}

// Mended: page titles are not asked for, so a title holding a line break and
// a meeting address cannot pass for an address line.
TEST(PrivacyActivityMonitorTest, TabScriptsAskForAddressesOnly) {
    const QString safari = PrivacyActivityMonitor::tabScript(QStringLiteral("com.apple.Safari"));
    // TabScripts takes the browser's name from this first line, so a change to its wording or
    // quotation marks would also break the fake.
    EXPECT_TRUE(safari.startsWith(QStringLiteral("tell application \"Safari\"\n")));
    EXPECT_TRUE(safari.contains(QStringLiteral("        set ct to current tab of front window\n")));
    EXPECT_TRUE(safari.endsWith(QStringLiteral("    return out\nend tell")));
    const QString chrome = PrivacyActivityMonitor::tabScript(QStringLiteral("com.google.Chrome"));
    EXPECT_TRUE(chrome.startsWith(QStringLiteral("tell application \"Google Chrome\"\n")));
    // The two browsers use different words for the tab in front, "current tab" and "active tab",
    // so one script text cannot serve both.
    EXPECT_TRUE(chrome.contains(QStringLiteral("set ct to active tab of front window")));
    for (const QString& s : {safari, chrome}) {
        EXPECT_FALSE(s.contains(QStringLiteral("name of"))) << s.toStdString();
        EXPECT_FALSE(s.contains(QStringLiteral("title of"))) << s.toStdString();
    }
}

TEST(PrivacyActivityMonitorTest, WebCallScanAsksTheFrontmostBrowserFirst) {
    TabScripts scripts;
    scripts.byBrowser[QStringLiteral("Safari")] = QStringLiteral("TAB||https://whereby.com/room\n");
    scripts.byBrowser[QStringLiteral("Google Chrome")] = QStringLiteral("ACTIVE||https://meet.jit.si/room\n");
    // A QSet keeps no order of its own, so any order in which the browsers are asked comes from
    // the monitor.
    const QSet<QString> running{QStringLiteral("com.apple.Safari"), QStringLiteral("com.google.Chrome"),
                                QStringLiteral("org.mozilla.firefox")};
    EXPECT_EQ(PrivacyActivityMonitor::detectActiveWebCall(scripts, running, QStringLiteral("com.google.Chrome")),
              QStringLiteral("Jitsi Meet"));
    // Both browsers have a call to offer, but the scan stops at the first one found, so the second
    // is never asked.
    EXPECT_EQ(scripts.asked, QStringList{QStringLiteral("Google Chrome")});
    scripts.asked.clear();
    // With nothing in front, Safari comes before Chrome, and its answer again ends the scan.
    EXPECT_EQ(PrivacyActivityMonitor::detectActiveWebCall(scripts, running, QString()), QStringLiteral("Whereby"));
    EXPECT_EQ(scripts.asked, QStringList{QStringLiteral("Safari")});
}

TEST(PrivacyActivityMonitorTest, SnapshotAsksNoBrowserWithoutMicrophoneOrCamera) {
    Monitor m;
    m.applications.ids = {QStringLiteral("com.apple.Safari")};
    m.scripts.byBrowser[QStringLiteral("Safari")] = QStringLiteral("TAB||https://whereby.com/room\n");
    Snapshot s = PrivacyActivityMonitor::takeHardwareSnapshot(m.sources, QString());
    EXPECT_EQ(s.webCallApp, std::nullopt);
    // The call is there to be found, but without microphone or camera in use no script may be run.
    EXPECT_TRUE(m.scripts.asked.isEmpty());
    // The camera alone is enough to start the scan; the microphone stays off.
    m.camera.inUse = true;
    s = PrivacyActivityMonitor::takeHardwareSnapshot(m.sources, QString());
    EXPECT_TRUE(s.cam);
    EXPECT_EQ(s.webCallApp, QStringLiteral("Whereby"));
    EXPECT_EQ(s.runningApplications, m.applications.ids);
}

TEST(PrivacyActivityMonitorTest, CallDecision) {
    const QString zoom = QStringLiteral("us.zoom.xos");
    const QString slack = QStringLiteral("com.tinyspeck.slackmacgap");
    const QString chrome = QStringLiteral("com.google.Chrome");
    // Four sources are tried in turn: the call application in front, a web call when a browser is
    // in front, the running applications in their listed order, and last a web call from a browser
    // behind. The first row offers three candidates at once and takes Slack because it is in
    // front, although Zoom is listed earlier. In the row with the suffix nothing is running, so
    // the match can only come from the frontmost identifier.
    const struct {
        const char* name;
        QString front;
        QStringList running;
        std::optional<QString> web;
        std::string call;
    } cases[] = {
        {"the call app in front wins", slack, {zoom, slack}, QStringLiteral("Zoom Web"), "call Slack"},
        {"a web call in the frontmost browser beats background apps", chrome, {zoom, chrome},
         QStringLiteral("Google Meet"), "call Google Meet"},
        {"background apps in workspace order", QString(), {slack, zoom}, std::nullopt, "call Slack"},
        {"a keyword with a suffix still matches", QStringLiteral("us.zoom.xos.beta"), {}, std::nullopt, "call Zoom"},
        {"a web call in a background browser comes last", QString(), {chrome}, QStringLiteral("Whereby"),
         "call Whereby"},
    };
    for (const auto& c : cases) {
        Monitor m;
        m.workspace.frontmost = c.front;
        // One poll with the microphone on is enough to report a call; there is no second poll to
        // confirm it as there is for recordings.
        m.mic(true, c.running, c.web);
        EXPECT_EQ(m.events, std::vector<std::string>{c.call}) << c.name;
    }
}

TEST(PrivacyActivityMonitorTest, CallEndsAtTheFifthQuietPollAndDismissalLastsThirtySeconds) {
    Monitor m;
    const QStringList running{QStringLiteral("us.zoom.xos")};
    m.mic(true, running);
    EXPECT_EQ(m.monitor.activeCallAppName.get(), QStringLiteral("Zoom"));
    // The application keeps running throughout, so it is the silent microphone that ends the call.
    // Four quiet polls must not do it; the fifth, below, does.
    for (int i = 0; i < 4; ++i) m.mic(false, running);
    EXPECT_EQ(m.events, std::vector<std::string>{"call Zoom"});
    m.mic(false, running);
    EXPECT_EQ(m.events, (std::vector<std::string>{"call Zoom", "call ended"}));
    EXPECT_EQ(m.monitor.activeCallAppName.get(), std::nullopt);

    m.events.clear();
    m.mic(true, running);
    m.monitor.dismissCurrentCall();
    m.clock.advance(seconds(29));
    // At 29 s the dismissal still holds, so the log keeps its single entry although the microphone
    // is on and the application is running.
    m.mic(true, running);
    EXPECT_EQ(m.events, std::vector<std::string>{"call Zoom"});
    // Brings the time since the dismissal to 30.5 s, past the limit, and the same call is reported
    // as new.
    m.clock.advance(seconds(1.5));
    m.mic(true, running);
    EXPECT_EQ(m.events, (std::vector<std::string>{"call Zoom", "call Zoom"}));
}

TEST(PrivacyActivityMonitorTest, LoopAsksTheNextSnapshotOnlyAfterTheLastWasApplied) {
    Monitor m;
    m.microphone.inUse = true;
    ASSERT_EQ(m.executor.pendingCount(), 1u);
    // The snapshot job is queued at utility priority.
    EXPECT_EQ(m.executor.nextPriority(), TaskPriority::utility);
    // Far longer than one interval, but the first job has not run, so no second one may pile up
    // behind it.
    m.scheduler.advanceSeconds(5);
    EXPECT_EQ(m.executor.pendingCount(), 1u);  // still the first one
    m.executor.runAll();
    m.scheduler.runUntilIdle();
    EXPECT_TRUE(m.monitor.isMicActive.get());
    EXPECT_EQ(m.executor.pendingCount(), 0u);
    m.scheduler.advanceSeconds(1.1);
    EXPECT_EQ(m.executor.pendingCount(), 0u);
    // Reaches 1.2 s after the apply. The wait is counted from there and not from the moment the
    // job was queued.
    m.scheduler.advanceSeconds(0.1);
    EXPECT_EQ(m.executor.pendingCount(), 1u);
}

TEST(PrivacyActivityMonitorTest, AccessoryBatteryRule) {
    // Levels are brought into 1 to 100: the 0 is answered as 1 and the 140 as 100. "wh-1000xm4"
    // finds its entry in spite of the different case. The last name in the table below matches no
    // entry, yet gets the 55 of the first one.
    const std::vector<AccessoryBattery> accessories = {
        {QStringLiteral("Keyboard K380"), 55}, {QStringLiteral("WH-1000XM4"), 0}, {QStringLiteral("Buds"), 140}};
    const struct {
        const char* name;
        std::optional<int> percent;
    } cases[] = {
        {"wh-1000xm4", 1}, {"Buds", 100}, {"Nobody", std::nullopt}, {"My AirPods Pro", 55},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PrivacyActivityMonitor::batteryMatching(accessories, QString::fromLatin1(c.name)), c.percent)
            << c.name;
    }
    Monitor m;
    m.accessories.list = accessories;
    // Part of a name is enough, since "Keyboard" finds "Keyboard K380". This call goes through the
    // monitor's own accessory source, not a list passed in.
    EXPECT_EQ(m.monitor.queryBluetoothBattery(QStringLiteral("Keyboard")), 55);
}

TEST(PrivacyActivityMonitorTest, RegistryListingBlocks) {
    // Each "+-o" line opens a new block. The first block has a product but no level, the second a
    // level of 0, and the third one of 250.
    const QString listing = QStringLiteral(
        "+-o AppleHSBluetoothDevice  <class AppleHSBluetoothDevice>\n"
        "    {\n      \"Product\" = \"Magic Keyboard\"\n    }\n"
        "+-o BNBMouseDevice  <class BNBMouseDevice>\n"
        "    {\n      \"Product\" = \"Magic Mouse\"\n      \"BatteryPercent\" = 0\n    }\n"
        "+-o AppleDeviceManagementHIDEventService\n"
        "    {\n      \"Product\" = \"Jabra Elite\"\n      \"BatteryPercent\" = 250\n    }\n");
    // The second block answers in spite of the different case, and its 0 is raised to 1. The 250
    // checked next is lowered to 100 in the same way.
    EXPECT_EQ(PrivacyActivityMonitor::batteryFromRegistryListing(listing, QStringLiteral("magic mouse")), 1);
    EXPECT_EQ(PrivacyActivityMonitor::batteryFromRegistryListing(listing, QStringLiteral("Jabra Elite")), 100);
    // The matching block has no level of its own, and the level of the block after it must not be
    // taken instead.
    EXPECT_EQ(PrivacyActivityMonitor::batteryFromRegistryListing(listing, QStringLiteral("Magic Keyboard")),
              std::nullopt);
    // Every block qualifies for an AirPods name: the first with a level wins.
    EXPECT_EQ(PrivacyActivityMonitor::batteryFromRegistryListing(listing, QStringLiteral("AirPods Max")), 1);
    // A name that matches no product gives no level, even though other blocks have one.
    EXPECT_EQ(PrivacyActivityMonitor::batteryFromRegistryListing(listing, QStringLiteral("Sony")), std::nullopt);
}

}  // namespace
}  // namespace nuvora::testing
