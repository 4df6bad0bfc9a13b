/*
 * Draws and runs a compact widget: a row of language segments with a light/dark toggle beside it.
 * A choice made by mouse or keyboard ends in activate, which only writes the setting; the
 * settings' change signal then leads to followSettings, which starts an easing from whatever is on
 * screen. While anything eases, a repeating task requests repaints, and paintEvent works out the
 * blended colours from the clock at that moment. Layout, hit testing, tooltips and painting share
 * the same rectangle functions, which rest on label widths measured once in the constructor.
 */
#include "widgets/MinimalHeaderControls.h"

#include <QFontMetricsF>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

#include <algorithm>
#include <cmath>
#include <utility>

#include "base/Clock.h"
#include "base/Scheduler.h"
#include "model/AppSettings.h"
#include "widgets/MinimalPalette.h"
#include "ui/Fonts.h"
#include "ui/Shapes.h"
#include "ui/Symbols.h"

namespace nuvora {

namespace {

constexpr double kFrameSeconds = 1.0 / 60.0;
constexpr double kLabelPoints = 11;
constexpr double kSymbolPoints = 12;
constexpr double kShadowRadius = 1.5;
constexpr double kShadowOpacity = 0.08;

// The position in allCases is the slot of a language in both labelWidths_ and highlight_, so every
// access to those arrays has to go through here. A value that is not listed falls back to slot 0.
std::size_t indexOf(AppLanguage language) {
    const auto cases = allCases<AppLanguage>();
    for (std::size_t i = 0; i < cases.size(); ++i) {
        if (cases[i] == language) return i;
    }
    return 0;
}

QFont labelFont() {
    return fonts::font(FontSpec{kLabelPoints, FontWeight::semibold});
}

double lerp(double a, double b, double t) {
    return a + (b - a) * t;
}

// Opacity is blended along with the three channels, so a role that is translucent in one look and
// solid in the other also changes smoothly.
Color mix(const Color& a, const Color& b, double t) {
    return Color::rgb(lerp(a.red, b.red, t), lerp(a.green, b.green, t), lerp(a.blue, b.blue, t),
                      lerp(a.opacity, b.opacity, t));
}

// The palette part way between the dark (0) and the light (1) look, so both
// looks cross-fade while the toggle eases.
class BlendedPalette {
public:
    explicit BlendedPalette(double light) : light_(light) {}
    // Takes the palette role as a pointer to member, so the same role is read from both palettes
    // and mixed: with light at 0.25 the result lies a quarter of the way from the dark colour to
    // the light one.
    Color operator()(Color (MinimalPalette::*role)() const) const {
        return mix((dark_.*role)(), (lightPalette_.*role)(), light_);
    }

private:
    double light_;
    MinimalPalette dark_{false};
    MinimalPalette lightPalette_{true};
};

// The track, the segments, the toggle and their shadows and focus rings all
// have continuous corners.
QPainterPath roundedPath(const QRectF& rect, double radius) { return ui::shapes::continuousRoundedRect(rect, radius); }

void fillAndStroke(QPainter& p, const QRectF& rect, double radius, const Color& fill, const Color& stroke) {
    const QPainterPath path = roundedPath(rect, radius);
    p.fillPath(path, fill.toQColor());
    // The pen is centred on the path, so half of the one-pixel line falls outside rect.
    p.strokePath(path, QPen(stroke.toQColor(), 1));
}

// A shadow blurred by kShadowRadius, drawn as a few growing translucent layers
// whose overlap reaches the full opacity under the shape.
void drawSoftShadow(QPainter& p, const QRectF& rect, double radius, double opacity) {
    constexpr int layers = 3;
    const QRectF base = rect.translated(0, 1);
    // Goes from the widest layer to the narrowest, growing by 1.5, 1 and 0.5, each with a third of
    // the opacity. Only the middle lies under all three, so the edge fades outwards. The corner
    // radius grows by the same amount as the rectangle, which keeps the corners parallel.
    for (int i = layers; i >= 1; --i) {
        const double grow = kShadowRadius * i / layers;
        p.fillPath(roundedPath(base.adjusted(-grow, -grow, grow, grow), radius + grow),
                   Color::black(opacity / layers).toQColor());
    }
}

}  // namespace

MinimalHeaderControls::MinimalHeaderControls(AppSettings& settings, Scheduler& scheduler, Clock& clock,
                                             QWidget* parent)
    : QWidget(parent),
      settings_(settings),
      scheduler_(scheduler),
      clock_(clock),
      shownLanguage_(settings.language()),
      shownMode_(settings.appearanceMode()) {
    // Widths are measured with the same font that paintEvent uses, and before resize below,
    // because sizeHint adds them up. They are not measured again later.
    const QFontMetricsF metrics(labelFont(), this);
    for (AppLanguage language : allCases<AppLanguage>()) {
        labelWidths_[indexOf(language)] = metrics.horizontalAdvance(shortLabel(language));
    }

    // Start at rest on the stored choices; only later changes ease.
    const Duration now = clock_.monotonic();
    // Start and end values are equal and the duration is zero, so the first paint shows the stored
    // choice without any movement.
    for (AppLanguage language : allCases<AppLanguage>()) {
        const double v = language == shownLanguage_ ? 1 : 0;
        highlight_[indexOf(language)] = TimedAnimation(v, v, 0, TimingCurve::easeInOut(), now);
    }
    const double light = shownMode_ == AppAppearanceMode::light ? 1 : 0;
    look_ = TimedAnimation(light, light, 0, TimingCurve::easeInOut(), now);

    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Focus comes by the Tab key and not by a click, so using the mouse does not bring up the
    // focus ring.
    setFocusPolicy(Qt::TabFocus);
    resize(sizeHint());

    // Connected last, since followSettings reads the shown values and animations set up above. The
    // callback captures this, so the connection must not outlive the widget; it is kept in a
    // member.
    settingsChanged_ = settings_.changed.connect([this] { followSettings(); });
}

MinimalHeaderControls::~MinimalHeaderControls() = default;

double MinimalHeaderControls::segmentWidth(AppLanguage language) const {
    return labelWidths_[indexOf(language)] + 2 * kSegmentPadding;
}

// Centres the controls vertically if the widget is taller than the toggle; at the height given by
// sizeHint the offset is 0.
QPointF MinimalHeaderControls::origin() const {
    return QPointF(0, (height() - kToggleSide) / 2);
}

// Adds padding at both ends and spacing only between segments, so n segments have n - 1 gaps.
// segmentRect must walk the same order with the same gaps, or the segments would drift out of
// their track.
QRectF MinimalHeaderControls::segmentTrackRect() const {
    double width = kTrackPadding;
    const auto cases = allCases<AppLanguage>();
    for (std::size_t i = 0; i < cases.size(); ++i) {
        if (i > 0) width += kSegmentSpacing;
        width += segmentWidth(cases[i]);
    }
    width += kTrackPadding;
    return QRectF(origin(), QSizeF(width, kSegmentHeight + 2 * kTrackPadding));
}

QRectF MinimalHeaderControls::segmentRect(AppLanguage language) const {
    const QPointF o = origin();
    double x = o.x() + kTrackPadding;
    // Sums the widths of the segments that stand before the wanted one; the first segment starts
    // right after the track padding.
    for (AppLanguage l : allCases<AppLanguage>()) {
        if (l == language) break;
        x += segmentWidth(l) + kSegmentSpacing;
    }
    return QRectF(x, o.y() + kTrackPadding, segmentWidth(language), kSegmentHeight);
}

QRectF MinimalHeaderControls::toggleRect() const {
    const QRectF track = segmentTrackRect();
    return QRectF(track.right() + kSpacing, origin().y(), kToggleSide, kToggleSide);
}

QSize MinimalHeaderControls::sizeHint() const {
    const QRectF track = segmentTrackRect();
    const double width = track.width() + kSpacing + kToggleSide;
    // Rounded up because text widths are fractional: a total of 130.4 becomes 131, where cutting
    // it to 130 would clip the toggle's right edge.
    return QSize(static_cast<int>(std::ceil(width)), static_cast<int>(kToggleSide));
}

// Points in the track padding, in the gap between segments or beside the toggle belong to no
// control and give nullopt.
std::optional<MinimalHeaderControls::Control> MinimalHeaderControls::controlAt(const QPointF& point) const {
    if (segmentRect(AppLanguage::vi).contains(point)) return Control::vi;
    if (segmentRect(AppLanguage::en).contains(point)) return Control::en;
    if (toggleRect().contains(point)) return Control::lookToggle;
    return std::nullopt;
}

QString MinimalHeaderControls::toggleSymbolName() const {
    // Names the look that a click would bring, not the current one: the light look offers the
    // moon. The tooltip follows the same rule.
    return settings_.appearanceMode() == AppAppearanceMode::light ? QStringLiteral("moon") : QStringLiteral("sun.max");
}

QString MinimalHeaderControls::toggleToolTip() const {
    return settings_.appearanceMode() == AppAppearanceMode::light ? QStringLiteral("Dark Mode")
                                                                  : QStringLiteral("Light Mode");
}

// An empty string means there is no tooltip at this point; event relies on that to hide an open
// one.
QString MinimalHeaderControls::toolTipAt(const QPointF& point) const {
    return toggleRect().contains(point) ? toggleToolTip() : QString();
}

double MinimalHeaderControls::highlightAmount(AppLanguage language) const {
    return highlight_[indexOf(language)].valueAt(clock_.monotonic());
}

double MinimalHeaderControls::lightAmount() const {
    return look_.valueAt(clock_.monotonic());
}

// True while the look or any language highlight is still under way; this decides both when the
// frame task starts and when it stops.
bool MinimalHeaderControls::isAnimating() const {
    const Duration now = clock_.monotonic();
    if (!look_.isFinished(now)) return true;
    for (const TimedAnimation& h : highlight_) {
        if (!h.isFinished(now)) return true;
    }
    return false;
}

void MinimalHeaderControls::activate(Control control) {
    // The keyboard position moves to the control that was used, so arrow keys carry on from the
    // last click.
    focusedControl_ = control;
    switch (control) {
    case Control::vi:
        settings_.setLanguage(AppLanguage::vi);
        break;
    case Control::en:
        settings_.setLanguage(AppLanguage::en);
        break;
    case Control::lookToggle:
        // Only the dark mode leads to light; any other mode leads to dark.
        settings_.setAppearanceMode(settings_.appearanceMode() == AppAppearanceMode::dark ? AppAppearanceMode::light
                                                                                          : AppAppearanceMode::dark);
        break;
    }
}

// Any writer of the two settings (this control, the same control in the other
// window) gets the same easing, so both windows move together.
void MinimalHeaderControls::followSettings() {
    // One time reading serves all the easings started here, so they run in step.
    const Duration now = clock_.monotonic();
    const AppLanguage language = settings_.language();
    // The signal does not say what changed, so each setting is compared with the value last shown.
    // Without this test an unrelated change would restart an easing that is already running.
    if (language != shownLanguage_) {
        shownLanguage_ = language;
        for (AppLanguage l : allCases<AppLanguage>()) {
            TimedAnimation& h = highlight_[indexOf(l)];
            // Starts from the current value, not from 0 or 1: if the choice flips back while a
            // highlight is at 0.3, it returns from 0.3 without a jump. The old animation is read
            // before the assignment replaces it.
            h = TimedAnimation(h.valueAt(now), l == language ? 1 : 0, kLanguageSeconds, TimingCurve::easeInOut(), now);
        }
    }
    const AppAppearanceMode mode = settings_.appearanceMode();
    if (mode != shownMode_) {
        shownMode_ = mode;
        look_ = TimedAnimation(look_.valueAt(now), mode == AppAppearanceMode::light ? 1 : 0, kLookSeconds,
                               TimingCurve::easeInOut(), now);
    }
    ensureFrames();
    update();
}

void MinimalHeaderControls::ensureFrames() {
    // The pending check keeps a second change during an easing from starting another repeating
    // task; the running one serves both.
    if (isAnimating() && !frames_.isPending()) {
        frames_ = scheduler_.every(seconds(kFrameSeconds), [this] { onFrame(); });
    }
}

void MinimalHeaderControls::onFrame() {
    // The repaint is requested before the end is tested, so the last tick still gets a paint that
    // shows the final values.
    update();
    if (!isAnimating()) frames_.cancel();
}

void MinimalHeaderControls::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    // The whole paint uses one time reading, so the track, segments, text and symbols all belong
    // to the same moment of the easing.
    const Duration now = clock_.monotonic();
    const double light = look_.valueAt(now);
    const BlendedPalette colours(light);

