/*
 * Watches for microphone, camera, location and screen recording use, and names the call
 * application likely to be behind it. Each poll reads the sensors, window list, processes and
 * browser tabs on the executor, then applyHardwareSnapshot() smooths the readings through streak
 * counters before they reach the published flags. decideCall() works from those smoothed flags and
 * so must run after them. Demo switches are mixed into the same readings, which lets a demo
 * survive the polls that follow it. Accessory battery lookups stand apart from the loop and run on
 * request.
 */
#include "system/PrivacyActivityMonitor.h"

#include <QRegularExpression>

#include <algorithm>
#include <array>

#include "base/Clock.h"
#include "base/Executor.h"
#include "base/Scheduler.h"
#include "base/Shared.h"
#include "platform/ActivitySensor.h"
#include "platform/ProcessList.h"
#include "platform/RunningApplications.h"
#include "platform/ScriptRunner.h"
#include "platform/Workspace.h"

namespace nuvora {

namespace {

// Composed form first: a title that stores an accent as a separate character would otherwise not
// match the Vietnamese search words, though it looks the same.
QString lowered(const QString& s) { return s.normalized(QString::NormalizationForm_C).toLower(); }

bool containsAny(const QString& text, std::initializer_list<const char*> needles) {
    for (const char* n : needles) {
        // fromUtf8 and not fromLatin1, because some of the search words hold accented letters.
        if (text.contains(QString::fromUtf8(n))) return true;
    }
    return false;
}

struct CallKeyword {
    const char* keyword;
    const char* name;
};
// Tested in this order; Linux builds of these applications are mapped onto the
// same identifiers by the desktop's application table.
constexpr std::array<CallKeyword, 15> kCallBundleKeywords{{
    {"com.hnc.Discord", "Discord"},
    {"com.apple.FaceTime", "FaceTime"},
    {"com.vng.zalo", "Zalo"},
    {"com.facebook.archon", "Messenger"},
    {"us.zoom.xos", "Zoom"},
    {"com.microsoft.teams", "Teams"},
    {"com.tinyspeck.slackmacgap", "Slack"},
    {"ru.keepcoder.Telegram", "Telegram"},
    {"org.telegram.desktop", "Telegram"},
    {"net.whatsapp.WhatsApp", "WhatsApp"},
    {"com.skype.skype", "Skype"},
    {"com.cisco.webexmeetingsapp", "Webex"},
    {"jp.naver.line.mac", "LINE"},
    {"com.viber.osx", "Viber"},
    {"com.apple.VoiceMemos", "Voice Memos"},
}};

struct BrowserCallApp {
    const char* bundleID;
    const char* appName;  // as the script addresses it
    bool isSafari;
};
// Identifiers are compared whole here, unlike the call keywords. The order is also the order in
// which browsers are asked for their tabs, after the frontmost one.
constexpr std::array<BrowserCallApp, 7> kBrowserCallApps{{
    {"com.apple.Safari", "Safari", true},
    {"com.google.Chrome", "Google Chrome", false},
    {"com.brave.Browser", "Brave Browser", false},
    {"company.thebrowser.Browser", "Arc", false},
    {"com.microsoft.edgemac", "Microsoft Edge", false},
    {"com.vivaldi.Vivaldi", "Vivaldi", false},
    {"com.operasoftware.Opera", "Opera", false},
}};

constexpr const char* kMeetHost = "meet.google.com";

struct WebCallService {
    const char* name;
    std::vector<const char*> patterns;
    bool isDiscord = false;
};
// Google Meet must stay the first row: webCallInTabListing() recognises it by position to leave
// out its start pages. Patterns must be lower case, as the listing is lowered before the search.
const std::vector<WebCallService>& webCallServices() {
    static const std::vector<WebCallService> rows = {
        {"Google Meet", {"meet.google.com/"}},
        {"Messenger Web", {"facebook.com/groupcall", "messenger.com/groupcall"}},
        {"Zoom Web", {"zoom.us/wc/", "zoom.us/j/", "zoom.us/s/"}},
        {"Teams Web", {"teams.microsoft.com", "teams.live.com"}},
        {"Jitsi Meet", {"meet.jit.si/", "8x8.vc/"}},
        {"Gather", {"app.gather.town/app"}},
        {"Whereby", {"whereby.com/"}},
        {"FaceTime Web", {"facetime.apple.com"}},
        {"Discord Web", {"discord.com/channels/"}, true},
    };
    return rows;
}

// For these hosts an open tab alone is not taken as a call; they count only as the active tab of
// the frontmost browser.
struct ActiveTabService {
    const char* host;
    const char* name;
};
constexpr std::array<ActiveTabService, 5> kActiveTabServices{{
    {"chat.zalo.me", "Zalo Web"},
    {"messenger.com", "Messenger Web"},
    {"web.whatsapp.com", "WhatsApp Web"},
    {"web.telegram.org", "Telegram Web"},
    {"app.slack.com", "Slack Huddle"},
}};

// Linux recorders beside the system's own; compared with the kernel's
// command name, which keeps only the first 15 characters.
constexpr std::array<const char*, 8> kRecorderProcesses{
    "screencapture", "simplescreenrecorder", "obs", "kazam", "vokoscreen", "vokoscreenNG", "peek",
    "gpu-screen-recorder"};
// The table's names are cut to this length before comparing: "simplescreenrecorder" is looked for
// as "simplescreenrec", "gpu-screen-recorder" as "gpu-screen-reco".
constexpr qsizetype kCommandNameLength = 15;

const QString kSiriID = QStringLiteral("com.apple.Siri");

// The rule shared by the accessory list and the registry listing: the first
// qualifying entry with a level gives it.
template <class Entries, class Text, class Level>
std::optional<int> firstMatchingLevel(const Entries& entries, const QString& name, Text text, Level level) {
    const QString needle = name.toLower();
    // A name that contains "airpods" accepts any entry, whatever that entry is called; other names
    // must occur in the entry's text.
    const bool anyEntry = needle.contains(QLatin1String("airpods"));
    for (const auto& entry : entries) {
        if (!anyEntry && !text(entry).toLower().contains(needle)) continue;
        // An entry that matches but has no level does not end the search. Levels are held to
        // 1...100, so a reading of 0 is returned as 1 and stays distinct from no result.
        if (const std::optional<int> percent = level(entry)) return std::clamp(*percent, 1, 100);
    }
    return std::nullopt;
}

}  // namespace

PrivacyActivityMonitor& PrivacyActivityMonitor::shared() { return Shared<PrivacyActivityMonitor>::get(); }

PrivacyActivityMonitor::PrivacyActivityMonitor(const Sources& sources, Scheduler& scheduler, Executor& executor,
                                               Clock& clock)
    : sources_(sources), scheduler_(scheduler), executor_(executor), clock_(clock) {
    startMonitoringLoop();
}

std::vector<PrivacyIndicatorKind> PrivacyActivityMonitor::activeIndicators(bool showPrivacy,
                                                                           bool showRecording) const {
    // The order of the pushes is the order callers get: recording, camera, microphone, location.
    std::vector<PrivacyIndicatorKind> kinds;
    if (showRecording && isScreenRecording.get()) kinds.push_back(PrivacyIndicatorKind::screenRecording);
    if (showPrivacy) {
        if (isCameraActive.get()) kinds.push_back(PrivacyIndicatorKind::camera);
        if (isMicActive.get()) kinds.push_back(PrivacyIndicatorKind::mic);
        if (isLocationActive.get()) kinds.push_back(PrivacyIndicatorKind::location);
    }
    return kinds;
}

// MARK: - Loop

void PrivacyActivityMonitor::startMonitoringLoop() {
    pollTask_.cancel();
    poll();
}

// The next snapshot is asked for 1.2 s after the last one was applied, so at
// most one is ever under way.
void PrivacyActivityMonitor::poll() {
    // Taken before the work is handed over, so the worker receives the identifier as a value and
    // does not ask the workspace itself.
    const QString front = sources_.workspace.frontmostApplicationID();
    const Sources sources = sources_;
    executor_.run(
        TaskPriority::utility, [sources, front] { return takeHardwareSnapshot(sources, front); },
        lifetime_.guard([this](const HardwareSnapshot& snapshot) {
            applyHardwareSnapshot(snapshot);
            pollTask_ = scheduler_.afterSeconds(pollInterval, lifetime_.guard([this] { poll(); }));
        }));
}

// MARK: - Snapshot

PrivacyActivityMonitor::HardwareSnapshot PrivacyActivityMonitor::takeHardwareSnapshot(const Sources& sources,
                                                                                      const QString& frontID) {
    HardwareSnapshot s;
    s.runningApplications = sources.applications.identifiers();
    s.mic = sources.microphone.isInUse();
    s.cam = sources.camera.isInUse();
    s.screenRec = checkScreenRecordingActive(sources.windows, sources.processes);
    // When the window list cannot be had, location keeps its initial value.
    if (const auto windows = sources.windows.windows()) {
        s.location = std::any_of(windows->begin(), windows->end(), &isLocationWindow);
    }
    // Browsers are scripted only while the microphone or camera is really in use, by the raw
    // readings; a demo switch alone does not cause it.
    if (s.mic || s.cam) {
        const QSet<QString> running(s.runningApplications.begin(), s.runningApplications.end());
        s.webCallApp = detectActiveWebCall(sources.browserScripts, running, frontID);
    }
    return s;
}

bool PrivacyActivityMonitor::isRecordingWindow(const OwnedWindow& window) {
    const QString owner = lowered(window.owner);
    const QString title = lowered(window.title);
    // The owner alone proves nothing, since the player may be open without recording; the title
    // must say so too, in English or Vietnamese.
    if (owner.contains(QLatin1String("quicktime")) && containsAny(title, {"recording", "ghi màn hình", "ghi phim"})) {
        return true;
    }
    return (owner == QLatin1String("systemuiserver") || owner == QLatin1String("controlcenter")) &&
           containsAny(title, {"screenrecording", "screen recording", "stop recording", "ghi màn hình"});
}

bool PrivacyActivityMonitor::isLocationWindow(const OwnedWindow& window) {
    const QString owner = lowered(window.owner);
    if (owner == QLatin1String("locationmenu")) return true;
    return (owner == QLatin1String("controlcenter") || owner == QLatin1String("systemuiserver")) &&
           containsAny(lowered(window.title), {"location", "định vị"});
}

bool PrivacyActivityMonitor::isRecorderProcess(const QString& commandName) {
    return std::any_of(kRecorderProcesses.begin(), kRecorderProcesses.end(), [&](const char* name) {
        // The whole name must match, so a longer command that merely begins with "obs" or "peek"
        // is not taken for a recorder.
        return commandName == QString::fromLatin1(name).left(kCommandNameLength);
    });
}

bool PrivacyActivityMonitor::checkScreenRecordingActive(WindowList& windows, ProcessList& processes) {
    // Windows are checked first and can settle the answer; with no match, or no list at all, the
    // process names decide.
    if (const auto list = windows.windows()) {
        if (std::any_of(list->begin(), list->end(), &isRecordingWindow)) return true;
    }
    const QStringList names = processes.commandNames();
    return std::any_of(names.begin(), names.end(), &isRecorderProcess);
}

// MARK: - Web calls

QString PrivacyActivityMonitor::tabScript(const QString& browserBundleID) {
    const auto row = std::find_if(kBrowserCallApps.begin(), kBrowserCallApps.end(),
                                  [&](const BrowserCallApp& b) { return browserBundleID == QLatin1String(b.bundleID); });
    if (row == kBrowserCallApps.end()) return {};
    // The script prints one address per line: the front window's current tab as ACTIVE||address,
    // then each tab of each window as TAB||address, so the current tab comes up twice. Each read
    // sits in its own try block, so a tab without a readable address loses only its own line.
    // Safari differs from the others in calling it "current tab".
    const bool safari = row->isSafari;
    // Page titles are left out: a title holding a line break could pass for
    // an address line, and they are never used.
    const QStringList lines = {
        safari ? QStringLiteral("tell application \"Safari\"")
               : QStringLiteral("tell application \"%1\"").arg(QString::fromLatin1(row->appName)),
        QStringLiteral("    if (count of windows) = 0 then return \"\""),
        QStringLiteral("    set out to \"\""),
        QStringLiteral("    try"),
        safari ? QStringLiteral("        set ct to current tab of front window")
               : QStringLiteral("        set ct to active tab of front window"),
        QStringLiteral("        set out to \"ACTIVE||\" & (URL of ct) & \"\n\""),
        QStringLiteral("    end try"),
        QStringLiteral("    repeat with w in windows"),
        QStringLiteral("        repeat with t in tabs of w"),
        QStringLiteral("            try"),
        QStringLiteral("                set out to out & \"TAB||\" & (URL of t) & \"\n\""),
        QStringLiteral("            end try"),
        QStringLiteral("        end repeat"),
        QStringLiteral("    end repeat"),
        QStringLiteral("    return out"),
        QStringLiteral("end tell"),
    };
    return lines.join(QLatin1Char('\n'));
}

std::optional<QString> PrivacyActivityMonitor::webCallInTabListing(const QString& listing, bool isFrontmostBrowser,
                                                                   bool isDiscordAppRunning) {
    // Lowering the whole listing also lowers the markers, which is why the test below looks for
    // "active". The ACTIVE line comes first, so the tab in view is judged before the background
    // tabs.
    const QStringList lines = listing.toLower().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString& line : lines) {
        const QStringList fields = line.split(QStringLiteral("||"));
        const bool isActiveTab = fields.front() == QLatin1String("active");
        // A line without the separator is taken as a bare address.
        const QString address = fields.size() > 1 ? fields[1] : fields.front();
        for (const WebCallService& row : webCallServices()) {
            // With the Discord application running, a background Discord tab is not counted; the
            // active tab still is.
            if (row.isDiscord && isDiscordAppRunning && !isActiveTab) continue;
            for (const char* pattern : row.patterns) {
                if (!address.contains(QLatin1String(pattern))) continue;
                if (&row == &webCallServices().front()) {
                    // The Meet start page and its landing pages are no call.
                    const QString startPage = QLatin1String(kMeetHost) + QLatin1Char('/');
                    // An address ending in "meet.google.com/" is the start page, while
                    // "meet.google.com/abc-defg-hij" goes on to be reported. The break leaves only
                    // the pattern loop, so the remaining services are still tried on this address.
                    if (address.endsWith(startPage) || address.contains(QLatin1String("landing"))) break;
                }
                return QString::fromLatin1(row.name);
            }
        }
        if (isActiveTab && isFrontmostBrowser) {
            for (const ActiveTabService& row : kActiveTabServices) {
                if (address.contains(QLatin1String(row.host))) return QString::fromLatin1(row.name);
            }
        }
    }
    return std::nullopt;
}

