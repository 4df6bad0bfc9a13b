/*
 * Builds the welcome step, with the growing pill, the title and three feature cards, and defines
 * the frame's text lookup that the other steps use too. Its motion is computed elsewhere: the
 * frame brings progress values and each build turns them into sizes, opacity and offsets, so the
 * same frame gives the same picture.
 */
#include <algorithm>

#include "model/AppL10n.h"
#include "onboarding/OnboardingSteps.h"

namespace nuvora {

using namespace ui;

// Looks the key up in the frame's own language, so all texts built from one frame are in the same
// language.
QString OnboardingStepFrame::t(const QString& key) const { return AppL10n::t(key, language); }

namespace onboarding {

namespace {

// Doesn't limit p, so a progress beyond 1 goes past b; the hero pill relies on this to overshoot.
double lerp(double a, double b, double p) { return a + (b - a) * p; }

// Returns the pill alone until the frame says it is expanded, and then the pill with the row of
// content on top.
View hero(const OnboardingStepFrame& f) {
    const bool light = f.palette.isLight;
    const double p = f.heroProgress;
    // A spring can carry the progress outside 0 to 1. At 1.05 the pill is about 265 wide, slightly
    // more than its final 258, and at a far negative value the lower limit keeps the size from
    // going below zero.
    const double w = std::max(0.0, lerp(112, 258, p));
    const double h = std::max(0.0, lerp(32, 54, p));
    View pill = Capsule(CornerStyle::continuous)
                    .fill(Color::black())
                    .overlay(Capsule(CornerStyle::continuous).stroke(Color::white(light ? 0.08 : 0.14), 1))
                    .frame(w, h)
                    .shadow(Color::black(light ? 0.18 : 0.55), 22, 0, 10)
                    .id(QStringLiteral("hero-pill"));
    if (!f.heroExpanded) return ZStack({pill});
    // Opacity and scale use the limited value, so the content settles at full size while the pill
    // may still swing past it.
    const double appear = std::clamp(p, 0.0, 1.0);
    View tile = RoundedRectangle(9, CornerStyle::continuous)
                    .fill(Color::white(0.14))
                    .frame(32, 32)
                    .overlay(Symbol(QStringLiteral("music.note"), 13.5, FontWeight::semibold).foreground(Color::white()));
    View texts = VStack(HAlign::leading, 1.5,
                        {Text(QStringLiteral("Nuvora Island Pro"), FontSpec{12.5, FontWeight::semibold})
                             .foreground(Color::white()),
                         Text(QStringLiteral("macOS 14+"), FontSpec{10.5}).foreground(Color::white(0.55))});
    // The row has the pill's final width from the start, so its content isn't squeezed or
    // rearranged while the pill grows. It scales from 0.94 to 1 and is at 0.97 halfway.
    View row = HStack(VAlign::center, 12, {tile, texts, Spacer(), f.heroWaveform})
                   .padding(Edge::horizontal, 13)
                   .frame(Frame{.width = 258})
                   .scaleEffect(0.94 + 0.06 * appear)
                   .opacity(appear)
                   .id(QStringLiteral("hero-row"));
    return ZStack({pill, row});
}

}  // namespace

// Each card may grow without limit, so the three share the row evenly; the leading alignment then
// keeps the content at the card's left edge.
View featureHighlightCard(const OnboardingStepFrame& f, const QString& icon, const QString& title,
                          const QString& subtitle) {
    const MinimalPalette& pal = f.palette;
    View tile = RoundedRectangle(8, CornerStyle::continuous)
                    .fill(pal.panel2())
                    .overlay(RoundedRectangle(8, CornerStyle::continuous).stroke(pal.line(), 1))
                    .frame(30, 30)
                    .overlay(Symbol(icon, 13, FontWeight::medium).foreground(pal.text()));
    return VStack(HAlign::leading, 8,
                  {tile, Text(title, FontSpec{12.5, FontWeight::semibold}).foreground(pal.text()),
                   Text(subtitle, FontSpec{11}).foreground(pal.muted())})
        .frame(Frame{.maxWidth = infinity, .alignment = Alignment::leading})
        .padding(14)
        .background(RoundedRectangle(13, CornerStyle::continuous)
                        .fill(pal.panel())
                        .overlay(RoundedRectangle(13, CornerStyle::continuous).stroke(pal.line(), 1)));
}

std::vector<View> welcomeStep(const OnboardingStepFrame& f) {
    View title = VStack(HAlign::center, 8,
                        {Text(QStringLiteral("Nuvora Island Pro"), FontSpec{30, FontWeight::bold}).tracking(-0.8),
                         Text(f.t(QStringLiteral("ob_hero_sub")), FontSpec{13.5})
                             .foreground(f.palette.muted())
                             .multilineTextAlignment(TextAlignment::center)
                             .frame(Frame{.maxWidth = 480})});
    // At 0 the cards are invisible and 10 lower, at 0.5 half visible and 5 lower, at 1 in place.
    // They are part of the list even while invisible, so the pill and title don't jump when they
    // come in.
    const double cards = std::clamp(f.featureCardsProgress, 0.0, 1.0);
    View features = HStack(VAlign::center, 12,
                           {featureHighlightCard(f, QStringLiteral("waveform"), f.t(QStringLiteral("ob_f1_t")),
                                                 f.t(QStringLiteral("ob_f1_s"))),
                            featureHighlightCard(f, QStringLiteral("slider.horizontal.3"),
                                                 f.t(QStringLiteral("ob_f2_t")), f.t(QStringLiteral("ob_f2_s"))),
                            featureHighlightCard(f, QStringLiteral("lock.shield"), f.t(QStringLiteral("ob_f3_t")),
                                                 f.t(QStringLiteral("ob_f3_s")))})
                        .opacity(cards)
                        .offset(0, 10 * (1 - cards))
                        .id(QStringLiteral("feature-row"));
    return {Spacer(4), hero(f), title, features, Spacer(4)};
}

}  // namespace onboarding

}  // namespace nuvora
