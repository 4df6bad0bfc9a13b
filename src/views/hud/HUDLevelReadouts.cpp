// Volume and brightness readouts: icon, label, level bar and percentage.
#include <QGuiApplication>
#include <QPalette>

#include <algorithm>
#include <cmath>

#include "model/AppSettings.h"
#include "views/hud/HUDReadouts.h"
#include "views/common/InteractiveProgressBar.h"

namespace nuvora::hud {

using namespace ui;

namespace {

const Color kRed = systemColor(SystemColor::red);

// The settings these readouts read, at their defaults when a caller gives none.
struct LevelSettings {
    HUDBarStyle soundBarStyle = HUDBarStyle::decibel;
    HUDBarStyle displayBarStyle = HUDBarStyle::glow;
    bool showPercentage = true;
    bool hideLabel = false;
};

LevelSettings levelSettings(const Frame& frame) {
    // Without settings the defaults above apply: decibel for sound, glow for the display,
    // percentage and label shown.
    if (!frame.settings) return {};
    const AppSettings& s = *frame.settings;
    // The values are matched to the fields by position. The two styles share a type, as do the two
    // flags, so a swapped pair would still compile.
    return {s.soundBarStyle(), s.displayBarStyle(), s.showHUDPercentage(), s.hideHUDLabel()};
}

// Everything in which volume and brightness differ, filled by volumeHUD and brightnessHUD and then
// drawn by levelReadout. The numeric fields have no defaults, so each caller must set all of them
// before handing it on.
struct LevelLook {
    QString symbol;
    Color iconColor;
    double notchIconSize;
    QString label;  // empty: none
    double progress;
    Color tint;
    std::optional<Color> glow;
    double glowRadius;
    QString percent;        // notch style
    QString islandPercent;  // island style
    double islandPercentWidth;
    QString action;
};

View levelBar(const Frame& frame, const LevelLook& look) {
    InteractiveProgressBar bar;
    bar.progress = look.progress;
    bar.tint = look.tint;
    bar.height = levelBarHeight(frame.isNotch());
    // The host's animated fill and thickness win while they are set; otherwise the bar's own
    // values for this progress and height are drawn.
    const double fraction = frame.motion.barFraction.value_or(bar.shownFraction());
    const double thickness = frame.motion.barThickness.value_or(bar.thickness());
    View view = bar.body(fraction, thickness).action(look.action).id(look.action);
    if (look.glow) view = view.shadow(*look.glow, look.glowRadius);
    return view;
}

View levelIcon(const Frame& frame, const LevelLook& look, double size, bool replaces) {
    const auto draw = [&look, size](const QString& name) {
        return Symbol(name, size, FontWeight::semibold).foreground(look.iconColor);
    };
    // Volume asks for replacement and brightness does not, which matches targetsOf in HUDMotion,
    // where brightness has no symbol to animate.
    if (!replaces) return draw(look.symbol);
    return replacingSymbol(frame.motion, look.symbol, draw);
}

// The percentage keeps one line: the rounded stand-in face runs wider than
// the frames were measured for, so a long text reaches past its frame's
// leading edge instead of wrapping.
View levelReadout(const Frame& frame, const LevelLook& look, bool replaces) {
    const LevelSettings settings = levelSettings(frame);
    const bool showPercent = settings.showPercentage;
    if (frame.isNotch()) {
        SplitContent content;
        content.left.push_back(levelIcon(frame, look, look.notchIconSize, replaces).frame({.width = 18}));
        // Hiding the label leaves the icon as the cluster's only element. The cluster keeps its
        // width of 82, so the gap for the notch does not shift.
        if (!settings.hideLabel) {
            content.left.push_back(Text(look.label, FontSpec{11.5, FontWeight::semibold, FontDesign::rounded})
                                       .foreground(Color::white(0.75)));
        }
        // Bar 66, spacing 6 and text 30 add up to the right cluster's 102. Without the percentage
        // the bar widens to 96.
        content.right.push_back(levelBar(frame, look).frame({.width = showPercent ? 66.0 : 96.0}));
        if (showPercent) {
            content.right.push_back(
                Text(look.percent, FontSpec{11, FontWeight::semibold, FontDesign::rounded, true})
                    .foreground(Color::white(0.8))
                    .fixedSize(true, false)
                    .frame({.width = 30, .alignment = Alignment::trailing}));
        }
        return splitLayout(frame, {82, 102, 11, 4}, std::move(content));
    }
    // The island row has no label, so the hide-label setting plays no part here, and the bar is
    // given no width of its own.
    SplitContent content;
    content.island.push_back(levelIcon(frame, look, 14, replaces).frame({.width = 20}));
    content.island.push_back(levelBar(frame, look));
    if (showPercent) {
        content.island.push_back(Text(look.islandPercent, FontSpec{11.5, FontWeight::semibold, FontDesign::rounded, true})
                                     .foreground(Color::white(0.82))
                                     .fixedSize(true, false)
                                     .frame({.width = look.islandPercentWidth, .alignment = Alignment::trailing}));
    }
    return splitLayout(frame, {82, 102, 11, 4}, std::move(content));
}

}  // namespace

// Shared with HUDMotion, so the animated thickness starts from the same height as the bar drawn
// without a host.
double levelBarHeight(bool notch) { return notch ? 5 : 5.5; }

// Muting empties the bar whatever the level is. HUDMotion takes its target from here too, so the
// fill moves to 0 on mute and back to the level on unmute.
double volumeBarProgress(float level, bool muted) { return muted ? 0.0 : double(level); }

Color accentColor() {
    // The palette is asked only when the running application is a GUI one; with a plain core
    // application or none the cast gives null and the system blue is used.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        const QColor highlight = QGuiApplication::palette().color(QPalette::Active, QPalette::Highlight);
        if (highlight.isValid()) return Color::fromQColor(highlight);
    }
    return systemColor(SystemColor::blue);
}

