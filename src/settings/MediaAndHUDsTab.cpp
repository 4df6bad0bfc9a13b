/*
 * Lays out two cards of controls over the shared settings. Data runs both ways: a click writes the
 * setting through a handler, and sync() reads the settings back into the controls. Three switches
 * do more than write: the live waveform one also drives the spectrum capture, and the volume and
 * brightness ones make the interceptor reread its settings. The handlers hold references into the
 * context, so it must outlive the page.
 */
#include "settings/MediaAndHUDsTab.h"

#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "media/AudioSpectrumAnalyzer.h"
#include "model/AppL10n.h"
#include "model/AppSettings.h"
#include "system/SystemHUDInterceptor.h"

namespace nuvora {

using namespace ui;
using namespace settings_blocks;

namespace {

// Equal stretch factors share the width evenly among the pills. The row comes back without a
// parent, so the caller has to put it in a layout.
QWidget* pillRow(std::vector<QWidget*> pills) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    for (QWidget* pill : pills) layout->addWidget(pill, 1);
    return row;
}

}  // namespace

MediaAndHUDsTab::MediaAndHUDsTab(SettingsContext& context, QWidget* parent)
    : QWidget(parent), c_(context), palette_(MinimalPalette::fromSettings(context.settings)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(14);
    layout->addWidget(nowPlayingCard());
    layout->addWidget(hudCard());
    // Must come after both cards, since it uses the control pointers they fill in. It also gives
    // the source picker its first real selection, which pickerRow() does not set.
    sync();
}

QWidget* MediaAndHUDsTab::nowPlayingCard() {
    AppSettings& s = c_.settings;
    const auto t = [&s](const char* key) { return AppL10n::t(QString::fromLatin1(key), s.language()); };
    auto* card = new MinimalCard(palette_, 16);
    QVBoxLayout* rows = card->content();
    auto* header = new QWidget;
    auto* h = new QHBoxLayout(header);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(sectionHeader(palette_, t("now_playing")), 1);
    // The title is empty because the section header beside it serves as the label. The fixed size
    // policy below leaves the rest of the width to that header.
    mediaControls_ = toggleRow(palette_, QString(), s.enableMediaControls(),
                               [&s](bool on) { s.setEnableMediaControls(on); });
    mediaControls_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    mediaControls_->setObjectName(QStringLiteral("media-controls-toggle"));
    h->addWidget(mediaControls_);
    rows->addWidget(header);
    rows->addWidget(hairline(palette_));

    QStringList sources;
    // Items are added in the order of allCases, which lets the handler turn a picked index
    // straight back into a filter. sync() looks the entry up by the same raw value, so the texts
    // here must not be translated or reworded on their own.
    for (MusicSourceFilter f : allCases<MusicSourceFilter>()) sources << rawValue(f);
    PickerRow source = pickerRow(palette_, t("music_source"), FontWeight::regular, palette_.text(), sources, 185,
                                 [&s](int index) {
                                     const auto all = allCases<MusicSourceFilter>();
                                     // Guards the array access: a combo box uses -1 for no
                                     // selection, and the cast to an unsigned index would turn
                                     // that into a huge number.
                                     if (index >= 0 && index < static_cast<int>(all.size()))
                                         s.setMusicSource(all[static_cast<std::size_t>(index)]);
                                 });
    source_ = source.picker;
    source_->setObjectName(QStringLiteral("music-source-picker"));
    rows->addWidget(source.row);

    // The dot takes the colour opposite to the theme, so it stays visible on a light or a dark
    // pill.
    const Color mono = palette_.isLight ? Color::black() : Color::white();
    struct Pill {
        const char* title;
        Color dot;
        WaveformStyle style;
    };
    const Pill waveform[] = {{"Monochrome", mono, WaveformStyle::monochrome},
                             {"Colored", systemColor(SystemColor::pink), WaveformStyle::colored},
                             {"Gradient", systemColor(SystemColor::cyan), WaveformStyle::gradient}};
    std::vector<QWidget*> row;
    for (const Pill& p : waveform) {
        // Copied out of the table so that the two lambdas own their value; the table and p are
        // gone once this method returns, while the pill goes on calling them.
        const WaveformStyle style = p.style;
        ViewButton* pill = stylePillCard(
            palette_, QString::fromLatin1(p.title), p.dot, [&s, style] { return s.waveformStyle() == style; },
            [&s, style] { s.setWaveformStyle(style); });
        pill->setObjectName(QStringLiteral("waveform-pill-") + rawValue(style).toLower());
        pills_.push_back(pill);
        row.push_back(pill);
    }
    rows->addWidget(pillRow(row));

    // The switch shows the reverse of the stored flag: on means useSimulatedWaveform is false.
    // Turning it on stores false and then asks for permission and starts the capture; turning it
    // off stores true and then stops it. sync() applies the same reversal, so the two must change
    // together.
    liveWaveform_ = toggleRow(palette_, t("live_waveform"), !s.useSimulatedWaveform(), [this](bool on) {
        c_.settings.setUseSimulatedWaveform(!on);
        if (on) {
            c_.spectrum.requestPermissionAndStart();
        } else {
            c_.spectrum.stopCapture();
        }
    });
    autoPeek_ = toggleRow(palette_, t("auto_peek"), s.autoPeekOnNewSong(), [&s](bool on) { s.setAutoPeekOnNewSong(on); });
    hideWhileActive_ = toggleRow(palette_, t("hide_source_active"), s.hideWhileSourceActive(),
                                 [&s](bool on) { s.setHideWhileSourceActive(on); });
    cleanTitles_ = toggleRow(palette_, t("clean_titles"), s.hideMediaTitleExtras(),
                             [&s](bool on) { s.setHideMediaTitleExtras(on); });
    for (QWidget* w : {static_cast<QWidget*>(liveWaveform_), static_cast<QWidget*>(autoPeek_),
                       static_cast<QWidget*>(hideWhileActive_), static_cast<QWidget*>(cleanTitles_)}) {
        rows->addWidget(w);
    }
    return card;
}

