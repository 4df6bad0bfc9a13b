/*
 * Builds the developer page in one of two forms, chosen once when the page is constructed from
 * whether the settings say developer mode is unlocked. The locked form gathers typed text into the
 * window's State and hands it to the settings, which accept or refuse it. The unlocked form turns
 * two static tables of demos into button grids, and each press runs the table's function against
 * the page's SettingsContext. Locking and unlocking only change the settings: the widgets already
 * built keep their form until a new page is constructed. Context and State are held by reference,
 * so both must outlive the page.
 */
#include "settings/DeveloperTab.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "core/IslandViewModel.h"
#include "media/MediaMonitor.h"
#include "model/AppL10n.h"
#include "model/AppSettings.h"
#include "model/HUDAlert.h"
#include "services/DownloadMonitor.h"
#include "services/TimerService.h"
#include "settings/SettingsBlocks.h"
#include "system/PrivacyActivityMonitor.h"
#include "ui/Fonts.h"
#include "widgets/MinimalPalette.h"
#include "widgets/ViewButton.h"

namespace nuvora {

using namespace ui;
using namespace settings_blocks;

namespace {

// One demo button. The label is shown untranslated and also forms the button's object name, so it
// has to be unique across both tables for demo() to find the right one. Label and icon are read as
// Latin-1.
struct Demo {
    const char* label;
    const char* icon;
    // Receives the context at press time instead of capturing it, which lets the tables be static
    // and shared by successive pages.
    std::function<void(SettingsContext&)> run;
};

// Both timer buttons share this, and a running timer is stopped whichever of them is pressed.
// Pressing Stopwatch during the 5-minute timer therefore ends the timer, and a second press starts
// the stopwatch.
void toggleTimer(TimerService& timer, bool stopwatch) {
    if (timer.isActive.get()) {
        timer.stop();
    } else if (stopwatch) {
        timer.startStopwatch();
    } else {
        // Seconds: 300 / 60 gives the five minutes promised by the button's label.
        timer.start(300, QStringLiteral("Timer"));
    }
}

// Filled on the first call and kept until the program ends, so the returned reference stays valid.
// The order here is the order in the grid, three to a row.
const std::vector<Demo>& liveDemos() {
    static const std::vector<Demo> demos{
        {"Demo Music", "music.note", [](SettingsContext& c) { c.viewModel.media.toggleDemoPlayback(); }},
        {"5-Min Timer", "timer", [](SettingsContext& c) { toggleTimer(c.viewModel.timer, false); }},
        {"Stopwatch", "stopwatch", [](SettingsContext& c) { toggleTimer(c.viewModel.timer, true); }},
        {"Demo Call", "phone", [](SettingsContext& c) { c.viewModel.toggleDemoCall(); }},
        {"Demo Recording", "record.circle",
         [](SettingsContext& c) { c.viewModel.privacy.toggleDemoPrivacyDot(PrivacyIndicatorKind::screenRecording); }},
        {"Demo Download", "arrow.down.circle", [](SettingsContext& c) { c.viewModel.download.toggleDemoDownload(); }},
        {"Live Sports", "sportscourt", [](SettingsContext& c) { c.viewModel.toggleDemoSports(); }},
        {"Flight Tracker", "airplane", [](SettingsContext& c) { c.viewModel.toggleDemoFlight(); }},
        {"Siri Glow", "sparkles", [](SettingsContext& c) { c.viewModel.triggerSiriGlow(4); }},
        {"Camera Dot", "camera.fill",
         [](SettingsContext& c) { c.viewModel.privacy.toggleDemoPrivacyDot(PrivacyIndicatorKind::camera); }},
        {"Mic Dot", "mic.fill", [](SettingsContext& c) { c.viewModel.privacy.toggleDemoPrivacyDot(PrivacyIndicatorKind::mic); }},
        {"Location Dot", "location.fill",
         [](SettingsContext& c) { c.viewModel.privacy.toggleDemoPrivacyDot(PrivacyIndicatorKind::location); }},
        {"All 3 Dots", "circle.grid.3x3.fill", [](SettingsContext& c) { c.viewModel.privacy.toggleDemoAllPrivacyDots(); }},
        {"Glance", "cloud.sun", [](SettingsContext& c) { c.viewModel.expand(ActiveLiveActivity::glance); }},
        {"Clipboard", "doc.on.clipboard", [](SettingsContext& c) { c.viewModel.expand(ActiveLiveActivity::clipboard); }},
        {"Drop Shelf", "tray.and.arrow.down", [](SettingsContext& c) { c.viewModel.expand(ActiveLiveActivity::dropShelf); }},
        {"App Switcher", "square.grid.2x2", [](SettingsContext& c) { c.viewModel.expand(ActiveLiveActivity::appSwitcher); }},
    };
    return demos;
}

// Wraps a ready-made alert as a demo action. The closure owns its copy of the alert, so repeated
// presses show the same content for the same duration.
std::function<void(SettingsContext&)> hud(HUDAlert alert, double duration) {
    return [alert = std::move(alert), duration](SettingsContext& c) { c.viewModel.showHUD(alert, duration); };
}

// The alerts, including the pink of the peek, are created once when the table is first needed and
// are not refreshed afterwards. Entries that play a sequence or touch settings use their own
// lambda instead of hud().
const std::vector<Demo>& hudDemos() {
    static const std::vector<Demo> demos{
        {"Volume 72%", "speaker.wave.3", hud(HUDAlert::volume(0.72f, false), 2)},
        {"Brightness 80%", "sun.max", hud(HUDAlert::brightness(0.8f), 2)},
        {"Silent / Ring", "bell.slash", hud(HUDAlert::silent(true), 2)},
        {"AirPods 94%", "airpodspro", hud(HUDAlert::airpods(QStringLiteral("AirPods Pro"), 94), 2.5)},
        {"Charging 85%", "bolt", hud(HUDAlert::charging(85, true), 2.4)},
        {"Low Battery 15%", "battery.25", hud(HUDAlert::lowBattery(15), 2.6)},
        {"Wi-Fi ON", "wifi", hud(HUDAlert::wifi(true, QStringLiteral("Mac Studio 5G")), 2.2)},
        {"Bluetooth ON", "wave.3.right.circle", hud(HUDAlert::bluetooth(true), 2.2)},
        {"Focus ON", "moon", hud(HUDAlert::focus(QStringLiteral("Do Not Disturb"), true), 2.4)},
        {"Screen Share", "rectangle.inset.filled.and.person.filled",
         hud(HUDAlert::screenSharing(true, QStringLiteral("Screen Sharing")), 2.4)},
        {"AirDrop Test", "airplayaudio", [](SettingsContext& c) { c.viewModel.triggerAirDropSequence(); }},
        {"Face ID Scan", "faceid", [](SettingsContext& c) { c.viewModel.triggerFaceIDSequence(); }},
        {"Lock / Unlock", "lock.open", [](SettingsContext& c) { c.viewModel.triggerLockScreenSequence(); }},
        {"Now Playing Peek", "music.note.list",
         hud(HUDAlert::nowPlayingPeek(QStringLiteral("Midnight City"), QStringLiteral("M83"), std::nullopt,
                                      systemColor(SystemColor::pink)),
             2.6)},
        {"Reset Welcome", "arrow.counterclockwise",
         [](SettingsContext& c) {
             // The flag is cleared before the window opens, so whatever reads it while opening
             // already sees onboarding as not completed. With no window callback set, only the
             // flag changes.
             c.settings.setHasCompletedOnboarding(false);
             if (c.openOnboardingWindow) c.openOnboardingWindow();
         }},
    };
    return demos;
}

}  // namespace

// unlockedForm_ records the form that was built, not the current setting: after a successful
// unlock isUnlockedForm() still returns false on this page.
DeveloperTab::DeveloperTab(SettingsContext& context, State& state, QWidget* parent)
    : QWidget(parent), c_(context), state_(state), unlockedForm_(context.settings.isDeveloperUnlocked()) {
    // Has to be installed before either build function runs, since both fetch it back through
    // layout().
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(14);
    if (unlockedForm_) {
        buildUnlocked();
    } else {
        buildLocked();
    }
}

// Palette and translated strings are taken once and copied into the view bodies, so a change of
// theme or language appears only on a page built after it.
void DeveloperTab::buildLocked() {
    const MinimalPalette pal = MinimalPalette::fromSettings(c_.settings);
    const AppLanguage lang = c_.settings.language();
    const auto t = [lang](const char* key) { return AppL10n::t(QString::fromLatin1(key), lang); };
    auto* card = new MinimalCard(pal, 28);
    card->content()->setSpacing(16);
    auto* outer = new QVBoxLayout;
    outer->setContentsMargins(0, 12, 0, 12);
    outer->addWidget(card);
    // The cast holds because the constructor installed a QVBoxLayout. The extra layout exists to
    // give the card 12 px of space above and below.
    static_cast<QVBoxLayout*>(layout())->addLayout(outer);
    QVBoxLayout* column = card->content();

    // The palette is captured by value because the box evaluates its body after this function has
    // returned.
    auto* badge = new ViewBox([pal] {
        const Shape shape = RoundedRectangle(12, CornerStyle::continuous);
        return ZStack({shape.fill(pal.panel2()).overlay(shape.stroke(pal.line(), 1)).frame(48, 48),
                       Symbol(QStringLiteral("lock"), 20, FontWeight::semibold).foreground(pal.text())});
    });
    column->addWidget(badge, 0, Qt::AlignHCenter);
    auto* texts = new ViewBox([pal, title = t("dev_locked_t"), sub = t("dev_locked_s")] {
        return VStack(HAlign::center, 5,
                      {Text(title, FontSpec{16, FontWeight::semibold}).foreground(pal.text()),
                       Text(sub, FontSpec{12.5})
                           .foreground(pal.muted())
                           .multilineTextAlignment(TextAlignment::center)
                           .frame(Frame{.maxWidth = 400})});
    });
    texts->setObjectName(QStringLiteral("dev-locked-texts"));
    column->addWidget(texts);

    auto* row = new QWidget;
    row->setMaximumWidth(340);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(8);
    // Starts from the stored text, so a half-typed code survives a rebuild of the page.
    field_ = new QLineEdit(state_.input);
    field_->setObjectName(QStringLiteral("dev-code-field"));
    field_->setEchoMode(QLineEdit::Password);
    field_->setPlaceholderText(t("dev_placeholder"));
    field_->setFont(fonts::font({13, FontWeight::medium, FontDesign::monospaced}));
    // Comes to 10 px on the left and right; the vertical padding is set in the style sheet below.
    field_->setTextMargins(12 - 2, 0, 12 - 2, 0);
    // HexArgb writes the alpha channel as well, so translucent palette colours keep their
    // transparency; the default name() format would drop it.
    field_->setStyleSheet(QStringLiteral("QLineEdit { background: %1; color: %2; border: 1px solid %3; border-radius: 9px;"
                                         " padding-top: 7px; padding-bottom: 7px; }")
                              .arg(pal.panel2().toQColor().name(QColor::HexArgb), pal.text().toQColor().name(QColor::HexArgb),
                                   pal.lineStrong().toQColor().name(QColor::HexArgb)));
    // textEdited reports typing by the user but not setText() or clear(), so changes made in code
    // do not reach state_.input this way.
    QObject::connect(field_, &QLineEdit::textEdited, field_, [this](const QString& text) { state_.input = text; });
    QObject::connect(field_, &QLineEdit::returnPressed, field_, [this] { submitDeveloperKey(); });
    h->addWidget(field_, 1);
    unlock_ = new ViewButton(
        [pal, title = t("unlock")] {
            return Text(title, FontSpec{12.5, FontWeight::semibold})
                .foreground(pal.btnFg())
                .padding(EdgeInsets{8.5, 16, 8.5, 16})
                .background(RoundedRectangle(9, CornerStyle::continuous).fill(pal.btnBg()));
        },
        [this] { submitDeveloperKey(); });
    unlock_->setObjectName(QStringLiteral("dev-unlock"));
    unlock_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    h->addWidget(unlock_);
    column->addWidget(row, 0, Qt::AlignHCenter);

    // Reads the error from State each time it is evaluated, so a new message needs a repaint, not
    // a new box. The empty fallback covers the time when there is no error.
    error_ = new ViewBox([this] {
        return Text(state_.error.value_or(QString()), FontSpec{12, FontWeight::medium})
            .foreground(systemColor(SystemColor::red));
    });
    error_->setObjectName(QStringLiteral("dev-error"));
    // An error left over from before a rebuild is visible at once.
    error_->setVisible(state_.error.has_value());
    column->addWidget(error_, 0, Qt::AlignHCenter);
}

// Shared by the button and the Return key. On success the typed text and the error are wiped; on
// failure the text stays for correction and the message remains, even while typing, until another
// submit replaces or clears it.
void DeveloperTab::submitDeveloperKey() {
    // The settings trim the typed text and decide; the code itself is never shown or logged here.
    if (c_.settings.activateDeveloper(state_.input)) {
        c_.viewModel.triggerHaptic();
        state_.error.reset();
        state_.input.clear();
        // Clearing the field does not emit textEdited, which is why state_.input is cleared
        // separately. The unlocked form has no field, hence the null check.
        if (field_) field_->clear();
    } else {
        // Stored as text: it keeps the language it was shown in.
        state_.error = AppL10n::t(QStringLiteral("dev_invalid"), c_.settings.language());
    }
    // Null in the unlocked form. The message may have changed size, so the layout is asked to
    // measure it again before the repaint.
    if (error_) {
        error_->setVisible(state_.error.has_value());
        error_->updateGeometry();
        error_->update();
    }
}

// Adds the header with the lock button, then one card per demo table, to the layout made by the
// constructor.
void DeveloperTab::buildUnlocked() {
    const MinimalPalette pal = MinimalPalette::fromSettings(c_.settings);
    const AppLanguage lang = c_.settings.language();
    const auto t = [lang](const char* key) { return AppL10n::t(QString::fromLatin1(key), lang); };
    auto* page = static_cast<QVBoxLayout*>(layout());

    auto* header = new MinimalCard(pal, 14);
    auto* h = new QHBoxLayout;
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(new ViewBox([pal, title = t("dev_unlocked")] {
        return HStack(VAlign::center, 8,
                      {Symbol(QStringLiteral("checkmark.seal.fill")).foreground(systemColor(SystemColor::green)),
                       Text(title, FontSpec{13, FontWeight::semibold}).foreground(pal.text())});
    }));
    h->addStretch(1);
    // Only updates the settings; the demo grids stay on screen until the page is replaced.
    lock_ = minimalSecondaryButton(pal, t("dev_lock_btn"), [this] {
        c_.viewModel.triggerHaptic();
        c_.settings.lockDeveloper();
    });
    lock_->setObjectName(QStringLiteral("dev-lock"));
    lock_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    h->addWidget(lock_);
    header->content()->addLayout(h);
    page->addWidget(header);

    // Captures locals by reference, which works because it is called only within this function.
    // The button callbacks outlive it, so they capture just the page pointer and a copy of the
    // demo's function.
    const auto grid = [&](const char* titleKey, const std::vector<Demo>& demos) {
        auto* card = new MinimalCard(pal, 16);
        card->content()->addWidget(sectionHeader(pal, t(titleKey)));
        card->content()->addWidget(hairline(pal));
        auto* cells = new QGridLayout;
        cells->setContentsMargins(0, 0, 0, 0);
        cells->setVerticalSpacing(8);
        cells->setHorizontalSpacing(8);
        for (int i = 0; i < static_cast<int>(demos.size()); ++i) {
            const Demo& d = demos[static_cast<std::size_t>(i)];
            ViewButton* b = devButton(
                pal, QString::fromLatin1(d.icon), QString::fromLatin1(d.label), [this] { c_.viewModel.triggerHaptic(); },
                [this, run = d.run] { run(c_); });
            // For example "demo:Live Sports", the name demo() searches for.
            b->setObjectName(QStringLiteral("demo:") + QString::fromLatin1(d.label));
            // An explicit small minimum overrides the one derived from the label, so long labels
            // cannot force their column wider than the others.
            b->setMinimumWidth(10);
            // Fills row by row: index 7, Flight Tracker, gives 7 / 3 = 2 and 7 % 3 = 1, the second
            // cell of the third row.
            cells->addWidget(b, i / 3, i % 3);
        }
        for (int column = 0; column < 3; ++column) cells->setColumnStretch(column, 1);
        card->content()->addLayout(cells);
        page->addWidget(card);
    };
    grid("dev_live_sec", liveDemos());
    grid("dev_hud_sec", hudDemos());
}

// Searches all descendants for an exact, case-sensitive name. In the locked form no demo buttons
// exist, so the result is null there.
ViewButton* DeveloperTab::demo(const QString& label) const {
    return findChild<ViewButton*>(QStringLiteral("demo:") + label);
}

}  // namespace nuvora