    const Color fillColour = colours(&MinimalPalette::panel2);
    const Color lineColour = colours(&MinimalPalette::line);
    fillAndStroke(p, segmentTrackRect(), kOuterRadius, fillColour, lineColour);

    p.setFont(labelFont());
    for (AppLanguage language : allCases<AppLanguage>()) {
        const QRectF rect = segmentRect(language);
        const double selected = highlight_[indexOf(language)].valueAt(now);
        // During a language change two segments can be partly highlighted at once, one fading in
        // and one fading out; a segment at zero needs neither shadow nor fill.
        if (selected > 0) {
            // The lift of the selected segment reads only on the light track.
            if (light > 0) drawSoftShadow(p, rect, kSegmentRadius, kShadowOpacity * selected * light);
            const Color fill = colours(&MinimalPalette::segActive);
            p.fillPath(roundedPath(rect, kSegmentRadius), fill.withOpacity(fill.opacity * selected).toQColor());
        }
        // The label is drawn after the fill so that it stays on top, and its colour moves from
        // muted to full text at the pace of the highlight.
        p.setPen(mix(colours(&MinimalPalette::muted), colours(&MinimalPalette::text), selected).toQColor());
        p.drawText(rect, Qt::AlignCenter, shortLabel(language));
    }

    const QRectF toggle = toggleRect();
    fillAndStroke(p, toggle, kOuterRadius, fillColour, lineColour);
    const Color symbolColour = colours(&MinimalPalette::text);
    // The dark look offers the sun, the light look the moon; they cross-fade.
    if (light < 1) {
        symbols::draw(p, QStringLiteral("sun.max"), toggle, kSymbolPoints,
                      symbolColour.withOpacity(symbolColour.opacity * (1 - light)).toQColor());
    }
    if (light > 0) {
        symbols::draw(p, QStringLiteral("moon"), toggle, kSymbolPoints,
                      symbolColour.withOpacity(symbolColour.opacity * light).toQColor());
    }

