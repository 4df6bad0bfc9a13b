/*
 * Builds the last step of the setup card: a badge, a closing message and a box with three tips.
 * The step is static apart from palette and language, which it takes from the frame, and it
 * attaches no actions of its own.
 */
#include "onboarding/OnboardingSteps.h"

namespace nuvora::onboarding {

using namespace ui;

// The symbol sits in a column of fixed width 20, so the texts of all three tips start at the same
// place however wide their symbols are.
View tipRow(const OnboardingStepFrame& f, const QString& icon, const QString& text) {
    return HStack(VAlign::center, 11,
                  {Symbol(icon, 12.5, FontWeight::medium).foreground(f.palette.muted()).frame(Frame{.width = 20}),
                   Text(text, FontSpec{12.5}).foreground(f.palette.text())});
}

// The spacers at both ends have a minimum of 0, so they share the spare height and can give way
// completely when the content needs it.
std::vector<View> readyStep(const OnboardingStepFrame& f) {
    const MinimalPalette& pal = f.palette;
    View badge = ZStack({RoundedRectangle(16, CornerStyle::continuous)
                             .fill(pal.panel())
                             .overlay(RoundedRectangle(16, CornerStyle::continuous).stroke(pal.line(), 1))
                             .frame(64, 64),
                         Symbol(QStringLiteral("checkmark.circle.fill"), 32, FontWeight::semibold)
                             .foreground(systemColor(SystemColor::green))});
    View message = VStack(HAlign::center, 6,
                          {Text(f.t(QStringLiteral("ob_ready_t")), FontSpec{26, FontWeight::bold}).tracking(-0.5),
                           Text(f.t(QStringLiteral("ob_ready_s")), FontSpec{13})
                               .foreground(pal.muted())
                               .multilineTextAlignment(TextAlignment::center)
                               .frame(Frame{.maxWidth = 440})});
    // Has a height but no width of its own, so it stretches to the width of the box. The one value
    // is placed twice below.
    const View divider = Fill(pal.line()).frame(Frame{.height = 1, .maxWidth = infinity});
    // The fixed horizontal size makes the box follow the width of its tips instead of filling the
    // card. It is applied before the padding, so the 16 on each side is added to that width.
    View tips = VStack(HAlign::leading, 10,
                       {tipRow(f, QStringLiteral("cursorarrow.motionlines"), f.t(QStringLiteral("ob_tip_1"))), divider,
                        tipRow(f, QStringLiteral("music.note"), f.t(QStringLiteral("ob_tip_2"))), divider,
                        tipRow(f, QStringLiteral("wifi"), f.t(QStringLiteral("ob_tip_3")))})
                    .fixedSize(true, false)
                    .padding(16)
                    .background(RoundedRectangle(14, CornerStyle::continuous)
                                    .fill(pal.panel())
                                    .overlay(RoundedRectangle(14, CornerStyle::continuous).stroke(pal.line(), 1)))
                    .id(QStringLiteral("tips-box"));
    return {Spacer(0), badge, message, tips, Spacer(0)};
}

}  // namespace nuvora::onboarding
