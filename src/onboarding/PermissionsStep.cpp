/*
 * Builds the permissions step of the setup card from one OnboardingStepFrame: a heading, a status
 * banner with a progress bar, one row for each entry of kRows, and a hint with two buttons while a
 * permission is missing. Nothing here asks the system or keeps state, so a change shows only when
 * the step is built again from a newer frame. Clicks and hovers leave as strings attached to the
 * views, made by the small id functions, and the code that receives them has to know the same
 * formats.
 */
#include <algorithm>

#include "onboarding/OnboardingSteps.h"

namespace nuvora::onboarding {

using namespace ui;

namespace {

// The two keys are looked up through the frame when a row is built, so the table holds no
// translated text and a change of language needs no change here. The anchor becomes the tail of
// the row's "pane:" action.
struct Row {
    Permission permission;
    QString icon;
    QString titleKey;
    QString subtitleKey;
    QString anchor;
};

// Rows appear in this order. A new entry also needs its case in isGranted and in grantAction;
// without them the row would stay ungranted and its grant button would carry an empty action.
const Row kRows[] = {
    {Permission::accessibility, QStringLiteral("hand.raised"), QStringLiteral("perm_ax_t"), QStringLiteral("perm_ax_s"),
     QStringLiteral("Privacy_Accessibility")},
    {Permission::automation, QStringLiteral("music.note"), QStringLiteral("perm_auto_t"), QStringLiteral("perm_auto_s"),
     QStringLiteral("Privacy_Automation")},
    {Permission::screenRecording, QStringLiteral("waveform"), QStringLiteral("perm_audio_t"),
     QStringLiteral("perm_audio_s"), QStringLiteral("Privacy_ScreenCapture")},
};

// The switch has no default, which lets a compiler warn about an enumerator without a case. A
// value that matches none counts as not granted, so its row keeps offering the buttons.
bool isGranted(const OnboardingStepFrame& f, Permission p) {
    switch (p) {
        case Permission::accessibility: return f.accessibilityGranted;
        case Permission::automation: return f.automationGranted;
        case Permission::screenRecording: return f.screenRecordingGranted;
    }
    return false;
}

Color green() { return systemColor(SystemColor::green); }

// Lays out tile, texts and state from left to right, with the spacer pushing the state to the far
// end. The title is translated once and used three times: as text, for the hover test and in the
// row's id.
View onboardingPermRow(const OnboardingStepFrame& f, const Row& row) {
    const MinimalPalette& pal = f.palette;
    const QString title = f.t(row.titleKey);
    const bool granted = isGranted(f, row.permission);
    View tile = RoundedRectangle(9, CornerStyle::continuous)
                    .fill(pal.panel2())
                    .overlay(RoundedRectangle(9, CornerStyle::continuous).stroke(pal.line(), 1))
                    .frame(32, 32)
                    .overlay(Symbol(row.icon, 13.5, FontWeight::medium).foreground(pal.text()));
    View texts = VStack(HAlign::leading, 2,
                        {Text(title, FontSpec{13, FontWeight::semibold}),
                         Text(f.t(row.subtitleKey), FontSpec{11}).foreground(pal.muted()).lineLimit(1)});
    View state;
    // A granted row shows a plain label with no action, so the permission can't be requested again
    // from here. Otherwise two separate click targets take its place.
    if (granted) {
        state = HStack(VAlign::center, 4,
                       {Symbol(QStringLiteral("checkmark.circle.fill"), 11.5, FontWeight::semibold).foreground(green()),
                        Text(f.t(QStringLiteral("granted")), FontSpec{11.5, FontWeight::semibold}).foreground(green())})
                    .padding(EdgeInsets{4.5, 9, 4.5, 9})
                    .background(RoundedRectangle(7, CornerStyle::continuous).fill(green().withOpacity(0.12)))
                    .id(QStringLiteral("granted-label"));
    } else {
        // This button carries the permission itself, while the symbol next to it carries the
        // anchor of a settings pane; the two actions differ in prefix and are handled apart.
        View grant = Text(f.t(QStringLiteral("grant")), FontSpec{11.5, FontWeight::semibold})
                         .foreground(pal.btnFg())
                         .padding(EdgeInsets{5.5, 11, 5.5, 11})
                         .background(RoundedRectangle(7, CornerStyle::continuous).fill(pal.btnBg()))
                         .action(grantAction(row.permission));
        View open = Symbol(QStringLiteral("arrow.up.forward.square"), 13)
                        .foreground(pal.muted())
                        .frame(24, 24)
                        .action(paneAction(row.anchor));
        state = HStack(VAlign::center, 6, {grant, open});
    }
    // permHoverId puts this same title into the row's id, so hoveredPerm must hold the translated
    // title without the prefixes. Titles have to differ between rows, or two rows would light up
    // together.
    const bool hovered = f.hoveredPerm == title;
    // Without hover the background is still there, filled with a clear colour, so the row has the
    // same structure and size in both states.
    return HStack(VAlign::center, 12, {tile, texts, Spacer(0), state})
        .padding(EdgeInsets{7, 10, 7, 10})
        .background(RoundedRectangle(10, CornerStyle::continuous).fill(hovered ? pal.panel2() : Color::clear()))
        .id(permHoverId(title));
}

// The colour is set on the stack, so symbol and text share it. The action goes on last, around the
// padded and filled label rather than the text alone. The background is taken by value because the
// callers build it in place, and it is moved on from here.
View button(const QString& icon, const QString& text, FontWeight weight, const Color& fg, View background,
            const QString& action) {
    return HStack(VAlign::center, std::nullopt,
                  {Symbol(icon, 11, weight), Text(text, FontSpec{11, weight})})
        .foreground(fg)
        .padding(EdgeInsets{5, 10, 5, 10})
        .background(std::move(background))
        .action(action);
}

}  // namespace

// The part after the colon is a fixed spelling, not derived from the enum, so renaming an
// enumerator leaves the action unchanged. A value outside the three cases gives an empty string.
QString grantAction(Permission permission) {
    switch (permission) {
        case Permission::accessibility: return QStringLiteral("grant:accessibility");
        case Permission::automation: return QStringLiteral("grant:automation");
        case Permission::screenRecording: return QStringLiteral("grant:screenRecording");
    }
    return {};
}
// For example, the automation row yields "pane:Privacy_Automation"; the anchor is passed through
// unchanged.
QString paneAction(const QString& anchor) { return QStringLiteral("pane:") + anchor; }
// The id depends on the current language because it contains the translated title, so it can't
// serve as a lasting key for a permission.
QString permHoverId(const QString& title) { return kHoverPrefix + QStringLiteral("perm:") + title; }

// Returns the step's parts in their order on the card, with a spacer at each end. The list has six
// entries whatever the permissions are, since the hint keeps its place even when it is empty.
std::vector<View> permissionsStep(const OnboardingStepFrame& f) {
    const MinimalPalette& pal = f.palette;
    // This one flag picks the banner's symbol, colour and text and decides whether the hint is
    // filled. The bar's length comes from a separate field, so text and colour can switch while
    // the bar is still moving.
    const bool all = f.allGranted();
    View header = VStack(HAlign::center, 6,
                         {Text(f.t(QStringLiteral("ob_perm_t")), FontSpec{24, FontWeight::bold}).tracking(-0.5),
                          Text(f.t(QStringLiteral("ob_perm_s")), FontSpec{12.5})
                              .foreground(pal.muted())
                              .multilineTextAlignment(TextAlignment::center)
                              .frame(Frame{.maxWidth = 460})});
    const Color accent = all ? green() : pal.text();
    // With one of three granted this reads "1 / 3" followed by the translated word. That word is
    // inserted last, so a percent marker inside a translation can't be taken for one of the
    // placeholders.
    const QString status = all ? f.t(QStringLiteral("ob_perm_ready"))
                               : QStringLiteral("%1 / %2 %3")
                                     .arg(f.grantedCount)
                                     .arg(f.totalRequiredCount)
                                     .arg(f.t(QStringLiteral("granted")));
    // Keeps the fill inside its 96 wide track: a third gives 32, a value above 1 stops at 96, and
    // a negative one gives 0 instead of a negative width.
    const double fraction = std::clamp(f.grantedBarFraction, 0.0, 1.0);
    // Leading alignment makes the fill grow from one end rather than from the middle, and the
    // track comes first so that the fill is drawn over it.
    View bar = ZStack(Alignment::leading, {Capsule().fill(pal.line()).frame(96, 5),
                                           Capsule().fill(accent).frame(96 * fraction, 5).id(QStringLiteral("perm-bar-fill"))})
                   .frame(96, 5);
    View banner = HStack(VAlign::center, 10,
                         {Symbol(all ? QStringLiteral("checkmark.seal.fill") : QStringLiteral("shield"), 13.5,
                                 FontWeight::semibold)
                              .foreground(accent),
                          Text(status, FontSpec{12, FontWeight::semibold}).foreground(accent), Spacer(0), bar})
                      .padding(EdgeInsets{9, 14, 9, 14})
                      .background(RoundedRectangle(11, CornerStyle::continuous)
                                      .fill(pal.panel())
                                      .overlay(RoundedRectangle(11, CornerStyle::continuous).stroke(pal.line(), 1)))
                      .id(QStringLiteral("perm-banner"));
    std::vector<View> rows;
    for (const Row& row : kRows) rows.push_back(onboardingPermRow(f, row));
    View card = VStack(HAlign::center, 10, std::move(rows))
                    .padding(12)
                    .background(RoundedRectangle(14, CornerStyle::continuous)
                                    .fill(pal.panel())
                                    .overlay(RoundedRectangle(14, CornerStyle::continuous).stroke(pal.line(), 1)));
    // Stays a default View once everything is granted, because there is nothing left to refresh or
    // relaunch for.
    View hint;
    if (!all) {
        hint = HStack(VAlign::center, 10,
                      {Text(f.t(QStringLiteral("ob_perm_hint")), FontSpec{11.5}).foreground(pal.muted()),
                       button(QStringLiteral("arrow.clockwise"), f.t(QStringLiteral("ob_refresh")), FontWeight::medium,
                              pal.text(),
                              RoundedRectangle(7, CornerStyle::continuous)
                                  .fill(pal.panel())
                                  .overlay(RoundedRectangle(7, CornerStyle::continuous).stroke(pal.line(), 1)),
                              kRefreshAction),
                       button(QStringLiteral("arrow.triangle.2.circlepath"), f.t(QStringLiteral("ob_relaunch")),
                              FontWeight::semibold, pal.btnFg(),
                              RoundedRectangle(7, CornerStyle::continuous).fill(pal.btnBg()), kRelaunchAction)})
                   .id(QStringLiteral("perm-hint"));
    }
    return {Spacer(2), header, banner, card, hint, Spacer(2)};
}

}  // namespace nuvora::onboarding
