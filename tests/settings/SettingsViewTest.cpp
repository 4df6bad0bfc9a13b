#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QSlider>

#include <gtest/gtest.h>

#include "model/AppSettings.h"
#include "settings/GeneralTab.h"
#include "settings/MediaAndHUDsTab.h"
#include "settings/SettingsView.h"
#include "support/FakeMediaKeySource.h"
#include "support/IslandViewModelFixture.h"
#include "system/SystemHUDInterceptor.h"
#include "ui/Animation.h"
#include "ui/Layout.h"
#include "widgets/ViewButton.h"

namespace nuvora::testing {
namespace {

class SettingsViewTest : public ::testing::Test {
protected:
    SettingsViewTest() { fx.settings.setLanguage(AppLanguage::en); }

    SettingsView& make() {
        view = std::make_unique<SettingsView>(SettingsContext{
            fx.settings, *fx.vm, fx.permissions, fx.update, fx.download, fx.spectrum, interceptor, fx.screens,
            fx.scheduler, fx.clock, [this] { ++repositions; }, [this] { ++visibilityApplied; },
            [this] { return loginItem; },
            [this](bool on) {
                if (!loginFails) loginItem = on;
                return loginItem;
            }});
        view->resize(SettingsView::kSize);
        view->appear();
        return *view;
    }
    template <class W>
    W* find(const QString& name) {
        W* w = view->findChild<W*>(name);
        EXPECT_NE(w, nullptr) << name.toStdString();
        return w;
    }
    // The checkbox whose text is the given English label.
    QCheckBox* toggle(const QString& text) {
        for (QCheckBox* box : view->findChildren<QCheckBox*>()) {
            if (QString(box->text()).replace(QStringLiteral("&&"), QStringLiteral("&")) == text) return box;
        }
        ADD_FAILURE() << "no toggle " << text.toStdString();
        return nullptr;
    }
    static QStringList texts(const ui::View& v) { return ui::layout(v, QSizeF(600, 200)).texts(); }