std::optional<QString> PrivacyActivityMonitor::detectActiveWebCall(ScriptRunner& scripts,
                                                                   const QSet<QString>& runningIDs,
                                                                   const QString& frontID) {
    // A substring test, so an identifier that merely extends the application's own also counts as
    // Discord running.
    const bool discordRunning = std::any_of(runningIDs.begin(), runningIDs.end(), [](const QString& id) {
        return id.contains(QLatin1String("com.hnc.Discord"), Qt::CaseInsensitive);
    });
    std::vector<const BrowserCallApp*> candidates;
    for (const BrowserCallApp& b : kBrowserCallApps) {
        if (runningIDs.contains(QString::fromLatin1(b.bundleID))) candidates.push_back(&b);
    }
    // Moves the frontmost browser to the head and keeps table order for the rest: with Safari,
    // Chrome and Vivaldi running and Vivaldi in front, the order is Vivaldi, Safari, Chrome.
    std::stable_partition(candidates.begin(), candidates.end(),
                          [&](const BrowserCallApp* b) { return frontID == QLatin1String(b->bundleID); });
    for (const BrowserCallApp* b : candidates) {
        const QString id = QString::fromLatin1(b->bundleID);
        const std::optional<QString> listing = scripts.run(tabScript(id));
        // A script that failed or printed nothing says nothing about the other browsers, so the
        // next one is asked.
        if (!listing || listing->isEmpty()) continue;
        if (auto name = webCallInTabListing(*listing, id == frontID, discordRunning)) return name;
    }
    return std::nullopt;
}

