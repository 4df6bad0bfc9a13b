/*
 * Builds the general settings page from style cards, a display card and a physics card, and keeps
 * the controls in step with the settings. Edits flow from a control's callback into a setter,
 * followed where needed by a callback that moves the panel or applies visibility. The other
 * direction is sync(), which copies the settings into the existing controls and blocks the signals
 * of pickers and sliders so the copy is not taken for an edit. The launch at login switch stands
 * apart: its state comes from the constructor argument and the login callback, not from sync().
 */
#include "settings/GeneralTab.h"

#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <cmath>

#include "core/IslandViewModel.h"
#include "model/AppL10n.h"
#include "model/AppSettings.h"
#include "platform/Screens.h"
#include "ui/Animation.h"
#include "window/NotchShape.h"

namespace nuvora {

using namespace ui;
using namespace settings_blocks;

namespace {

// Each minimum, maximum and step is used twice, to build the row and to place its handle in
// setSlider(). Both must use the same constants, or the handle would stand for a different value
// than the stored one. The scale range, for instance, spans (1.35 - 0.8) / 0.01 = 55 steps.
constexpr double kScaleMin = 0.8, kScaleMax = 1.35, kScaleStep = 0.01;
constexpr double kBounceMin = 0.05, kBounceMax = 0.48, kBounceStep = 0.01;
constexpr double kTopMin = 4, kTopMax = 24, kTopStep = 1;

// Settings may hold anything a hand-edited file gave them.
double finite(double v) { return std::isfinite(v) ? v : 0; }

// Shows a stored value in a slider row. The caller supplies the text because each row has its own
// unit and rounding, and the text is made from the stored value rather than from the handle's
// position.
void setSlider(SliderRow& row, double value, double minimum, double maximum, double step, const QString& text,
               const MinimalPalette& palette) {
    {
        // Without the block, moving the handle could run the row's callback and write a value
        // rounded to the slider's step back into the settings.
        const QSignalBlocker block(row.slider);
        row.slider->setValue(sliderPosition(value, minimum, maximum, step));
    }
    // The body is replaced each time, with text and palette copied in because it is evaluated
    // later. Monospaced digits aligned to the trailing edge keep the number from jittering while
    // the slider moves.
    row.value->setBody([text, palette] {
        return Text(text, FontSpec{11, FontWeight::regular, FontDesign::monospaced})
            .foreground(palette.muted())
            .frame(Frame{.maxWidth = infinity, .alignment = Alignment::trailing});
    });
}

}  // namespace

// The three card builders fill the member pointers that setChecked() and sync() use, so they have
// to run first. The palette is fixed here for the life of the page.
GeneralTab::GeneralTab(SettingsContext& context, bool launchAtLogin, QWidget* parent)
    : QWidget(parent), c_(context), palette_(MinimalPalette::fromSettings(context.settings)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(14);
    layout->addWidget(styleCards());
    layout->addWidget(displayCard());
    layout->addWidget(physicsCard());
    setChecked(launchAtLogin_, launchAtLogin);
    sync();
}

// Makes one card per IslandStyle, all sharing the width equally. A card works out its selection
// mark, border and caption whenever it is drawn, so sync() needs only to repaint it.
QWidget* GeneralTab::styleCards() {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    for (IslandStyle s : allCases<IslandStyle>()) {
        // The drawing closure captures this by reference and so refers to the AppSettings object
        // itself, not to the loop's local name. The settings must therefore outlive the card.
        AppSettings& settings = c_.settings;
        const MinimalPalette pal = palette_;
        auto* card = new ViewButton(
            [&settings, pal, s] {
                const bool selected = settings.style() == s;
                const bool island = s == IslandStyle::island;
                const AppLanguage lang = settings.language();
                // The island is a capsule moved 10 px down so it floats clear of the top edge; the
                // other shape sits flush against it. Both lie on the same 60 px panel, aligned to
                // its top.
                View shape = island ? Capsule(CornerStyle::continuous)
                                          .fill(Color::black())
                                          .overlay(Capsule(CornerStyle::continuous).stroke(Color::white(0.14), 0.6))
                                          .frame(82, 18)
                                          .padding(Edge::top, 10)
                                    : Shape::custom([](const QRectF& r) { return NotchShape{6, 9}.path(r); })
                                          .fill(Color::black())
                                          .frame(100, 22);
                View preview = ZStack(Alignment::top,
                                      {RoundedRectangle(10, CornerStyle::continuous)
                                           .fill(pal.panel2())
                                           .overlay(RoundedRectangle(10, CornerStyle::continuous).stroke(pal.line(), 1))
                                           .frame(Frame{.height = 60, .maxWidth = infinity}),
                                       shape});
                View caption = HStack(
                    VAlign::center, std::nullopt,
                    {VStack(HAlign::leading, 2,
                            {Text(AppL10n::t(island ? QStringLiteral("style_island_title")
                                                    : QStringLiteral("style_notch_title"),
                                             lang),
                                  FontSpec{13, FontWeight::semibold})
                                 .foreground(pal.text()),
                             Text(AppL10n::t(island ? QStringLiteral("style_island_sub")
                                                    : QStringLiteral("style_notch_sub"),
                                             lang),
                                  FontSpec{11})
                                 .foreground(pal.muted())
                                 .lineLimit(1)}),
                     Spacer(6),
                     Symbol(selected ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("circle"), 15)
                         .foreground(selected ? pal.text() : pal.dim())});
                // Selection shows in the border too: 1.5 px in the text colour against 1 px in the
                // line colour.
                const Shape outline = RoundedRectangle(14, CornerStyle::continuous);
                return VStack(HAlign::leading, 10, {preview, caption})
                    .padding(14)
                    .background(outline.fill(pal.panel()).overlay(
                        outline.stroke(selected ? pal.text() : pal.line(), selected ? 1.5 : 1)));
            },
            [this, s] {
                c_.viewModel.triggerHaptic();
                // The setter runs inside withAnimation so that changes following from it use the
                // spring built from the current settings.
                withAnimation(Animation::withSpring(c_.settings.morphSpring()), [&] { c_.settings.setStyle(s); });
            });
        card->setObjectName(QStringLiteral("style-card-") + rawValue(s).toLower());
        // Taken in the language at construction, whereas the drawn caption looks up the language
        // on each draw.
        card->setAccessibleName(AppL10n::t(s == IslandStyle::island ? QStringLiteral("style_island_title")
                                                                     : QStringLiteral("style_notch_title"),
                                           c_.settings.language()));
        card->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // Kept so that sync() can repaint every card: a new choice changes the old selection as
        // well as the new one.
        styleButtons_.push_back(card);
        layout->addWidget(card, 1);
    }
    return row;
}

QWidget* GeneralTab::displayCard() {
    const AppLanguage lang = c_.settings.language();
    const auto t = [lang](const char* key) { return AppL10n::t(QString::fromLatin1(key), lang); };
    auto* card = new MinimalCard(palette_, 16);
    QVBoxLayout* rows = card->content();
    rows->addWidget(sectionHeader(palette_, t("sec_display")));
    rows->addWidget(hairline(palette_));

    QStringList modes;
    // The picker's index is the position in allCases(), which the callback and sync() both rely
    // on. Entries must not be sorted or filtered here alone.
    for (DisplayTargetMode m : allCases<DisplayTargetMode>()) modes << rawValue(m);
    PickerRow display = pickerRow(palette_, t("display_screen"), FontWeight::medium, palette_.text(), modes, 190,
                                  [this](int index) {
                                      const auto all = allCases<DisplayTargetMode>();
                                      // A combo box reports -1 when nothing is selected, which
                                      // would be out of range for the lookup below.
                                      if (index < 0 || index >= static_cast<int>(all.size())) return;
                                      // Choosing the current mode again ends here, so the panel is
                                      // not repositioned for nothing.
                                      if (all[static_cast<std::size_t>(index)] == c_.settings.displayTargetMode()) return;
                                      c_.settings.setDisplayTargetMode(all[static_cast<std::size_t>(index)]);
                                      // Called after the setter, so the repositioning code can
                                      // read the new mode. The callback is optional.
                                      if (c_.repositionPanel) c_.repositionPanel();
                                  });
    displayPicker_ = display.picker;
    displayPicker_->setObjectName(QStringLiteral("display-picker"));
    rows->addWidget(display.row);

    // Created with an empty list; sync() fills in the screens. The lambda looks up monitorPicker_
    // when it runs, by which time the member has been assigned below.
    PickerRow monitor = pickerRow(palette_, t("choose_monitor"), FontWeight::regular, palette_.muted(), {}, 190,
                                  [this](int index) {
                                      // The choice is stored by name, not by index, because the
                                      // list is refilled on each sync() and positions may shift.
                                      const QString name = monitorPicker_->itemText(index);
                                      if (name == c_.settings.preferredDisplayName()) return;
                                      c_.settings.setPreferredDisplayName(name);
                                      if (c_.repositionPanel) c_.repositionPanel();
                                  });
    monitorRow_ = monitor.row;
    monitorPicker_ = monitor.picker;
    monitorPicker_->setObjectName(QStringLiteral("monitor-picker"));
    rows->addWidget(monitorRow_);
    rows->addWidget(hairline(palette_));

    auto* visibility = new QWidget;
    auto* vis = new QHBoxLayout(visibility);
    vis->setContentsMargins(0, 0, 0, 0);
    vis->setSpacing(24);
    // Used by both switches after they store their value, since the callback takes no arguments
    // and is told nothing about what changed.
    const auto applyVisibility = [this] {
        if (c_.applyVisibilitySettings) c_.applyVisibilitySettings();
    };
    menuBar_ = toggleRow(palette_, t("show_menubar"), c_.settings.showInMenuBar(), [this, applyVisibility](bool on) {
        c_.settings.setShowInMenuBar(on);
        applyVisibility();
    });
    dock_ = toggleRow(palette_, t("show_dock"), c_.settings.showInDock(), [this, applyVisibility](bool on) {
        c_.settings.setShowInDock(on);
        applyVisibility();
    });
    menuBar_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    dock_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    vis->addWidget(menuBar_);
    vis->addWidget(dock_);
    vis->addStretch(1);
    rows->addWidget(visibility);

    // Starts off as a placeholder state; the constructor sets the value it was given once the
    // cards exist.
    launchAtLogin_ = toggleRow(palette_, t("launch_login"), false, [this](bool on) {
        // The callback returns the state actually in force, and the switch is set to that. If
        // turning it on yields false, the switch goes back to off, as it does when no callback is
        // present.
        const bool state = c_.setLaunchAtLogin ? c_.setLaunchAtLogin(on) : false;
        setChecked(launchAtLogin_, state);
    });
    rows->addWidget(launchAtLogin_);
    // The switch says hide while the setting says show, so the value is inverted here, in the
    // callback and again in sync().
    hideInFullscreen_ = toggleRow(palette_, t("hide_fullscreen"), !c_.settings.showInFullscreen(),
                                  [this](bool on) { c_.settings.setShowInFullscreen(!on); });
    rows->addWidget(hideInFullscreen_);
    return card;
}

// The switches and sliders here write straight to the settings, with no further callback. Their
// lambdas hold a reference to the settings object rather than to the page.
QWidget* GeneralTab::physicsCard() {
    const AppLanguage lang = c_.settings.language();
    const auto t = [lang](const char* key) { return AppL10n::t(QString::fromLatin1(key), lang); };
    auto* card = new MinimalCard(palette_, 16);
    QVBoxLayout* rows = card->content();
    auto* header = new QWidget;
    auto* h = new QHBoxLayout(header);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(sectionHeader(palette_, t("sec_physics")), 1);
    ViewButton* reset = minimalSecondaryButton(palette_, t("reset"), [this] {
        // Changes the settings only; the sliders on this page move when sync() next runs.
        withAnimation(Animation::withSpring(c_.settings.morphSpring()), [&] { c_.settings.resetSizeDefaults(); });
    });
    reset->setObjectName(QStringLiteral("reset-size"));
    h->addWidget(reset);
    rows->addWidget(header);
    rows->addWidget(hairline(palette_));

    AppSettings& s = c_.settings;
    hover_ = toggleRow(palette_, t("hover_open"), s.autoExpandOnHover(), [&s](bool on) { s.setAutoExpandOnHover(on); });
    tapOpensApp_ = toggleRow(palette_, t("tap_opens_app"), s.tapOpensAppLongPressExpands(),
                             [&s](bool on) { s.setTapOpensAppLongPressExpands(on); });
    duo_ = toggleRow(palette_, t("duo_mode"), s.enableDuoMode(), [&s](bool on) { s.setEnableDuoMode(on); });
    haptics_ = toggleRow(palette_, t("haptics"), s.hapticFeedback(), [&s](bool on) { s.setHapticFeedback(on); });
    for (QWidget* w : {static_cast<QWidget*>(hover_), static_cast<QWidget*>(tapOpensApp_), static_cast<QWidget*>(duo_),
                       static_cast<QWidget*>(haptics_)}) {
        rows->addWidget(w);
    }
    rows->addWidget(hairline(palette_));
    // The number shown beside each slider is not set here but by sync(), which also places the
    // handle.
    scale_ = sliderRow(palette_, t("scale"), kScaleMin, kScaleMax, kScaleStep, [&s](double v) { s.setSizeScale(v); });
    bounce_ = sliderRow(palette_, t("bounce"), kBounceMin, kBounceMax, kBounceStep,
                        [&s](double v) { s.setBounceAmount(v); });
    topMargin_ = sliderRow(palette_, t("top_margin"), kTopMin, kTopMax, kTopStep,
                           [&s](double v) { s.setIslandTopOffset(v); });
    scale_.slider->setObjectName(QStringLiteral("scale-slider"));
    bounce_.slider->setObjectName(QStringLiteral("bounce-slider"));
    topMargin_.slider->setObjectName(QStringLiteral("top-margin-slider"));
    topMargin_.row->setObjectName(QStringLiteral("top-margin-row"));
    rows->addWidget(scale_.row);
    rows->addWidget(bounce_.row);
    rows->addWidget(topMargin_.row);
    return card;
}

// Brings the controls in line with the settings and can be repeated at will, as it creates no
// rows. It relies on the pointers set by the card builders. Launch at login is left out because
// AppSettings is not where its state is read from.
void GeneralTab::sync() {
    const AppSettings& s = c_.settings;
    for (QWidget* card : styleButtons_) card->update();
    {
        // Setting the index would otherwise emit a change signal, as if the user had picked the
        // mode.
        const QSignalBlocker block(displayPicker_);
        const auto all = allCases<DisplayTargetMode>();
        for (std::size_t i = 0; i < all.size(); ++i) {
            if (all[i] == s.displayTargetMode()) displayPicker_->setCurrentIndex(static_cast<int>(i));
        }
    }
    // A particular monitor matters only in this mode. The list below is refilled even while the
    // row is hidden, so it is ready when the row appears.
    monitorRow_->setVisible(s.displayTargetMode() == DisplayTargetMode::specificDisplay);
    {
        // The screens as they are now; a stored name no screen has selects nothing.
        const QSignalBlocker block(monitorPicker_);
        // Clearing and refilling moves the selection by itself, since a combo box selects the
        // first item added to an empty list. Unblocked, that could store the first screen's name
        // over the user's choice.
        monitorPicker_->clear();
        for (const ScreenInfo& screen : c_.screens.screens()) monitorPicker_->addItem(screen.name);
        monitorPicker_->setCurrentIndex(monitorPicker_->findText(s.preferredDisplayName()));
    }
    setChecked(menuBar_, s.showInMenuBar());
    setChecked(dock_, s.showInDock());
    setChecked(hideInFullscreen_, !s.showInFullscreen());
    setChecked(hover_, s.autoExpandOnHover());
    setChecked(tapOpensApp_, s.tapOpensAppLongPressExpands());
    setChecked(duo_, s.enableDuoMode());
    setChecked(haptics_, s.hapticFeedback());
    // Two decimals match the 0.01 step: 1.1 reads "1.10×". A NaN or infinite value is shown as 0.
    setSlider(scale_, s.sizeScale(), kScaleMin, kScaleMax, kScaleStep,
              QString::asprintf("%.2f×", finite(s.sizeScale())), palette_);
    // Rounded because the product can fall just short: 0.29 * 100 is slightly under 29 in floating
    // point and truncation would show 28%. finite() comes first, as converting NaN or infinity to
    // an integer is undefined.
    setSlider(bounce_, s.bounceAmount(), kBounceMin, kBounceMax, kBounceStep,
              QStringLiteral("%1%").arg(static_cast<long long>(std::round(finite(s.bounceAmount()) * 100))), palette_);
    // Whole pixels with the fraction dropped, so a stored 7.9 reads "7 px".
    setSlider(topMargin_, s.islandTopOffset(), kTopMin, kTopMax, kTopStep,
              QStringLiteral("%1 px").arg(static_cast<long long>(std::trunc(finite(s.islandTopOffset())))), palette_);
    // The offset row is offered only for the island style; hiding it leaves the stored offset
    // untouched.
    topMargin_.row->setVisible(s.style() == IslandStyle::island);
}

}  // namespace nuvora
