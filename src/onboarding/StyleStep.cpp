/*
 * Builds the style step, where the user picks between the island and the notch from two cards,
 * each with a small drawn preview. Selection and hover are read from the frame and nothing is
 * stored here: a click leaves as the card's action string, and the new choice shows when the step
 * is built again from a frame with the changed style.
 */
#include "onboarding/OnboardingSteps.h"
#include "window/NotchShape.h"

namespace nuvora::onboarding {

using namespace ui;

namespace {

// Draws a miniature screen in three layers: the background, a menu bar and the chosen shape. Only
// the height of 108 is fixed; the width follows the card.
View preview(const OnboardingStepFrame& f, IslandStyle s) {
    const MinimalPalette& pal = f.palette;
    View screen = RoundedRectangle(11, CornerStyle::continuous)
                      .fill(pal.panel2())
                      .overlay(RoundedRectangle(11, CornerStyle::continuous).stroke(pal.line(), 1))
                      .frame(Frame{.height = 108, .maxWidth = infinity});
    // The bars multiply the opacity that the dim colour already has, so a palette value of 0.5
    // would become 0.3 instead of being replaced by 0.6.
    View menuBar = HStack(VAlign::center, std::nullopt,
                          {Circle().fill(pal.dim()).frame(5, 5),
                           Capsule().fill(pal.dim().withOpacity(pal.dim().opacity * 0.6)).frame(22, 3.5), Spacer(),
                           Capsule().fill(pal.dim().withOpacity(pal.dim().opacity * 0.6)).frame(16, 3.5)})
                       .padding(EdgeInsets{9, 12, 0, 12});
    View island;
    // The island floats 12 below the top edge and is 96 + 6 + 22 = 124 wide with its bubble. The
    // notch is 122 wide and has no top padding, so it hangs from the edge; that gap is what tells
    // the two previews apart.
    if (s == IslandStyle::island) {
        View pill = Capsule(CornerStyle::continuous)
                        .fill(Color::black())
                        .overlay(Capsule(CornerStyle::continuous).stroke(Color::white(0.16), 0.7))
                        .frame(96, 22);
        View bubble = Circle()
                          .fill(Color::black())
                          .overlay(Circle().inset(3.5).stroke(systemColor(SystemColor::orange), 1.8))
                          .frame(22, 22);
        island = HStack(VAlign::center, 6, {pill, bubble}).padding(Edge::top, 12);
    } else {
        // Captured by value, because the shape's function is called for drawing after this local
        // is gone.
        const NotchShape notch{8, 11};
        island = Shape::custom([notch](const QRectF& r) { return notch.path(r); })
                     .fill(Color::black())
                     .frame(122, 27);
    }
    // Top alignment keeps the menu bar and the shape at the upper edge, and the shape comes last
    // so that it covers the bar where they overlap.
    return ZStack(Alignment::top, {screen, menuBar, island});
}

View styleCard(const OnboardingStepFrame& f, IslandStyle s) {
    const MinimalPalette& pal = f.palette;
    const bool selected = f.style == s;
    const bool hovered = f.hoveredStyle == s;
    const bool isIsland = s == IslandStyle::island;
    View titleRow = HStack(VAlign::center, std::nullopt,
                           {Text(f.t(isIsland ? QStringLiteral("style_island_title") : QStringLiteral("style_notch_title")),
                                 FontSpec{14, FontWeight::semibold}),
                            Spacer(),
                            Symbol(selected ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("circle"), 16)
                                .foreground(selected ? pal.text() : pal.dim())});
    View description =
        Text(f.t(isIsland ? QStringLiteral("style_island_sub") : QStringLiteral("style_notch_sub")), FontSpec{12})
            .foreground(pal.muted())
            .fixedSize(false, true);
    // Selection wins over hover, so pointing at the chosen card doesn't change its outline. The
    // other card only gets a stronger line, at the same width of 1.
    const Color stroke = selected ? pal.text() : hovered ? pal.lineStrong() : pal.line();
    const double strokeWidth = selected ? 1.5 : 1;
    // Hover id and action sit on the whole card, so preview, title and description all respond as
    // one target.
    return VStack(HAlign::leading, 14, {preview(f, s), titleRow, description})
        .padding(16)
        .background(RoundedRectangle(15, CornerStyle::continuous)
                        .fill(pal.panel())
                        .overlay(RoundedRectangle(15, CornerStyle::continuous).stroke(stroke, strokeWidth)))
        .id(styleHoverId(s))
        .action(styleAction(s));
}

}  // namespace

// The text after the colon is the style's raw value, so whatever handles the click has to turn
// that same text back into a style.
QString styleAction(IslandStyle style) { return QStringLiteral("style:") + rawValue(style); }
// Built from the action, so the two strings can't drift apart: removing the prefix from a hover id
// gives the card's action.
QString styleHoverId(IslandStyle style) { return kHoverPrefix + styleAction(style); }

std::vector<View> styleStep(const OnboardingStepFrame& f) {
    View heading = VStack(HAlign::center, 6,
                          {Text(f.t(QStringLiteral("ob_style_t")), FontSpec{24, FontWeight::bold}).tracking(-0.5),
                           Text(f.t(QStringLiteral("ob_style_s")), FontSpec{13})
                               .foreground(f.palette.muted())
                               .multilineTextAlignment(TextAlignment::center)});
    // Both cards may grow without limit, which makes them share the row evenly even when one
    // description is longer.
    View cards = HStack(VAlign::center, 16,
                        {styleCard(f, IslandStyle::island).frame(Frame{.maxWidth = infinity}),
                         styleCard(f, IslandStyle::notch).frame(Frame{.maxWidth = infinity})});
    return {Spacer(4), heading, cards, Spacer(4)};
}

}  // namespace nuvora::onboarding