std::optional<QString> PrivacyActivityMonitor::callAppName(const QString& applicationID) {
    for (const CallKeyword& row : kCallBundleKeywords) {
        // Matching part of the identifier, without regard to case, also covers identifiers with a
        // prefix or suffix around the keyword.
        if (applicationID.contains(QLatin1String(row.keyword), Qt::CaseInsensitive)) {
            return QString::fromLatin1(row.name);
        }
    }
    return std::nullopt;
}

bool PrivacyActivityMonitor::isBrowser(const QString& applicationID) {
    return std::any_of(kBrowserCallApps.begin(), kBrowserCallApps.end(),
                       [&](const BrowserCallApp& b) { return applicationID == QLatin1String(b.bundleID); });
}

// MARK: - Applying a snapshot

void PrivacyActivityMonitor::applyHardwareSnapshot(const HardwareSnapshot& s) {
    // On at the first positive reading, off after three negative ones.
    const auto debounce = [](bool reading, int& offStreak, Published<bool>& flag) {
        // A single positive reading clears the streak, so on, off, off, on, off, off, off switches
        // the flag off only at the last of these.
        if (reading) {
            offStreak = 0;
            assignIfChanged(flag, true);
        } else if (++offStreak >= offPolls) {
            assignIfChanged(flag, false);
        }
    };
    // The demo switch is joined to the reading before smoothing; without that, real negative
    // readings would soon clear a demo indicator.
    debounce(s.mic || demoMic_, micOffStreak_, isMicActive);
    debounce(s.cam || demoCamera_, camOffStreak_, isCameraActive);
    debounce(s.location || demoLocation_, locOffStreak_, isLocationActive);

    bool applyOffRule = false;
    if (demoScreenRecording_) {
        recOffStreak_ = 0;
        assignIfChanged(isScreenRecording, true);
    } else if (s.screenRec) {
        ++screencaptureOnStreak_;
        // While a recording runs, any positive reading keeps it going: one
        // bad poll must not end it.
        if (screencaptureOnStreak_ >= recordingOnPolls || isScreenRecording.get()) {
            recOffStreak_ = 0;
            assignIfChanged(isScreenRecording, true);
        } else {
            applyOffRule = true;
        }
    } else {
        screencaptureOnStreak_ = 0;
        applyOffRule = true;
    }
    if (applyOffRule && ++recOffStreak_ >= recordingOffPolls) assignIfChanged(isScreenRecording, false);
    // Compared with the last state announced, not the last reading. A demo toggle announces its
    // change at once through setRecording(), so the next snapshot finds nothing new to report.
    if (isScreenRecording.get() != lastScreenRecording_) setRecording(isScreenRecording.get());

    if (sources_.workspace.frontmostApplicationID() == kSiriID) assignIfChanged(isSiriActive, true);

    decideCall(s);
}