QString volumeSymbol(float level, bool muted) {
    // Written as a negation so that a NaN level also counts as silent. The limits belong to the
    // upper step: 0.01 is still silent, 0.33 already shows two waves and 0.66 three.
    if (muted || !(level > 0.01f)) return QStringLiteral("speaker.slash.fill");
    if (level < 0.33f) return QStringLiteral("speaker.wave.1.fill");
    if (level < 0.66f) return QStringLiteral("speaker.wave.2.fill");
    return QStringLiteral("speaker.wave.3.fill");
}

View volumeHUD(const Frame& frame, float level, bool muted) {
    const HUDBarStyle style = levelSettings(frame).soundBarStyle;
    LevelLook look;
    look.symbol = volumeSymbol(level, muted);
    look.iconColor = muted ? kRed : Color::white();
    look.notchIconSize = 13.5;
    look.label = localized(muted ? "Muted" : "Sound");
    look.progress = volumeBarProgress(level, muted);
    switch (style) {
    case HUDBarStyle::white:
    case HUDBarStyle::glow: look.tint = Color::white(); break;
    case HUDBarStyle::accent: look.tint = accentColor(); break;
    case HUDBarStyle::decibel:
        // The decibel style turns from amber to a redder orange above 0.78, so 0.78 itself is
        // still amber.
        look.tint = level > 0.78f ? Color::rgb(1.0, 0.42, 0.25) : Color::rgb(1.0, 0.72, 0.32);
        break;
    }
    // Mute overrides the tint of every style. This has to come before the glow is set, because the
    // glow copies the tint: a muted decibel bar glows red.
    if (muted) look.tint = kRed;
    if (style == HUDBarStyle::decibel) look.glow = look.tint.withOpacity(0.65);
    look.glowRadius = 5;
    // When muted, the notch readout shows 0% because its label can already say so; the island row
    // has no label, so the word takes the place of the number.
    look.percent = muted ? percentText(0) : percentText(level);
    look.islandPercent = muted ? localized("Muted") : percentText(level);
    look.islandPercentWidth = 38;
    look.action = kVolumeBarAction;
    return levelReadout(frame, look, true);
}

View brightnessHUD(const Frame& frame, float level) {
    const HUDBarStyle style = levelSettings(frame).displayBarStyle;
    LevelLook look;
    look.symbol = level < 0.35f ? QStringLiteral("sun.min.fill") : QStringLiteral("sun.max.fill");
    // The icon is yellow in every style but glow, whatever tint the bar gets below: the white
    // style pairs a yellow sun with a white bar.
    look.iconColor = style == HUDBarStyle::glow ? Color::white() : systemColor(SystemColor::yellow);
    look.notchIconSize = 14;
    look.label = localized("Display");
    look.progress = double(level);
    switch (style) {
    case HUDBarStyle::white:
    case HUDBarStyle::glow: look.tint = Color::white(); break;
    case HUDBarStyle::accent: look.tint = accentColor(); break;
    case HUDBarStyle::decibel: look.tint = systemColor(SystemColor::yellow); break;
    }
    // Only the glow style casts a shadow; in the others glow stays unset and levelBar skips the
    // radius.
    if (style == HUDBarStyle::glow) look.glow = Color::white(0.8);
    look.glowRadius = 6;
    look.percent = percentText(level);
    look.islandPercent = look.percent;
    look.islandPercentWidth = 36;
    look.action = kBrightnessBarAction;
    return levelReadout(frame, look, false);
}

}  // namespace nuvora::hud