    IslandViewModelFixture fx;
    FakeMediaKeySource keys;
    SystemHUDInterceptor interceptor{{fx.settings, keys, fx.scheduler, [this]() -> AudioMonitor& { return fx.audio; },
                                      [] { return 0.5f; }, [](float) {}, [](const HUDAlert&, double) {}}};
    std::unique_ptr<SettingsView> view;
    int repositions = 0;
    int visibilityApplied = 0;
    bool loginItem = false;
    bool loginFails = false;
};

TEST_F(SettingsViewTest, OpensOnGeneralAndTheRowsSwitchTabs) {
    SettingsView& v = make();
    EXPECT_TRUE(fx.permissions.isLiveRefreshing());
    EXPECT_EQ(v.activeTab(), SettingsTab::general);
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
    EXPECT_FALSE(v.updateBadge()->isVisibleTo(&v));
    const auto dot = [&] { return ui::layout(v.tabRow(SettingsTab::about)->view(), QSizeF(194, 34)).findId(QStringLiteral("update-dot")); };
    EXPECT_EQ(dot(), nullptr);
    fx.update.latestVersion = QStringLiteral("2.1.0");
    fx.update.hasUpdateAvailable = true;
    EXPECT_TRUE(v.updateBadge()->isVisibleTo(&v));
    EXPECT_NE(dot(), nullptr);
    EXPECT_TRUE(texts(v.updateBadge()->view()).contains(QStringLiteral("v2.1.0 Available")));
    fx.settings.setLanguage(AppLanguage::vi);
    EXPECT_TRUE(texts(v.updateBadge()->view()).contains(QStringLiteral("Có bản v2.1.0")));
    v.updateBadge()->click();
    EXPECT_EQ(v.activeTab(), SettingsTab::about);
}

TEST_F(SettingsViewTest, TheDeveloperRowShowsTheLockUntilUnlocked) {
    SettingsView& v = make();
    const auto symbolOf = [&](SettingsTab tab) {
        return ui::layout(v.tabRow(tab)->view(), QSizeF(194, 34)).findSymbol(QStringLiteral("hammer")) != nullptr;
    };
    EXPECT_FALSE(symbolOf(SettingsTab::developer));
    fx.settings.setIsDeveloperUnlocked(true);
    EXPECT_TRUE(symbolOf(SettingsTab::developer));
}

TEST_F(SettingsViewTest, StyleCardsAndTheTopMarginRow) {
    make();
    auto* topMargin = find<QWidget>(QStringLiteral("top-margin-row"));
    EXPECT_FALSE(topMargin->isHidden());
    std::optional<Animation> animation;
    Connection c = fx.settings.changed.connect([&] { animation = AnimationScope::current(); });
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
    display->activated(2);  // Specific Display
    EXPECT_EQ(fx.settings.displayTargetMode(), DisplayTargetMode::specificDisplay);
    EXPECT_EQ(repositions, 1);
    EXPECT_FALSE(monitor->parentWidget()->isHidden());
    ASSERT_GE(monitor->count(), 1);
    EXPECT_EQ(monitor->currentIndex(), -1) << "the empty stored name selects no screen";
    monitor->activated(0);
    EXPECT_EQ(fx.settings.preferredDisplayName(), monitor->itemText(0));
    EXPECT_EQ(repositions, 2);
    display->activated(0);
    EXPECT_TRUE(monitor->parentWidget()->isHidden());
    EXPECT_EQ(fx.settings.preferredDisplayName(), monitor->itemText(0)) << "kept";
}

TEST_F(SettingsViewTest, TogglesWriteTheirSettingsWithTheirReactions) {
    make();
    toggle(QStringLiteral("Show in Dock"))->click();
    EXPECT_TRUE(fx.settings.showInDock());
    EXPECT_EQ(visibilityApplied, 1);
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
    loginFails = true;
    make();
    QCheckBox* login = toggle(QStringLiteral("Launch at Login (start with macOS)"));
    login->click();
    EXPECT_FALSE(login->isChecked()) << "a failed registration springs back";
    loginFails = false;
    login->click();
    EXPECT_TRUE(login->isChecked());
    EXPECT_TRUE(loginItem);
}

TEST_F(SettingsViewTest, SlidersWriteTheirSettingsAndResetRestoresTheSize) {
    make();
    auto* scale = find<QSlider>(QStringLiteral("scale-slider"));
    auto* bounce = find<QSlider>(QStringLiteral("bounce-slider"));
    scale->setValue(scale->maximum());
    EXPECT_DOUBLE_EQ(fx.settings.sizeScale(), 1.35);
    bounce->setValue(bounce->minimum());
    EXPECT_DOUBLE_EQ(fx.settings.bounceAmount(), 0.05);
    fx.settings.setIslandTopOffset(24);
    std::optional<Animation> animation;
    Connection c = fx.settings.changed.connect([&] { animation = AnimationScope::current(); });
    find<ViewButton>(QStringLiteral("reset-size"))->click();
    EXPECT_DOUBLE_EQ(fx.settings.sizeScale(), 1.0);
    EXPECT_DOUBLE_EQ(fx.settings.islandTopOffset(), 8);
    EXPECT_DOUBLE_EQ(fx.settings.bounceAmount(), 0.05) << "the bounce is kept";
    EXPECT_EQ(animation, Animation::withSpring(fx.settings.morphSpring()));
    EXPECT_EQ(scale->value(), 20) << "the slider follows the reset";
}

TEST_F(SettingsViewTest, MusicAndHUDsControls) {
    SettingsView& v = make();
    v.setActiveTab(SettingsTab::mediaAndHUDs);
    find<ViewButton>(QStringLiteral("bar-pill-decibel"))->click();
    EXPECT_EQ(fx.settings.soundBarStyle(), HUDBarStyle::decibel);
    EXPECT_EQ(fx.settings.displayBarStyle(), HUDBarStyle::glow);
    find<ViewButton>(QStringLiteral("bar-pill-white"))->click();
    EXPECT_EQ(fx.settings.displayBarStyle(), HUDBarStyle::white);
    find<ViewButton>(QStringLiteral("waveform-pill-gradient"))->click();
    EXPECT_EQ(fx.settings.waveformStyle(), WaveformStyle::gradient);
    auto* source = find<QComboBox>(QStringLiteral("music-source-picker"));
    EXPECT_EQ(source->currentText(), QStringLiteral("All"));
    source->activated(2);
    EXPECT_EQ(fx.settings.musicSource(), MusicSourceFilter::spotify);

    toggle(QStringLiteral("Live Beat Waveform (System Audio)"))->click();
    EXPECT_TRUE(fx.settings.useSimulatedWaveform());
    EXPECT_FALSE(fx.spectrum.isCapturing.get());

    EXPECT_TRUE(interceptor.interceptVolumeEnabled());
    toggle(QStringLiteral("Volume & Mute HUD (Hides Native macOS Popup)"))->click();
    EXPECT_FALSE(fx.settings.showVolumeHUD());
    EXPECT_FALSE(interceptor.interceptVolumeEnabled()) << "the keys are handed back at once";
}

TEST_F(SettingsViewTest, TheLanguageRetitlesEverythingOnTheNextTurn) {
    SettingsView& v = make();
    fx.settings.setLanguage(AppLanguage::vi);
    EXPECT_TRUE(texts(v.header()->view()).contains(QStringLiteral("Chung")));
    fx.scheduler.runUntilIdle();
    bool found = false;
    for (QCheckBox* box : v.findChildren<QCheckBox*>()) found = found || box->text() == QStringLiteral("Phản hồi rung (Haptic)");
    EXPECT_TRUE(found);
}

TEST_F(SettingsViewTest, FollowsTheLook) {
    SettingsView& v = make();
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

}  // namespace
}  // namespace nuvora::testing