void PrivacyActivityMonitor::setRecording(bool on) {
    lastScreenRecording_ = on;
    // Set before the callback, so a listener finds the new start time after a start and none after
    // a stop.
    assignIfChanged(screenRecordingStartDate, on ? std::optional<QDateTime>(clock_.now()) : std::nullopt);
    if (onScreenRecordingChanged) onScreenRecordingChanged(on);
}

void PrivacyActivityMonitor::decideCall(const HardwareSnapshot& s) {
    std::optional<QString> name;
    // Uses the smoothed flags, so a brief gap in microphone use does not drop the call's name at
    // once.
    if (isMicActive.get() || isCameraActive.get()) {
        const QString front = sources_.workspace.frontmostApplicationID();
        name = callAppName(front);
        // The order of preference is a call application in front, a web call while a browser is in
        // front, the first call application running, then any web call. With Chrome in front on a
        // Meet tab and Slack running, the result is Google Meet; with a text editor in front it is
        // Slack.
        if (!name && isBrowser(front) && s.webCallApp) name = s.webCallApp;
        for (qsizetype i = 0; !name && i < s.runningApplications.size(); ++i) {
            name = callAppName(s.runningApplications[i]);
        }
        if (!name) name = s.webCallApp;
    }
    // Only the dismissed name is held back; a call under another name is still reported before the
    // time is up.
    if (name && dismissedCallApp_ == name && clock_.now() < dismissedCallUntil_) name.reset();

    if (name) {
        callOffStreak_ = 0;
        // The same name again is no news. A change from one application to another reports the new
        // one directly, without an ended callback between them.
        if (name == lastCallApp_) return;
        lastCallApp_ = name;
        assignIfChanged(activeCallAppName, name);
        if (onCallAppDetected) onCallAppDetected(*name);
        return;
    }
    if (!lastCallApp_) return;
    // The end is announced only after callEndPolls polls in a row without a name; any named poll
    // sets the count back to 0.
    if (++callOffStreak_ < callEndPolls) return;
    lastCallApp_.reset();
    assignIfChanged(activeCallAppName, std::optional<QString>());
    if (onCallAppEnded) onCallAppEnded();
}

