/*
 * These tests build a real SettingsView over the fixture's services, operate its controls as a
 * user would, and check what reaches the settings, the services and the callbacks. Widgets are
 * found by object name or English label; drawn content is checked by laying out its view and
 * reading the texts. Some changes show at once, while a new language or a developer unlock
 * rebuilds the tab page on the next scheduler turn. After such a change a test must run the
 * scheduler and look its page and widgets up again, because earlier pointers belong to the old
 * page.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QImage>
#include <QSlider>

#include <gtest/gtest.h>

#include "model/AppSettings.h"
#include "settings/GeneralTab.h"
#include "settings/MediaAndHUDsTab.h"
#include "settings/SettingsView.h"
#include "settings/ToolsTab.h"
#include "settings/GuideTab.h"
#include "settings/DeveloperTab.h"
#include "services/TimerService.h"
#include "system/PrivacyActivityMonitor.h"
#include "settings/AboutTab.h"
#include "settings/PermissionsTab.h"
#include "services/ClipboardMonitor.h"
#include "support/FakeMediaKeySource.h"
#include "support/IslandViewModelFixture.h"
#include "system/SystemHUDInterceptor.h"
#include "ui/Animation.h"
#include "ui/Layout.h"
#include "widgets/ViewButton.h"

namespace nuvora::testing {
namespace {

// Each test calls make() before find() or toggle(), as both search inside the view that it
// creates.
class SettingsViewTest : public ::testing::Test {
protected:
    // Set before the view exists, so that its first build already carries the English labels that
    // toggle() looks for.
    SettingsViewTest() { fx.settings.setLanguage(AppLanguage::en); }

    SettingsView& make() {
        // The callbacks replace the actions outside the window: three count their calls, and the
        // login pair reads and writes a plain flag. They capture this, so the counters can be
        // checked straight after a click.
        view = std::make_unique<SettingsView>(SettingsContext{
            fx.settings, *fx.vm, fx.permissions, fx.update, fx.download, fx.spectrum, interceptor, fx.screens,
            fx.scheduler, fx.clock, [this] { ++repositions; }, [this] { ++visibilityApplied; },
            [this] { return loginItem; },
            [this](bool on) {
                // The answer is the state that results, not the one asked for. With loginFails
                // set, a request for true leaves loginItem at false and returns false.
                if (!loginFails) loginItem = on;
                return loginItem;
            },
            [this] { ++onboardingOpened; }});
        // The size is set by hand because the view is not shown on a screen; the test that samples
        // a pixel needs it.
        view->resize(SettingsView::kSize);
        // Starts the live refresh of the permissions, which disappear() ends again.
        view->appear();
        return *view;
    }
    // A missing widget is recorded as a failure, but EXPECT_NE does not end the test, and null is
    // returned.
    template <class W>
    W* find(const QString& name) {
        W* w = view->findChild<W*>(name);
        EXPECT_NE(w, nullptr) << name.toStdString();
        return w;
    }
    // The checkbox whose text is the given English label.
    QCheckBox* toggle(const QString& text) {
        for (QCheckBox* box : view->findChildren<QCheckBox*>()) {
            // Qt reads a single "&" in a button text as a shortcut mark, so a literal one is
            // stored doubled. Undoing that on a copy lets "Volume & Mute HUD" in a test match
            // "Volume && Mute HUD" in the widget.
            if (QString(box->text()).replace(QStringLiteral("&&"), QStringLiteral("&")) == text) return box;
        }
        ADD_FAILURE() << "no toggle " << text.toStdString();
        return nullptr;
    }
    // Layout alone yields the texts, so nothing has to be painted. The area is wide enough for one
    // header, button or row.
    static QStringList texts(const ui::View& v) { return ui::layout(v, QSizeF(600, 200)).texts(); }

    IslandViewModelFixture fx;
    FakeMediaKeySource keys;
    // It shares the settings with the view, so a toggle in the window reaches it directly. Its
    // volume reader gives a fixed 0.5, and its volume writer and alert sink do nothing.
    SystemHUDInterceptor interceptor{{fx.settings, keys, fx.scheduler, [this]() -> AudioMonitor& { return fx.audio; },
                                      [] { return 0.5f; }, [](float) {}, [](const HUDAlert&, double) {}}};
    // Declared after the fixture and the interceptor, so that the view is destroyed before the
    // objects it refers to.
    std::unique_ptr<SettingsView> view;
    int repositions = 0;
    int onboardingOpened = 0;
    int visibilityApplied = 0;
    // Plays the system's own login item, apart from what the checkbox shows.
    bool loginItem = false;
    bool loginFails = false;
};

TEST_F(SettingsViewTest, OpensOnGeneralAndTheRowsSwitchTabs) {
    SettingsView& v = make();
    EXPECT_TRUE(fx.permissions.isLiveRefreshing());
    EXPECT_EQ(v.activeTab(), SettingsTab::general);
    // The type of the page is checked besides the tab value, to show that the content was really
    // exchanged.
    EXPECT_NE(dynamic_cast<GeneralTab*>(v.tabPage()), nullptr);
    EXPECT_TRUE(texts(v.header()->view()).contains(QStringLiteral("General")));
    v.tabRow(SettingsTab::mediaAndHUDs)->click();
    EXPECT_EQ(v.activeTab(), SettingsTab::mediaAndHUDs);
    EXPECT_NE(dynamic_cast<MediaAndHUDsTab*>(v.tabPage()), nullptr);
    EXPECT_TRUE(texts(v.header()->view()).contains(QStringLiteral("Music & HUDs")));
    v.disappear();
    EXPECT_FALSE(fx.permissions.isLiveRefreshing());
}

TEST_F(SettingsViewTest, TheUpdateBadgeAndDotFollowTheServiceAndLeadToAbout) {
    SettingsView& v = make();
    // The window is not on screen, so isVisible() would be false either way. isVisibleTo() asks
    // whether the badge would show if the window did.
    EXPECT_FALSE(v.updateBadge()->isVisibleTo(&v));
    // The dot is part of the row's drawn view and not a widget, so the row is laid out anew at
    // each call.
    const auto dot = [&] {
        const auto row = ui::layout(v.tabRow(SettingsTab::about)->view(), QSizeF(194, 34));
        return row.findId(QStringLiteral("update-dot")) != nullptr;
    };
    EXPECT_FALSE(dot());
    // The version is set before the flag, so the badge has its text when it appears.
    fx.update.latestVersion = QStringLiteral("2.1.0");
    fx.update.hasUpdateAvailable = true;
    EXPECT_TRUE(v.updateBadge()->isVisibleTo(&v));
    EXPECT_TRUE(dot());
    EXPECT_TRUE(texts(v.updateBadge()->view()).contains(QStringLiteral("v2.1.0 Available")));
    // The badge is read without a scheduler turn: it takes its text from the settings when its
    // view is asked for.
    fx.settings.setLanguage(AppLanguage::vi);
    EXPECT_TRUE(texts(v.updateBadge()->view()).contains(QStringLiteral("Có bản v2.1.0")));
    v.updateBadge()->click();
    EXPECT_EQ(v.activeTab(), SettingsTab::about);
}

TEST_F(SettingsViewTest, TheDeveloperRowShowsTheLockUntilUnlocked) {
    SettingsView& v = make();
    // The hammer stands for the unlocked state. While the row is locked, its layout has no such
    // symbol.
    const auto symbolOf = [&](SettingsTab tab) {
        const auto row = ui::layout(v.tabRow(tab)->view(), QSizeF(194, 34));
        return row.findSymbol(QStringLiteral("hammer")) != nullptr;
    };
    EXPECT_FALSE(symbolOf(SettingsTab::developer));
    fx.settings.setIsDeveloperUnlocked(true);
    EXPECT_TRUE(symbolOf(SettingsTab::developer));
}

TEST_F(SettingsViewTest, StyleCardsAndTheTopMarginRow) {
    make();
    // isHidden() tells whether the row itself was hidden, which works although the window is not
    // shown.
    auto* topMargin = find<QWidget>(QStringLiteral("top-margin-row"));
    EXPECT_FALSE(topMargin->isHidden());
    std::optional<Animation> animation;
    // The animation has to be caught inside the change signal, because the scope around the write
    // is over when click() returns. Starting from an empty optional also makes the check fail if
    // no change is signalled.
    Connection c = fx.settings.changed.connect([&] { animation = AnimationScope::current(); });
    // Haptics are compared with the count before the click, so earlier ones do not matter.
    const int haptics = fx.hapticCount();
    find<ViewButton>(QStringLiteral("style-card-notch"))->click();
    EXPECT_EQ(fx.settings.style(), IslandStyle::notch);
    EXPECT_EQ(animation, Animation::withSpring(fx.settings.morphSpring()));
    EXPECT_EQ(fx.hapticCount(), haptics + 1);
    EXPECT_TRUE(topMargin->isHidden()) << "no top margin in notch style";
    find<ViewButton>(QStringLiteral("style-card-island"))->click();
    EXPECT_FALSE(topMargin->isHidden());
}

TEST_F(SettingsViewTest, DisplayPickersMoveTheIslandOnlyOnAChange) {
    make();
    EXPECT_EQ(repositions, 0) << "showing the tab moves nothing";
    auto* display = find<QComboBox>(QStringLiteral("display-picker"));
    auto* monitor = find<QComboBox>(QStringLiteral("monitor-picker"));
    EXPECT_EQ(display->currentText(), QStringLiteral("Main Display"));
    EXPECT_TRUE(monitor->parentWidget()->isHidden());
    // Emits the signal that Qt sends when a user picks an entry. Setting the index from code would
    // not emit it, and so would not be a user's choice.
    display->activated(2);  // Specific Display
    EXPECT_EQ(fx.settings.displayTargetMode(), DisplayTargetMode::specificDisplay);
    EXPECT_EQ(repositions, 1);
    EXPECT_FALSE(monitor->parentWidget()->isHidden());
    // Entry 0 is picked and read below, so there must be at least one screen.
    ASSERT_GE(monitor->count(), 1);
    EXPECT_EQ(monitor->currentIndex(), -1) << "the empty stored name selects no screen";
    monitor->activated(0);
    EXPECT_EQ(fx.settings.preferredDisplayName(), monitor->itemText(0));
    EXPECT_EQ(repositions, 2);
    // Returning to the main display hides the monitor row but leaves the stored name, so a later
    // switch back can find the same screen.
    display->activated(0);
    EXPECT_TRUE(monitor->parentWidget()->isHidden());
    EXPECT_EQ(fx.settings.preferredDisplayName(), monitor->itemText(0)) << "kept";
}

TEST_F(SettingsViewTest, TogglesWriteTheirSettingsWithTheirReactions) {
    make();
    // The click does two things: it writes the setting and calls the visibility callback, which is
    // counted once.
    toggle(QStringLiteral("Show in Dock"))->click();
    EXPECT_TRUE(fx.settings.showInDock());
    EXPECT_EQ(visibilityApplied, 1);
    // Label and setting are opposites here. The box starts clear because showInFullscreen is true,
    // and checking it writes false.
    QCheckBox* fullscreen = toggle(QStringLiteral("Hide in Fullscreen Apps"));
    EXPECT_FALSE(fullscreen->isChecked());
    fullscreen->click();
    EXPECT_FALSE(fx.settings.showInFullscreen());
    toggle(QStringLiteral("Haptic Feedback"))->click();
    EXPECT_FALSE(fx.settings.hapticFeedback());
    // A change made elsewhere shows at once.
    fx.settings.setHapticFeedback(true);
    EXPECT_TRUE(toggle(QStringLiteral("Haptic Feedback"))->isChecked());
}

TEST_F(SettingsViewTest, LaunchAtLoginShowsTheLoginItemsRealState) {
    // Qt flips the box on the click before the handler runs. As the callback answers false, the
    // box has to be set back, which is what the first half checks.
    loginFails = true;
    make();
    QCheckBox* login = toggle(QStringLiteral("Launch at Login (start with macOS)"));
    login->click();
    EXPECT_FALSE(login->isChecked()) << "a failed registration springs back";
    loginFails = false;
    // The same box works once the registration succeeds, so the earlier failure left nothing
    // stuck.
    login->click();
    EXPECT_TRUE(login->isChecked());
    EXPECT_TRUE(loginItem);
}

TEST_F(SettingsViewTest, SlidersWriteTheirSettingsAndResetRestoresTheSize) {
    make();
    auto* scale = find<QSlider>(QStringLiteral("scale-slider"));
    auto* bounce = find<QSlider>(QStringLiteral("bounce-slider"));
    // Driven to the ends of the sliders, which fixes the limits: 1.35 as the largest scale and
    // 0.05 as the smallest bounce.
    scale->setValue(scale->maximum());
    EXPECT_DOUBLE_EQ(fx.settings.sizeScale(), 1.35);
    bounce->setValue(bounce->minimum());
    EXPECT_DOUBLE_EQ(fx.settings.bounceAmount(), 0.05);
    // Moved away from 8 so that the reset has something to restore.
    fx.settings.setIslandTopOffset(24);
    std::optional<Animation> animation;
    // Connected after the writes above, so the animation caught is the one of the reset.
    Connection c = fx.settings.changed.connect([&] { animation = AnimationScope::current(); });
    find<ViewButton>(QStringLiteral("reset-size"))->click();
    EXPECT_DOUBLE_EQ(fx.settings.sizeScale(), 1.0);
    EXPECT_DOUBLE_EQ(fx.settings.islandTopOffset(), 8);
    EXPECT_DOUBLE_EQ(fx.settings.bounceAmount(), 0.05) << "the bounce is kept";
    EXPECT_EQ(animation, Animation::withSpring(fx.settings.morphSpring()));
    // The slider counts in whole steps, and scale 1.0 lies at step 20. The reset writes the
    // settings, and the slider must take its place from there.
    EXPECT_EQ(scale->value(), 20) << "the slider follows the reset";
}

TEST_F(SettingsViewTest, MusicAndHUDsControls) {
    SettingsView& v = make();
    // The tab is opened first, since find() sees the children that the view has at that moment.
    v.setActiveTab(SettingsTab::mediaAndHUDs);
    // The two bar styles are separate settings. The decibel pill changes the sound bar and leaves
    // the display bar at glow until the white pill is clicked.
    find<ViewButton>(QStringLiteral("bar-pill-decibel"))->click();
    EXPECT_EQ(fx.settings.soundBarStyle(), HUDBarStyle::decibel);
    EXPECT_EQ(fx.settings.displayBarStyle(), HUDBarStyle::glow);
    find<ViewButton>(QStringLiteral("bar-pill-white"))->click();
    EXPECT_EQ(fx.settings.displayBarStyle(), HUDBarStyle::white);
    find<ViewButton>(QStringLiteral("waveform-pill-gradient"))->click();
    EXPECT_EQ(fx.settings.waveformStyle(), WaveformStyle::gradient);
    auto* source = find<QComboBox>(QStringLiteral("music-source-picker"));
    EXPECT_EQ(source->currentText(), QStringLiteral("All"));
    // Picks the third entry, as the index counts from zero.
    source->activated(2);
    EXPECT_EQ(fx.settings.musicSource(), MusicSourceFilter::spotify);

    // Another opposite pair: the box starts checked, and clearing it turns the simulated waveform
    // on, so the spectrum must not be capturing.
    toggle(QStringLiteral("Live Beat Waveform (System Audio)"))->click();
    EXPECT_TRUE(fx.settings.useSimulatedWaveform());
    EXPECT_FALSE(fx.spectrum.isCapturing.get());

    // Confirms the starting state; without it the check after the click could pass on an
    // interceptor that was off all along.
    EXPECT_TRUE(interceptor.interceptVolumeEnabled());
    toggle(QStringLiteral("Volume & Mute HUD (Hides Native macOS Popup)"))->click();
    EXPECT_FALSE(fx.settings.showVolumeHUD());
    EXPECT_FALSE(interceptor.interceptVolumeEnabled()) << "the keys are handed back at once";
}

TEST_F(SettingsViewTest, TheLanguageRetitlesEverythingOnTheNextTurn) {
    // The header is drawn from the current language and changes at once, while the checkboxes
    // carry stored texts and wait for the next turn.
    SettingsView& v = make();
    fx.settings.setLanguage(AppLanguage::vi);
    EXPECT_TRUE(texts(v.header()->view()).contains(QStringLiteral("Chung")));
    fx.scheduler.runUntilIdle();
    bool found = false;
    // The boxes are collected again after that turn, since the page has been rebuilt.
    for (QCheckBox* box : v.findChildren<QCheckBox*>()) found = found || box->text() == QStringLiteral("Phản hồi rung (Haptic)");
    EXPECT_TRUE(found);
}

TEST_F(SettingsViewTest, FollowsTheLook) {
    SettingsView& v = make();
    // Paints the view into an image, which needs no screen, and samples one point of its
    // background. The limits of 0.15 and 0.85 leave room for the exact shade while keeping dark
    // and light well apart.
    auto corner = [&v] {
        QImage image(v.size(), QImage::Format_ARGB32_Premultiplied);
        v.render(&image);
        return image.pixelColor(QPoint(400, 600));
    };
    fx.settings.setAppearanceMode(AppAppearanceMode::dark);
    fx.scheduler.runUntilIdle();
    EXPECT_LT(corner().lightnessF(), 0.15);
    fx.settings.setAppearanceMode(AppAppearanceMode::light);
    fx.scheduler.runUntilIdle();
    EXPECT_GT(corner().lightnessF(), 0.85);
}

TEST_F(SettingsViewTest, ToolsOpenTheirPanelsAndTheirSwitchesOnlyWrite) {
    SettingsView& v = make();
    v.setActiveTab(SettingsTab::tools);
    ASSERT_NE(dynamic_cast<ToolsTab*>(v.tabPage()), nullptr);
    // Copies the activity out, so the result does not depend on a presentation that the next click
    // replaces. Empty means that no panel is shown.
    const auto expandedTo = [&]() -> std::optional<ActiveLiveActivity> {
        const ActiveLiveActivity* a = fx.vm->presentation.get().activity();
        return a ? std::optional(*a) : std::nullopt;
    };
    const int hapticsBefore = fx.haptics.alignmentFeedbackCount;
    const struct {
        const char* card;
        ActiveLiveActivity panel;
    } cards[] = {{"glance", ActiveLiveActivity::glance},
                 {"clipboard", ActiveLiveActivity::clipboard},
                 {"drop", ActiveLiveActivity::dropShelf},
                 {"switcher", ActiveLiveActivity::appSwitcher}};
    for (const auto& c : cards) {
        const QString name = QString::fromLatin1(c.card);
        // Off first: the switch does not stop the Open button; Open replaces the panel shown.
        find<QCheckBox>(QStringLiteral("tool-toggle-") + name)->click();
        // No collapse comes between the cards, so from the second card on, each click also proves
        // that one panel gives way to the next.
        find<ViewButton>(QStringLiteral("tool-open-") + name)->click();
        EXPECT_EQ(expandedTo(), c.panel) << c.card;
    }
    EXPECT_EQ(fx.haptics.alignmentFeedbackCount, hapticsBefore) << "Open gives no haptic";
    // The four switches started on, and each click above turned one off. That opening the panels
    // did not turn them back on is checked here, after the loop.
    EXPECT_FALSE(fx.settings.enableCalendar());
    EXPECT_FALSE(fx.settings.showClipboardHUD());
    EXPECT_FALSE(fx.settings.enableFileDrop());
    EXPECT_FALSE(fx.settings.enableAppSwitcher());
    EXPECT_EQ(v.activeTab(), SettingsTab::tools) << "the window keeps its tab";

    // These two are plain checkboxes on the same tab and are found by label instead of by name.
    toggle(QStringLiteral("Lock / Unlock Padlock HUD"))->click();
    toggle(QStringLiteral("Play Sound on Unlock"))->click();
    EXPECT_FALSE(fx.settings.showLockScreenHUD());
    EXPECT_FALSE(fx.settings.playSoundOnUnlock());
    fx.settings.setEnableCalendar(true);
    EXPECT_TRUE(find<QCheckBox>(QStringLiteral("tool-toggle-glance"))->isChecked()) << "the switch follows the setting";
}

TEST_F(SettingsViewTest, TheClipboardCardCountsTheHistoryAtEachDraw) {
    SettingsView& v = make();
    v.setActiveTab(SettingsTab::tools);
    auto* texts_ = find<ViewBox>(QStringLiteral("tool-texts-clipboard"));
    EXPECT_TRUE(texts(texts_->view()).contains(QStringLiteral("Automatically tracks copied text and images. (0)")));
    std::vector<ClipboardEntry> three;
    // Only the number of entries matters, so they have no image and a null date.
    for (int i = 0; i < 3; ++i) three.emplace_back(QStringLiteral("x"), std::nullopt, QDateTime());
    fx.clipboard.history = three;
    // The widget is the same and the scheduler has not run: the count is read when the view is
    // asked for, not stored with the card.
    EXPECT_TRUE(texts(texts_->view()).contains(QStringLiteral("Automatically tracks copied text and images. (3)")));
    fx.settings.setLanguage(AppLanguage::vi);
    fx.scheduler.runUntilIdle();
    // Looked up from the current page, because the language change replaced the card and the
    // earlier pointer belongs to the old one.
    texts_ = v.tabPage()->findChild<ViewBox*>(QStringLiteral("tool-texts-clipboard"));
    ASSERT_NE(texts_, nullptr);
    EXPECT_TRUE(texts(texts_->view()).contains(QStringLiteral("Tự động lưu văn bản & hình ảnh vừa sao chép. (3)")));
    EXPECT_TRUE(texts(texts_->view()).contains(QStringLiteral("Lịch sử Clipboard (NuvoPaste)")));
}

TEST_F(SettingsViewTest, PermissionRowsFollowTheServicesAndForwardTheirButtons) {
    SettingsView& v = make();
    v.setActiveTab(SettingsTab::permissions);
    // Withdrawn so that the downloads row also starts as not granted.
    fx.download.hasDownloadsAccess = false;
    // Looks the row up at each call, so it still finds the right one after the language has
    // rebuilt the page.
    const auto row = [&](const char* name) {
        return v.tabPage()->findChild<PermissionRow*>(QStringLiteral("perm-row-") + QLatin1String(name));
    };
    // Besides giving the state, this checks the rule of each row: either the granted label shows
    // or the grant button does, and the open-pane button comes and goes with the grant button.
    const auto granted = [&](const char* name) {
        PermissionRow* r = row(name);
        const bool label = r->grantedLabel()->isVisibleTo(r);
        EXPECT_NE(label, r->grantButton()->isVisibleTo(r)) << name;
        EXPECT_EQ(r->grantButton()->isVisibleTo(r), r->openPaneButton()->isVisibleTo(r)) << name;
        return label;
    };
    for (const char* name : {"accessibility", "automation", "audio", "downloads"}) EXPECT_FALSE(granted(name)) << name;
    EXPECT_TRUE(texts(row("audio")->texts()->view()).contains(QStringLiteral("System Audio (Live Waveform)")));

    // Each open-pane button asks for its own pane, whatever the state.
    const QString base = QStringLiteral("x-apple.systempreferences:com.apple.preference.security?");
    const std::pair<const char*, const char*> panes[] = {{"accessibility", "Privacy_Accessibility"},
                                                         {"automation", "Privacy_Automation"},
                                                         {"audio", "Privacy_ScreenCapture"},
                                                         {"downloads", "Privacy_FilesAndFolders"}};
    for (const auto& [name, anchor] : panes) {
        // Emptied for each row, so the single entry expected below must come from this click.
        fx.permissionProbe.openedPanes.clear();
        row(name)->openPaneButton()->click();
        ASSERT_EQ(fx.permissionProbe.openedPanes.size(), 1u) << name;
        EXPECT_EQ(fx.permissionProbe.openedPanes[0].toString(), base + QLatin1String(anchor)) << name;
    }

    // Grants repeat their request at every tap.
    fx.permissionProbe.openedPanes.clear();
    row("accessibility")->grantButton()->click();
    row("accessibility")->grantButton()->click();
    EXPECT_EQ(fx.permissionProbe.accessibilityPrompts, 2);
    row("audio")->grantButton()->click();
    EXPECT_EQ(fx.permissionProbe.screenCaptureRequests, 1);
    // Needs no scheduler turn: the click itself tries the folder, and the row follows the service
    // at once.
    row("downloads")->grantButton()->click();
    EXPECT_TRUE(granted("downloads")) << "the folder could be listed";

    // Granted in the system: the row turns within one live refresh, and back on revoking.
    fx.permissionProbe.trusted = true;
    // The monitor has a scheduler and an executor of its own, so stepping fx.scheduler would not
    // move it. The time makes the refresh due, the executor runs the probe, and the last step
    // delivers the answer to the row.
    fx.monitorScheduler.advanceSeconds(1.4);
    fx.monitorExecutor.runAll();
    fx.monitorScheduler.runUntilIdle();
    EXPECT_TRUE(granted("accessibility"));
    fx.permissionProbe.trusted = false;
    fx.monitorScheduler.advanceSeconds(1.4);
    fx.monitorExecutor.runAll();
    fx.monitorScheduler.runUntilIdle();
    EXPECT_FALSE(granted("accessibility"));

    // After the rebuild the rows keep their states: accessibility was revoked and offers its
    // button, while downloads still shows the granted label.
    fx.settings.setLanguage(AppLanguage::vi);
    fx.scheduler.runUntilIdle();
    EXPECT_TRUE(texts(row("accessibility")->grantButton()->view()).contains(QStringLiteral("Cấp quyền")));
    EXPECT_TRUE(texts(row("downloads")->grantedLabel()->view()).contains(QStringLiteral("Đã cấp")));
}

TEST_F(SettingsViewTest, TheGuideListsGesturesAndShortcutCapsLinedUpOnTheRight) {
    SettingsView& v = make();
    v.setActiveTab(SettingsTab::guide);
    auto* guide = dynamic_cast<GuideTab*>(v.tabPage());
    ASSERT_NE(guide, nullptr);
    const QStringList gestures = texts(guide->gestures()->view());
    EXPECT_TRUE(gestures.contains(QStringLiteral("Gestures & Interactions")));
    EXPECT_TRUE(gestures.contains(QStringLiteral("Micro-step volume control")));
    const ui::LayoutResult tree = ui::layout(guide->shortcuts()->view(), QSizeF(480, 600));
    EXPECT_TRUE(tree.texts().contains(QStringLiteral("Open Settings")));
    // Holds the right edge of the cap before. Comparing each cap with its predecessor is enough to
    // show that all eight end on one line.
    std::optional<double> right;
    for (const char* key : {"S", "V", "D", "A", "G", "5", "T", ","}) {
        // A cap is found by the key it bears, so a missing shortcut fails with that key in the
        // message.
        const ui::LaidOutNode* cap = tree.findId(QStringLiteral("cap-") + QLatin1String(key));
        ASSERT_NE(cap, nullptr) << key;
        EXPECT_DOUBLE_EQ(cap->frame.width(), 32) << key;
        EXPECT_DOUBLE_EQ(cap->frame.height(), 22) << key;
        if (right) {
            EXPECT_DOUBLE_EQ(cap->frame.right(), *right) << key;
        }
        right = cap->frame.right();
    }
    fx.settings.setLanguage(AppLanguage::vi);
    fx.scheduler.runUntilIdle();
    // The old page is gone after the rebuild, so the pointer has to be fetched again before use.
    guide = dynamic_cast<GuideTab*>(v.tabPage());
    ASSERT_NE(guide, nullptr);
    const QStringList vi = texts(guide->shortcuts()->view());
    EXPECT_TRUE(vi.contains(QStringLiteral("Mở Cài đặt Nuvora Island Pro")));
    // Eight of each modifier sign, one for each of the eight keys looked up above.
    EXPECT_EQ(vi.count(QStringLiteral("\u2303")), 8);
    EXPECT_EQ(vi.count(QStringLiteral("\u2325")), 8);
}

TEST_F(SettingsViewTest, AboutShowsWhatTheLastCheckPublished) {
    SettingsView& v = make();
    v.setActiveTab(SettingsTab::about);
    auto* about = dynamic_cast<AboutTab*>(v.tabPage());
    ASSERT_NE(about, nullptr);
    QStringList ten;
    for (int i = 1; i <= 10; ++i) ten << QStringLiteral("item %1").arg(i);
    // The last fields are the expected result. The section needs a finished check, the download
    // flag covers both the download and the changelog button, and the box needs an available
    // update with at least one item. The second row has leftover changelog data but no update, so
    // it shows no box.
    const struct {
        const char* name;
        QString status;
        QString announcement;
        bool available;
        QString title;
        QStringList items;
        bool section, box, download;
        int shownItems;
    } cases[] = {
        {"no check yet", {}, {}, false, {}, {}, false, false, false, 0},
        {"up to date", QStringLiteral("You're up to date (v1.0.0)."), {}, false, QStringLiteral("old"), {QStringLiteral("x")}, true, false, false, 0},
        {"announcement alone", QStringLiteral("You're up to date (v1.0.0)."), QStringLiteral("Hello"), false, {}, {}, true, false, false, 0},
        {"update, empty changelog", QStringLiteral("New version v2.0.0 available!"), {}, true, {}, {}, true, false, true, 0},
        {"update, ten items", QStringLiteral("New version v2.0.0 available!"), {}, true, QStringLiteral("2.0.0"), ten, true, true, true, 6},
    };
    for (const auto& c : cases) {
        // The service is shared by the cases, so each one writes every value, including the empty
        // ones; otherwise the text of one case would carry over into the next.
        fx.update.lastStatusText = c.status;
        fx.update.announcementText = c.announcement;
        fx.update.latestChangelogTitle = c.title;
        fx.update.latestChangelogItems = c.items;
        fx.update.latestVersion = QStringLiteral("2.0.0");
        fx.update.hasUpdateAvailable = c.available;
        EXPECT_EQ(about->updateSection()->isVisibleTo(about), c.section) << c.name;
        EXPECT_EQ(about->downloadButton()->isVisibleTo(about), c.download) << c.name;
        EXPECT_EQ(about->changelogButton()->isVisibleTo(about), c.download) << c.name;
        // The layout works on a hidden section too, so the box can be checked in every case.
        const ui::LayoutResult tree = ui::layout(about->updateSection()->view(), QSizeF(500, 400));
        EXPECT_EQ(tree.findId(QStringLiteral("about-changelog")) != nullptr, c.box) << c.name;
        const QStringList shown = tree.texts();
        int items = 0;
        // Changelog lines are recognised by their bullet. Of ten items six are drawn, so "item 6"
        // is present and "item 7" is not.
        for (const QString& t : shown) items += t.startsWith(QStringLiteral("• ")) ? 1 : 0;
        EXPECT_EQ(items, c.shownItems) << c.name;
        if (c.shownItems == 6) {
            EXPECT_TRUE(shown.contains(QStringLiteral("• item 6")));
            EXPECT_FALSE(shown.contains(QStringLiteral("• item 7")));
        }
        if (c.available) {
            EXPECT_TRUE(texts(about->downloadButton()->view()).contains(QStringLiteral("Download v2.0.0"))) << c.name;
        }
    }
    const ui::LayoutResult status = ui::layout(about->updateSection()->view(), QSizeF(500, 400));
    ASSERT_NE(status.findId(QStringLiteral("about-status")), nullptr);

    // The notch in whole points, truncated; none: the plain line.
    const auto identity = [&] { return texts(about->identity()->view()); };
    fx.vm->hasPhysicalNotch = false;
    EXPECT_TRUE(identity().contains(QStringLiteral("No physical notch on active display")));
    // Both fractions lie above one half, so rounding would give 200 and 33. Expecting 199 and 32
    // shows that the decimals are cut off.
    fx.vm->hardwareNotchWidth = 199.8;
    fx.vm->hardwareNotchHeight = 32.6;
    fx.vm->hasPhysicalNotch = true;
    EXPECT_TRUE(identity().contains(QStringLiteral("MacBook Notch: 199\u00D7""32 pt")));

    about->welcomeButton()->click();
    EXPECT_EQ(onboardingOpened, 1);
    EXPECT_EQ(v.activeTab(), SettingsTab::about) << "the window stays";
}

TEST_F(SettingsViewTest, TheDeveloperCodeUnlocksAndTheErrorKeepsItsLanguage) {
    SettingsView& v = make();
    v.setActiveTab(SettingsTab::developer);
    // Fetches the page anew, as each rebuild replaces it. ASSERT cannot be used in a lambda that
    // returns a value, so the callers check for null themselves.
    const auto page = [&] {
        auto* d = dynamic_cast<DeveloperTab*>(v.tabPage());
        EXPECT_NE(d, nullptr);
        return d;
    };
    DeveloperTab* d = page();
    ASSERT_NE(d, nullptr);
    ASSERT_FALSE(d->isUnlockedForm());
    EXPECT_EQ(d->codeField()->echoMode(), QLineEdit::Password);
    // Taken from the settings, so the test does not depend on what the code is.
    const QString code = fx.settings.developerUnlockCode();
    // A wrong code: the red line, the input kept; Return does what Unlock does.
    d->codeField()->setText(QStringLiteral("1234"));
    // setText() does not emit textEdited, which Qt keeps for typing, so the signal is sent by hand
    // to let the page learn of the input.
    d->codeField()->textEdited(QStringLiteral("1234"));
    d->codeField()->returnPressed();
    EXPECT_TRUE(d->errorLine()->isVisibleTo(d));
    EXPECT_TRUE(texts(d->errorLine()->view()).contains(QStringLiteral("Invalid developer key.")));
    EXPECT_EQ(d->codeField()->text(), QStringLiteral("1234"));
    EXPECT_FALSE(fx.settings.isDeveloperUnlocked());
    // The language rebuilds the page; the error stays in English, the input stays.
    fx.settings.setLanguage(AppLanguage::vi);
    fx.scheduler.runUntilIdle();
    d = page();
    ASSERT_NE(d, nullptr);
    // The message was worded when the attempt failed and is carried over as text, so the new
    // language does not translate it.
    EXPECT_TRUE(texts(d->errorLine()->view()).contains(QStringLiteral("Invalid developer key.")));
    EXPECT_EQ(d->codeField()->text(), QStringLiteral("1234"));
    const int haptics = fx.haptics.alignmentFeedbackCount;
    // Blanks in front and a line break behind must not matter, as with a pasted code.
    const QString typed = QStringLiteral("  ") + code + QStringLiteral("\n");
    // Here the signal alone carries the input; the page goes by what it was told, although the
    // field was last set to "1234".
    d->codeField()->textEdited(typed);
    d->unlockButton()->click();
    EXPECT_TRUE(fx.settings.isDeveloperUnlocked());
    EXPECT_EQ(fx.haptics.alignmentFeedbackCount, haptics + 1);
    // The setting is written at the click, but the form is exchanged on the next turn.
    fx.scheduler.runUntilIdle();
    d = page();
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->isUnlockedForm());
    // The unlock is stored: a new settings object over the same store reads it.
    AppSettings again{fx.store};
    EXPECT_TRUE(again.isDeveloperUnlocked());
    // Locking leads back to the form with an empty field, so the accepted code is not left
    // standing in it.
    d->lockButton()->click();
    fx.scheduler.runUntilIdle();
    d = page();
    ASSERT_NE(d, nullptr);
    EXPECT_FALSE(d->isUnlockedForm());
    EXPECT_TRUE(d->codeField()->text().isEmpty());
    EXPECT_FALSE(d->errorLine()->isVisibleTo(d)) << "the accepted code cleared the error";
}

TEST_F(SettingsViewTest, EachDemoButtonRunsItsAction) {
    // Unlocked before the view is built, so the tab opens with the demo buttons and not with the
    // code form.
    fx.settings.setIsDeveloperUnlocked(true);
    SettingsView& v = make();
    v.setActiveTab(SettingsTab::developer);
    auto* d = dynamic_cast<DeveloperTab*>(v.tabPage());
    ASSERT_NE(d, nullptr);
    ASSERT_TRUE(d->isUnlockedForm());
    // A failed ASSERT leaves just this lambda, not the test, but it keeps a missing button from
    // being clicked.
    const auto press = [&](const char* label) {
        ViewButton* b = d->demo(QString::fromLatin1(label));
        ASSERT_NE(b, nullptr) << label;
        b->click();
    };
    // Gives the kind of the alert now shown, or nothing when the island shows a panel or is at
    // rest.
    const auto hudKind = [&]() -> std::optional<HUDAlert::Kind> {
        const HUDAlert* a = fx.vm->presentation.get().alert();
        return a ? std::optional(a->kind()) : std::nullopt;
    };
    const int haptics = fx.haptics.alignmentFeedbackCount;
    press("Demo Music");
    EXPECT_EQ(fx.haptics.alignmentFeedbackCount, haptics + 1) << "the haptic is its only result";

    // Both buttons drive one timer. If it runs, either of them stops it, whichever started it; if
    // it is idle, the button pressed starts its own mode. Hence the states on, off, on, off in the
    // four presses.
    press("5-Min Timer");
    EXPECT_TRUE(fx.timer.isActive.get());
    press("Stopwatch");
    EXPECT_FALSE(fx.timer.isActive.get()) << "a running countdown is stopped, not replaced";
    press("Stopwatch");
    EXPECT_TRUE(fx.timer.isActive.get());
    press("5-Min Timer");
    EXPECT_FALSE(fx.timer.isActive.get());

    // The call button is a switch: the second press ends the call that the first one started. The
    // recording button below works the same way.
    press("Demo Call");
    EXPECT_TRUE(fx.vm->activeCall.get().has_value());
    press("Demo Call");
    EXPECT_FALSE(fx.vm->activeCall.get().has_value());
    press("Live Sports");
    EXPECT_TRUE(fx.vm->activeSports.get().has_value());
    press("Flight Tracker");
    EXPECT_TRUE(fx.vm->activeFlight.get().has_value());
    press("Camera Dot");
    EXPECT_TRUE(fx.privacy.isCameraActive.get());
    press("Demo Recording");
    EXPECT_TRUE(fx.privacy.isScreenRecording.get());
    press("Demo Recording");
    EXPECT_FALSE(fx.privacy.isScreenRecording.get());
    press("Demo Download");
    EXPECT_TRUE(fx.download.activeDownload.get().has_value());

    const std::pair<const char*, ActiveLiveActivity> panels[] = {{"Glance", ActiveLiveActivity::glance},
                                                                 {"Clipboard", ActiveLiveActivity::clipboard},
                                                                 {"Drop Shelf", ActiveLiveActivity::dropShelf},
                                                                 {"App Switcher", ActiveLiveActivity::appSwitcher}};
    // The panels are opened one after another without closing, so each press must replace the one
    // before.
    for (const auto& [label, panel] : panels) {
        press(label);
        const ActiveLiveActivity* shown = fx.vm->presentation.get().activity();
        ASSERT_NE(shown, nullptr) << label;
        EXPECT_EQ(*shown, panel) << label;
    }
    // While a panel is open only the volume and brightness readouts show.
    const std::pair<const char*, std::optional<HUDAlert::Kind>> whileExpanded[] = {
        {"Silent / Ring", std::nullopt},
        {"Charging 85%", std::nullopt},
        {"Volume 72%", HUDAlert::Kind::volume},
        {"Brightness 80%", HUDAlert::Kind::brightness}};
    for (const auto& [label, kind] : whileExpanded) {
        // A press that should show nothing is tried over a panel opened just before, so the result
        // does not depend on the state left by the previous row.
        if (!kind) fx.vm->expand(ActiveLiveActivity::glance);
        press(label);
        EXPECT_EQ(hudKind(), kind) << label;
    }
    // Closes whatever is open, since the silent and charging alerts below were held back while a
    // panel was expanded.
    fx.vm->collapse();
    const std::pair<const char*, HUDAlert::Kind> huds[] = {
        {"Silent / Ring", HUDAlert::Kind::silent},     {"AirPods 94%", HUDAlert::Kind::airpods},
        {"Charging 85%", HUDAlert::Kind::charging},    {"Low Battery 15%", HUDAlert::Kind::lowBattery},
        {"Wi-Fi ON", HUDAlert::Kind::wifi},            {"Bluetooth ON", HUDAlert::Kind::bluetooth},
        {"Focus ON", HUDAlert::Kind::focus},           {"Screen Share", HUDAlert::Kind::screenSharing},
        {"Now Playing Peek", HUDAlert::Kind::nowPlayingPeek}};
    // The alerts follow each other with no time passing, so each press must replace the alert
    // before it without waiting for its end.
    for (const auto& [label, kind] : huds) {
        press(label);
        EXPECT_EQ(hudKind(), kind) << label;
    }
    press("Volume 72%");
    const HUDAlert* volume = fx.vm->presentation.get().alert();
    ASSERT_NE(volume, nullptr);
    // Compares the whole alert and not just its kind, so the level of 0.72 from the label is
    // checked too.
    EXPECT_EQ(*volume, HUDAlert::volume(0.72f, false));

    // Set to true first, so that the reset has a visible effect. The same press must also open the
    // welcome window, which the callback counts.
    fx.settings.setHasCompletedOnboarding(true);
    press("Reset Welcome");
    EXPECT_FALSE(fx.settings.hasCompletedOnboarding());
    EXPECT_EQ(onboardingOpened, 1);
}

}  // namespace
}  // namespace nuvora::testing
