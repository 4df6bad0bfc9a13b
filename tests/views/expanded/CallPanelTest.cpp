/*
 * Drives the call panel through its layout and its three buttons, against a fake clock, workspace
 * and audio system. A test puts a call record into the view model, lays the panel out and reads
 * texts, symbols and colours, or performs a button's action and checks the side effects. A layout
 * is a snapshot, so the panel is laid out again after a record changes. The End tests also pin an
 * order: audio is restored first, then the record is cleared, the panel collapses, and only then
 * does the calling app come forward.
 */
#include <gtest/gtest.h>

#include "support/ExpandedPanelFixture.h"
#include "views/expanded/ZazedOzudiCallExpandedView.h"

namespace nuvora::testing {
namespace {

using Call = ZazedOzudiCallExpandedView;
using ui::LaidOutNode;

struct CallPanelTest : ExpandedPanelFixture {
    // Writes the record straight into the view model. The start is counted back from the fixture's
    // clock, so the running time shown is exactly secondsAgo and does not depend on the real time.
    void startCall(const QString& app, bool micMuted = false, bool speakerOn = true, bool memo = false,
                   qint64 secondsAgo = 0) {
        f.vm->activeCall =
            LiveCallActivity{QStringLiteral("Anna"), app, f.clock.now().addSecs(-secondsAgo), micMuted, speakerOn, memo};
    }
    // Finds the button by its action and then the first symbol inside it. Neither result is
    // checked for null, so call it only with an action that is in the layout and whose button
    // holds a symbol.
    static QString symbolOf(const ui::LayoutResult& laid, const QString& action) {
        const LaidOutNode* button = laid.findAction(action);
        const LaidOutNode* symbol = button->find([](const LaidOutNode& n) { return n.kind == ui::NodeKind::symbol; });
        return symbol->symbol;
    }
};

TEST_F(CallPanelTest, ShowsTheCallerTheAppAndTheRunningTime) {
    // 7627 s is 127 * 60 + 7, so the subtitle reads 127:07: minutes run on past 59 and are not
    // carried into hours.
    startCall(QStringLiteral("Zoom"), false, true, false, 7627);
    auto laid = open(ActiveLiveActivity::call);
    EXPECT_TRUE(laid.texts().contains(QStringLiteral("Anna")));
    EXPECT_NE(laid.findText(QStringLiteral("Zoom \u2022 127:07")), nullptr);
    EXPECT_EQ(laid.findId(QStringLiteral("call-subtitle"))->color, systemColor(SystemColor::green));
    EXPECT_NE(laid.findSymbol(QStringLiteral("person.fill")), nullptr);
    EXPECT_EQ(symbolOf(laid, Call::kMicrophoneAction), QStringLiteral("mic.fill"));
    EXPECT_EQ(symbolOf(laid, Call::kSpeakerAction), QStringLiteral("speaker.wave.2.fill"));
    EXPECT_EQ(symbolOf(laid, Call::kEndAction), QStringLiteral("phone.down.fill"));

    // A voice memo is red with a waveform; a start ahead of now reads 00:00.
    f.vm->activeCall = LiveCallActivity{QStringLiteral("Memo"), QStringLiteral("Voice Memos"),
                                        f.clock.now().addSecs(30), true, false, true};
    laid = lay(ActiveLiveActivity::call);
    EXPECT_NE(laid.findText(QStringLiteral("Voice Memos \u2022 00:00")), nullptr);
    EXPECT_NE(laid.findSymbol(QStringLiteral("waveform")), nullptr);
    EXPECT_EQ(laid.findId(QStringLiteral("call-subtitle"))->color, systemColor(SystemColor::red));
    EXPECT_EQ(symbolOf(laid, Call::kMicrophoneAction), QStringLiteral("mic.slash.fill"));
    EXPECT_EQ(symbolOf(laid, Call::kSpeakerAction), QStringLiteral("speaker.slash.fill"));

    // Without a record: the defaults.
    f.vm->activeCall = std::nullopt;
    // With no record the panel still draws a full call: a default title, a default app, a zero
    // time and an unmuted speaker.
    laid = lay(ActiveLiveActivity::call);
    EXPECT_TRUE(laid.texts().contains(QStringLiteral("Active Call")));
    EXPECT_NE(laid.findText(QStringLiteral("FaceTime \u2022 00:00")), nullptr);
    EXPECT_EQ(symbolOf(laid, Call::kSpeakerAction), QStringLiteral("speaker.wave.2.fill"));
}

TEST_F(CallPanelTest, TheEndingAppIsFoundByNameWebCallsFallBackToABrowser) {
    const std::vector<RunningApplication> running{{10, QStringLiteral("Google Chrome"), QStringLiteral("google-chrome")},
                                                  {20, QStringLiteral("zoom"), QStringLiteral("us.zoom.xos")},
                                                  {30, QStringLiteral("FaceTime"), QStringLiteral("facetime")},
                                                  {40, QStringLiteral("Voice Memos"), QStringLiteral("memos")}};
    const std::vector<RunningApplication> browsersOnly{{10, QStringLiteral("Google Chrome"), {}},
                                                       {11, QStringLiteral("Safari"), {}}};
    const std::vector<RunningApplication> other{{5, QStringLiteral("Anything"), {}}};
    // Each row pairs a call's app name with a list of running programs and the process that should
    // be chosen. "Zoom Web" loses its " Web" and matches "zoom" whatever the letter case, although
    // the browser stands earlier in the list.
    const struct {
        const char* app;
        const std::vector<RunningApplication>* list;
        qint64 pid;  // 0: none
    } cases[] = {
        {"Zoom Web", &running, 20},          // the native app before the browser
        {"Zoom Web", &browsersOnly, 10},     // else the first browser in the desktop's order
        {"FaceTime Web", &running, 30},
        {"Voice Memos", &running, 40},
        {"Google Meet", &browsersOnly, 0},   // no " Web": no browser stands in
        {"Zoom", &browsersOnly, 0},
        {" Web", &browsersOnly, 10},         // an empty target matches no name, only a browser
        {" Web", &other, 0},
        {"", &running, 0},
    };
    for (const auto& c : cases) {
        const auto app = Call::applicationToActivate(QString::fromUtf8(c.app), *c.list);
        // An empty result is turned into 0 for the comparison, which works because no program in
        // the lists has process 0.
        EXPECT_EQ(app ? app->processID : 0, c.pid) << c.app;
    }
}

TEST_F(CallPanelTest, EndRestoresWhatThePanelMutedDismissesCollapsesThenBringsTheAppForward) {
    // The program list has to hold the calling app before End is pressed, since End looks the app
    // up by the call's name.
    f.workspace.running = {{20, QStringLiteral("Zoom"), QStringLiteral("us.zoom.xos")}};
    startCall(QStringLiteral("Zoom"));
    open(ActiveLiveActivity::call);
    EXPECT_TRUE(actions.perform(Call::kMicrophoneAction));
    EXPECT_TRUE(actions.perform(Call::kSpeakerAction));
    // Asserted because the two lines below dereference the record.
    ASSERT_TRUE(f.vm->activeCall.get().has_value());
    EXPECT_TRUE(f.vm->activeCall.get()->isMicMuted);
    EXPECT_FALSE(f.vm->activeCall.get()->isSpeakerOn);
    // Muting the microphone makes two entries, the input's mute flag and its volume at 0, while
    // the speaker makes one. The record above must agree with them, as the panel draws its symbols
    // from the record.
    EXPECT_EQ(f.audioSystem.log, (QStringList{QStringLiteral("input-mute 1"), QStringLiteral("input-volume 0"),
                                              QStringLiteral("mute 1")}));
    const auto laid = lay(ActiveLiveActivity::call);
    EXPECT_EQ(symbolOf(laid, Call::kMicrophoneAction), QStringLiteral("mic.slash.fill"));
    EXPECT_EQ(symbolOf(laid, Call::kSpeakerAction), QStringLiteral("speaker.slash.fill"));

    // Drops the entries made by the two toggles, so what the log holds later comes from End alone.
    f.audioSystem.log.clear();
    QStringList steps;
    // The output is muted at this point, yet no "output 1" is expected in the steps: subscribing
    // reports later changes, not the current value.
    auto onMute = f.audio.isMuted.subscribe([&](const bool& m) { steps << QStringLiteral("output %1").arg(int(m)); });
    auto onCall = f.vm->activeCall.subscribe([&](const auto& c) {
        if (!c) steps << QStringLiteral("call cleared");
    });
    // Notes how many programs had been activated at the moment of the collapse. A count of 0 here
    // together with process 20 in the final list proves that the app comes forward after the
    // collapse.
    auto onState = f.vm->presentation.subscribe([&](const IslandPresentationState& s) {
        if (!s.isExpanded()) steps << QStringLiteral("collapsed, %1 activated").arg(f.workspace.activatedProcesses.size());
    });
    const int haptics = f.hapticCount();
    EXPECT_TRUE(actions.perform(Call::kEndAction));
    EXPECT_EQ(f.hapticCount(), haptics + 1);
    // Only the first and last entries are pinned: the microphone is unmuted first, the output
    // last. value(0) gives an empty string for an empty log, so a missing restore fails the
    // comparison here.
    EXPECT_EQ(f.audioSystem.log.value(0), QStringLiteral("input-mute 0"));
    EXPECT_EQ(f.audioSystem.log.last(), QStringLiteral("mute 0"));
    EXPECT_EQ(steps, (QStringList{QStringLiteral("output 0"), QStringLiteral("call cleared"),
                                  QStringLiteral("collapsed, 0 activated")}));
    // Zoom is brought forward and not asked to quit, unlike FaceTime in the next test.
    EXPECT_EQ(f.workspace.activatedProcesses, std::vector<qint64>{20});
    EXPECT_TRUE(f.workspace.quitApplications.isEmpty());
}

TEST_F(CallPanelTest, EndingFaceTimeAsksItToQuitAndUntouchedTogglesChangeNoAudio) {
    f.workspace.running = {{30, QStringLiteral("FaceTime"), QStringLiteral("facetime")}};
    startCall(QStringLiteral("FaceTime"));
    open(ActiveLiveActivity::call);
    EXPECT_TRUE(actions.perform(Call::kEndAction));
    // Neither toggle was pressed, so End has nothing to restore and must leave the machine's audio
    // as it found it.
    EXPECT_TRUE(f.audioSystem.log.isEmpty());
    EXPECT_EQ(f.workspace.quitApplications, QStringList{QStringLiteral("FaceTime")});
    EXPECT_TRUE(f.workspace.activatedProcesses.empty());
    EXPECT_FALSE(f.vm->activeCall.get().has_value());
}

// Without a record the buttons would mute the machine while still showing it
// unmuted; they change nothing, and End only clears and collapses.
TEST_F(CallPanelTest, WithoutACallRecordTheTogglesDoNothing) {
    // FaceTime is running, and it is also the name the panel shows by default. That makes the
    // later check meaningful: End must not take the default name for a real call and quit the app.
    f.workspace.running = {{30, QStringLiteral("FaceTime"), {}}};
    open(ActiveLiveActivity::call);
    const int haptics = f.hapticCount();
    EXPECT_TRUE(actions.perform(Call::kMicrophoneAction));
    EXPECT_TRUE(actions.perform(Call::kSpeakerAction));
    // Both clicks are accepted and felt as haptics even though nothing changes behind them.
    EXPECT_EQ(f.hapticCount(), haptics + 2);
    EXPECT_TRUE(f.audioSystem.log.isEmpty());
    EXPECT_TRUE(f.scripts.scripts().isEmpty());
    EXPECT_FALSE(f.audio.isMuted.get());
    EXPECT_TRUE(actions.perform(Call::kEndAction));
    EXPECT_TRUE(f.audioSystem.log.isEmpty());
    EXPECT_TRUE(f.workspace.quitApplications.isEmpty());
    EXPECT_TRUE(f.workspace.activatedProcesses.empty());
    // End still closes the panel when there is no call to end.
    EXPECT_FALSE(f.presentation().isExpanded());
}

}  // namespace
}  // namespace nuvora::testing