void PrivacyActivityMonitor::dismissCurrentCall() {
    // The name must be taken before the lines below clear both of its sources.
    dismissedCallApp_ = activeCallAppName.get() ? activeCallAppName.get() : lastCallApp_;
    dismissedCallUntil_ = clock_.now().addMSecs(qint64(dismissSeconds * 1000));
    // With no last call remembered, the polls that follow raise no ended callback for the
    // dismissed call. Should it still be running when the dismissal expires, it is detected as a
    // new one.
    lastCallApp_.reset();
    assignIfChanged(activeCallAppName, std::optional<QString>());
    callOffStreak_ = 0;
}

// MARK: - Demos

void PrivacyActivityMonitor::toggleDemoPrivacyDot(PrivacyIndicatorKind kind) {
    switch (kind) {
        case PrivacyIndicatorKind::camera:
            demoCamera_ = !demoCamera_;
            // The flag follows the switch at once instead of waiting for a poll. If the device is
            // really in use when the demo is switched off, the next positive reading turns the
            // indicator on again.
            assignIfChanged(isCameraActive, demoCamera_);
            return;
        case PrivacyIndicatorKind::mic:
            demoMic_ = !demoMic_;
            assignIfChanged(isMicActive, demoMic_);
            return;
        case PrivacyIndicatorKind::location:
            demoLocation_ = !demoLocation_;
            assignIfChanged(isLocationActive, demoLocation_);
            return;
        case PrivacyIndicatorKind::screenRecording:
            demoScreenRecording_ = !demoScreenRecording_;
            assignIfChanged(isScreenRecording, demoScreenRecording_);
            setRecording(demoScreenRecording_);
            return;
    }
}

