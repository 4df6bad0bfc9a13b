/*
 * Computes and builds a greeting that alternates between two words. The caller passes the seconds
 * since its clock started to frameAt, which derives the word, opacity, blur, offsets and
 * light-band position from that time and the flip count. The resulting frame goes to body, which
 * turns it into a stack of glyph layers under a moving mask. Each layer draws the outline from
 * glyphPath in a box measured by glyphSize, so the layers line up apart from their own small
 * offsets. No frame is remembered, so the caller has to keep the clock and ask for redraws.
 */
#include "onboarding/LiquidGlassHelloView.h"

#include <algorithm>
#include <cmath>

#include <QFontMetricsF>
#include <QPainterPath>

#include "ui/Fonts.h"
#include "ui/Gradient.h"

namespace nuvora {

using namespace ui;

namespace {

const QString kVietnamese = QStringLiteral("xin chào");
const QString kEnglish = QStringLiteral("hello");

double clamp01(double v) { return std::clamp(v, 0.0, 1.0); }

Color srgb(double r, double g, double b, double a = 1) { return Color::rgb(r, g, b, a); }

LinearGradient diagonal(std::vector<GradientStop> stops) {
    return LinearGradient{Gradient(std::move(stops)), UnitPoint::topLeading, UnitPoint::bottomTrailing};
}

LinearGradient vertical(std::vector<GradientStop> stops) {
    return LinearGradient{Gradient(std::move(stops)), UnitPoint::top, UnitPoint::bottom};
}

constexpr double kTracking = -1.2;
constexpr double kPadX = 26;
constexpr double kPadY = 8;

QFont glyphFont() { return fonts::script(LiquidGlassHelloView::kFontSize); }

// The word's outline at the origin of its padded box, tracking applied.
QPainterPath glyphPath(const QString& word) {
    QFont font = glyphFont();
    font.setLetterSpacing(QFont::AbsoluteSpacing, kTracking);
    const QFontMetricsF metrics(font);
    QPainterPath path;
    // addText places the baseline, not the top, so the ascent is added to bring the letters inside
    // the padding.
    path.addText(kPadX, kPadY + metrics.ascent(), font, word);
    return path;
}

}  // namespace

// A zero, negative, infinite or NaN duration falls back to the default, because frameAt divides by
// it.
LiquidGlassHelloView::LiquidGlassHelloView(bool startWithVietnamese, double cycleDuration)
    : startWithVietnamese_(startWithVietnamese),
      cycleDuration_(std::isfinite(cycleDuration) && cycleDuration > 0 ? cycleDuration : kDefaultCycleDuration) {}

double LiquidGlassHelloView::Frame::maskSolidWidth(double wordWidth) const {
    // Half of the 52-point soft edge is taken off, so the edge is centred on the reveal point: a
    // 400-point word at reveal 0.5 is solid for 174 points. Early on the result would be negative,
    // hence the floor at 0.
    return std::max(0.0, wordWidth * reveal - 26);
}

LiquidGlassHelloView::Frame LiquidGlassHelloView::frameAt(double elapsed) const {
    const double c = cycleDuration_;
    const double e = std::isfinite(elapsed) ? std::max(0.0, elapsed) : 0.0;
    const auto k = static_cast<long long>(std::floor(e / c));
    const bool firstWord = ((k + manualFlipCount_) % 2) == 0;
    Frame f;
    // Cycle number and flips share one parity, so either one advancing by one changes the word.
    // Starting in Vietnamese, cycle 0 with no flips is even and shows it; cycle 1 or one flip
    // shows English.
    f.word = firstWord == startWithVietnamese_ ? kVietnamese : kEnglish;
    f.t = std::fmod(e, c);
    const double p = clamp01(f.t / 1.15);
    // A cubic ease-out over 1.15 s: at half that time p is 0.5 and reveal is already 0.875.
    f.reveal = 1 - std::pow(1 - p, 3);
    const double fadeIn = std::min(f.t / 0.3, 1.0);
    const double q = clamp01((f.t - (c - 0.7)) / 0.7);
    // The exit fills the cycle's last 0.7 s, from 3.7 s on by default. Opacity reaches 0 as the
    // cycle ends and starts the next at 0, which hides the change of word.
    const double exit = q * q * (3 - 2 * q);
    f.opacity = fadeIn * (1 - exit);
    f.blurRadius = 5.5 * (1 - f.reveal) + 10 * exit;
    f.yOffset = 8 * (1 - f.reveal) - 8 * exit;
    f.scale = 0.96 + 0.04 * f.reveal + 0.015 * exit;
    // The band is at -1.2 word widths at 0.5 s and at 1.6 at 3 s, so it crosses the word from one
    // side to the other.
    f.sweep = (f.t - 0.5) / 2.5 * 2.8 - 1.2;
    f.bandOpacity = f.reveal > 0.25 ? 0.95 : 0;
    return f;
}

QPainterPath LiquidGlassHelloView::glyphOutline(const QString& word) { return glyphPath(word); }

QSizeF LiquidGlassHelloView::glyphSize(const QString& word) {
    QFont font = glyphFont();
    // This must match the spacing in glyphPath, or the box and the outline would have different
    // widths.
    font.setLetterSpacing(QFont::AbsoluteSpacing, kTracking);
    const QFontMetricsF metrics(font);
    return {metrics.horizontalAdvance(word) + 2 * kPadX, metrics.height() + 2 * kPadY};
}

View LiquidGlassHelloView::helloGlyph(const QString& word, const Paint& fill) {
    const QSizeF size = glyphSize(word);
    return Custom(
               [word, fill](QPainter& painter, const QRectF& frame) {
                   const QPainterPath path = glyphPath(word).translated(frame.topLeft());
                   painter.fillPath(path, brushFor(fill, frame));
               },
               [size](const ProposedSize&) { return size; })
        .id(QStringLiteral("hello-word:") + word);
}

View LiquidGlassHelloView::body(const Frame& f) const {
    const QString& w = f.word;
    const Paint body = diagonal({{Color::white(0.98), 0},
                                 {srgb(0.88, 0.94, 1.0, 0.68), 0.42},
                                 {srgb(0.76, 0.84, 0.96, 0.44), 0.68},
                                 {Color::white(0.9), 1}});
    const Paint highlight = vertical({{Color::white(), 0}, {Color::white(0.28), 0.5}, {Color::clear(), 1}});
    const double sweep = f.sweep;
    // The light band, placed at the word's top-leading corner and moved by
    // the sweep, visible only through the glyphs.
    View band = GeometryReader([sweep](const QSizeF& size) {
        const Paint bandPaint = diagonal({{Color::clear(), 0},
                                          {Color::white(0.4), 0.35},
                                          {Color::white(), 0.5},
                                          {srgb(0.72, 0.92, 1.0, 0.55), 0.65},
                                          {Color::clear(), 1}});
        return ZStack(Alignment::topLeading,
                      {Fill(bandPaint)
                           .frame(112, 1.9 * size.height())
                           .rotationEffect(18)
                           .offset(size.width() * sweep, -0.4 * size.height())});
    });
    // From back to front: two dark shadows, two tinted fringes, the glass body, a highlight, and
    // the light band. The last glyph is clear and only gives the layer its size; the band behind
    // it is cut to the letters by a mask.
    View layers = ZStack({
        helloGlyph(w, Color::black(0.44)).blur(14).offset(0, 12),
        helloGlyph(w, Color::black(0.24)).blur(4).offset(0, 4),
        helloGlyph(w, srgb(0.48, 0.86, 1.0, 0.45)).blur(2).offset(-1.6, -1.2),
        helloGlyph(w, srgb(0.78, 0.58, 1.0, 0.36)).blur(2).offset(1.6, 1.3),
        helloGlyph(w, body),
        helloGlyph(w, highlight).offset(-0.9, -1.3).blendMode(BlendMode::plusLighter).opacity(0.85),
        helloGlyph(w, Color::clear())
            .background(band.mask(helloGlyph(w, Color::white())))
            .blendMode(BlendMode::plusLighter)
            .opacity(f.bandOpacity),
    });
    // The write-in mask: solid to the left of a soft edge that travels right.
    const double reveal = f.reveal;
    const double edge = f.maskEdgeWidth();
    View mask = GeometryReader([reveal, edge](const QSizeF& size) {
        return HStack(VAlign::center, 0,
                      {Fill(Color::white()).frame(ui::Frame{.width = std::max(0.0, size.width() * reveal - 26)}),
                       Fill(LinearGradient{Gradient{Color::white(), Color::clear()}, UnitPoint::leading,
                                           UnitPoint::trailing})
                           .frame(ui::Frame{.width = edge}),
                       Spacer(0)});
    });
    return layers.mask(mask)
        .opacity(f.opacity)
        .blur(f.blurRadius)
        .scaleEffect(f.scale)
        .offset(0, f.yOffset)
        .frame(ui::Frame{.height = kHeight})
        .id(QStringLiteral("hello-greeting"))
        .action(QStringLiteral("hello-flip"));
}

}  // namespace nuvora