    // The ring shows the control that Space or Return would activate, which need not be the
    // selected language.
    if (hasFocus()) {
        QRectF ring;
        double radius = kOuterRadius;
        switch (focusedControl_) {
        case Control::vi:
            ring = segmentRect(AppLanguage::vi);
            radius = kSegmentRadius;
            break;
        case Control::en:
            ring = segmentRect(AppLanguage::en);
            radius = kSegmentRadius;
            break;
        case Control::lookToggle:
            // The 1.5 stroke reaches 0.75 beyond its path, so pulling the path in by 1 keeps the
            // ring inside the toggle, whose edge can coincide with the widget's.
            ring = toggle.adjusted(1, 1, -1, -1);
            break;
        }
        const Color ringColour = colours(&MinimalPalette::lineStrong);
        p.strokePath(roundedPath(ring, radius), QPen(ringColour.withOpacity(ringColour.opacity * 2).toQColor(), 1.5));
    }
}

void MinimalHeaderControls::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // Becomes nullopt for a press between the controls, and then the release does nothing.
    pressedControl_ = controlAt(event->position());
    event->accept();
}

// A press counts when the button is released over the control it went down on, as
// with any button.
void MinimalHeaderControls::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    // Taking the stored press also clears it before activate runs, so one press can count only
    // once, wherever the button is released.
    const std::optional<Control> pressed = std::exchange(pressedControl_, std::nullopt);
    if (pressed && controlAt(event->position()) == pressed) activate(*pressed);
    event->accept();
}