void PrivacyActivityMonitor::toggleDemoAllPrivacyDots() {
    // A mixed state turns everything on: with only the camera demo on, the first call lights all
    // three and the second clears them. Screen recording is left out.
    const bool on = !(demoCamera_ && demoMic_ && demoLocation_);
    demoCamera_ = demoMic_ = demoLocation_ = on;
    assignIfChanged(isCameraActive, on);
    assignIfChanged(isMicActive, on);
    assignIfChanged(isLocationActive, on);
}

// MARK: - Accessory battery

std::optional<int> PrivacyActivityMonitor::queryBluetoothBattery(const QString& matching) const {
    return batteryMatching(sources_.accessories.connected(), matching);
}

std::optional<int> PrivacyActivityMonitor::batteryMatching(const std::vector<AccessoryBattery>& accessories,
                                                           const QString& name) {
    // Each accessory here carries a level, so the first match by name gives the result.
    return firstMatchingLevel(
        accessories, name, [](const AccessoryBattery& a) { return a.name; },
        [](const AccessoryBattery& a) { return std::optional<int>(a.percent); });
}

std::optional<int> PrivacyActivityMonitor::batteryFromRegistryListing(const QString& listing, const QString& name) {
    static const QRegularExpression batteryLine(QStringLiteral("\"BatteryPercent\" = (\\d+)"));
    return firstMatchingLevel(
        listing.split(QStringLiteral("+-o ")), name, [](const QString& block) { return block; },
        [](const QString& block) -> std::optional<int> {
            const QRegularExpressionMatch m = batteryLine.match(block);
            if (!m.hasMatch()) return std::nullopt;
            bool ok = false;
            const int value = m.captured(1).toInt(&ok);
            // Digits too large for an int make toInt() fail; the block then counts as having no
            // level and the search moves on.
            return ok ? std::optional<int>(value) : std::nullopt;
        });
}

}  // namespace nuvora