QWidget* MediaAndHUDsTab::hudCard() {
    AppSettings& s = c_.settings;
    const auto t = [&s](const char* key) { return AppL10n::t(QString::fromLatin1(key), s.language()); };
    auto* card = new MinimalCard(palette_, 16);
    QVBoxLayout* rows = card->content();
    rows->addWidget(sectionHeader(palette_, t("system_huds")));
    rows->addWidget(hairline(palette_));

    const Color mono = palette_.isLight ? Color::black() : Color::white();
    // One pill sets two settings, as sound and display bars have separate styles. The first two
    // entries use the same style for both, while the third pairs decibel for sound with glow for
    // display.
    struct Pill {
        const char* title;
        Color dot;
        HUDBarStyle sound;
        HUDBarStyle display;
    };
    const Pill bars[] = {{"White", mono, HUDBarStyle::white, HUDBarStyle::white},
                         {"Accent", systemColor(SystemColor::blue), HUDBarStyle::accent, HUDBarStyle::accent},
                         {"Decibel / Glow", systemColor(SystemColor::orange), HUDBarStyle::decibel, HUDBarStyle::glow}};
    std::vector<QWidget*> row;
    for (const Pill& p : bars) {
        const HUDBarStyle sound = p.sound;
        const HUDBarStyle display = p.display;
        // The selected look depends on the sound style alone; the display style is written along
        // with it but not consulted. With decibel stored for sound, the third pill is lit whatever
        // the display style is.
        ViewButton* pill = stylePillCard(
            palette_, QString::fromLatin1(p.title), p.dot, [&s, sound] { return s.soundBarStyle() == sound; },
            [&s, sound, display] {
                s.setSoundBarStyle(sound);
                s.setDisplayBarStyle(display);
            });
        pill->setObjectName(QStringLiteral("bar-pill-") + rawValue(sound).toLower());
        pills_.push_back(pill);
        row.push_back(pill);
    }
    rows->addWidget(pillRow(row));

    // The setting is stored before syncSettings() is called, so the interceptor finds the new
    // value when it reads it. The brightness switch keeps the same order; the three alert switches
    // below only store their value.
    volume_ = toggleRow(palette_, t("hud_volume"), s.showVolumeHUD(), [this](bool on) {
        c_.settings.setShowVolumeHUD(on);
        c_.interceptor.syncSettings();
    });
    brightness_ = toggleRow(palette_, t("hud_brightness"), s.showBrightnessHUD(), [this](bool on) {
        c_.settings.setShowBrightnessHUD(on);
        c_.interceptor.syncSettings();
    });
    airpods_ = toggleRow(palette_, t("hud_airpods"), s.showAirPodsAlerts(), [&s](bool on) { s.setShowAirPodsAlerts(on); });
    battery_ = toggleRow(palette_, t("hud_battery"), s.showBatteryAlerts(), [&s](bool on) { s.setShowBatteryAlerts(on); });
    privacy_ = toggleRow(palette_, t("hud_privacy"), s.showPrivacyIndicators(),
                         [&s](bool on) { s.setShowPrivacyIndicators(on); });
    for (QWidget* w : {static_cast<QWidget*>(volume_), static_cast<QWidget*>(brightness_),
                       static_cast<QWidget*>(airpods_), static_cast<QWidget*>(battery_),
                       static_cast<QWidget*>(privacy_)}) {
        rows->addWidget(w);
    }
    return card;
}

// Safe to call after a change made anywhere, because it moves the controls without running their
// handlers. A control added to either card needs its line here too, or it will keep showing an old
// value.
void MediaAndHUDsTab::sync() {
    const AppSettings& s = c_.settings;
    setChecked(mediaControls_, s.enableMediaControls());
    {
        // The blocker is scoped to this one update and keeps the index change from reaching
        // listeners. findText() gives -1 when no item matches, which leaves the picker with no
        // selection.
        const QSignalBlocker block(source_);
        source_->setCurrentIndex(source_->findText(rawValue(s.musicSource())));
    }
    // Pills store no selected state of their own; each one asks the settings when its view is
    // built, so a request to redraw is all they need.
    for (QWidget* pill : pills_) pill->update();
    setChecked(liveWaveform_, !s.useSimulatedWaveform());
    setChecked(autoPeek_, s.autoPeekOnNewSong());
    setChecked(hideWhileActive_, s.hideWhileSourceActive());
    setChecked(cleanTitles_, s.hideMediaTitleExtras());
    setChecked(volume_, s.showVolumeHUD());
    setChecked(brightness_, s.showBrightnessHUD());
    setChecked(airpods_, s.showAirPodsAlerts());
    setChecked(battery_, s.showBatteryAlerts());
    setChecked(privacy_, s.showPrivacyIndicators());
}

}  // namespace nuvora