// Arrow keys only move the focus ring; a setting changes on Space, Return or Enter. Keys not
// handled here go to the base class and return early, so they are not marked as accepted.
void MinimalHeaderControls::keyPressEvent(QKeyEvent* event) {
    const int index = static_cast<int>(focusedControl_);
    switch (event->key()) {
    case Qt::Key_Left:
        // Movement stops at either end instead of wrapping around. It counts on the enumerators
        // running from 0 in left-to-right order with lookToggle last; a new control has to keep
        // that order.
        focusedControl_ = static_cast<Control>(std::max(index - 1, 0));
        update();
        break;
    case Qt::Key_Right:
        focusedControl_ = static_cast<Control>(std::min(index + 1, static_cast<int>(Control::lookToggle)));
        update();
        break;
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        activate(focusedControl_);
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

bool MinimalHeaderControls::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QString text = toolTipAt(help->pos());
        if (text.isEmpty()) {
            // Moving off the toggle has to close a tooltip that is still open from it.
            QToolTip::hideText();
            event->ignore();
        } else {
            // The rectangle ties the tooltip to the toggle: Qt hides it once the pointer leaves
            // that area. It is rounded outwards to whole pixels so that no part of the toggle is
            // left out.
            QToolTip::showText(help->globalPos(), text, this, toggleRect().toAlignedRect());
        }
        return true;
    }
    return QWidget::event(event);
}

}  // namespace nuvora
