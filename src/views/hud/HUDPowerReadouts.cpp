// Silent, charging and low-battery readouts, and the battery gauge.
#include <algorithm>

#include "views/hud/HUDReadouts.h"

namespace nuvora::hud {

using namespace ui;

namespace {

const Color kRed = systemColor(SystemColor::red);
const Color kChargingGreen = Color::rgb(0.190, 0.850, 0.350);

constexpr SplitMetrics kSilentMetrics{82, 90, 10, 6};
constexpr SplitMetrics kChargingMetrics{96, 96, 10, 6};
constexpr SplitMetrics kLowBatteryMetrics{108, 84, 10, 6};

// The number is printed as given, without clamping, so any limit on the percentage has to be
// applied by the caller.
QString wholePercent(int percent) { return QString::number(percent) + QLatin1Char('%'); }

// Monospaced digits keep the number's width steady as its digits change. The charging readout asks
// for them, the low-battery one does not.
FontSpec roundedBold(double size, bool monospacedDigits) {
    return FontSpec{size, FontWeight::bold, FontDesign::rounded, monospacedDigits};
}

}  // namespace

View silentHUD(const Frame& frame, bool isSilent) {
    const Color accent = isSilent ? kRed : Color::white();
    const QString symbol = isSilent ? QStringLiteral("bell.slash.fill") : QStringLiteral("bell.fill");
    const QString text = localized(isSilent ? "Silent" : "Ring");
    SplitContent content;
    // Only the lists of the current style are filled, and the others stay empty. splitLayout gets
    // the same frame, so its choice of arrangement has to follow the same isNotch test.
    if (frame.isNotch()) {
        content.left.push_back(Symbol(symbol, 14, FontWeight::semibold).foreground(accent));
        content.right.push_back(Text(text, FontSpec{12.5, FontWeight::semibold}).foreground(accent));
    } else {
        // The id is set on the capsule before its frame, so it names the tinted plate alone and
        // not the stack with the bell on it.
        const View plate =
            ZStack({Capsule(CornerStyle::continuous)
                        .fill(isSilent ? kRed.withOpacity(0.24) : Color::white(0.14))
                        .id(QStringLiteral("silent-plate"))
                        .frame(44, 24),
                    Symbol(symbol, 13, FontWeight::semibold).foreground(accent)});
        content.island = {plate, Spacer(), Text(text, FontSpec{13.5, FontWeight::semibold}).foreground(accent)};
    }
    return splitLayout(frame, kSilentMetrics, std::move(content));
}

View chargingHUD(const Frame& frame, int percent, bool isCharging) {
    // Charging is tested first, so a charging battery is green at any level. Off the charger the
    // limit is exclusive: 21 is white, 20 is already red.
    const Color accent = isCharging ? kChargingGreen : percent > 20 ? Color::white() : kRed;
    // The symbol tells only whether the battery is charging; the level itself is shown by the
    // number and the capsule beside it.
    const QString symbol = isCharging ? QStringLiteral("bolt.fill") : QStringLiteral("battery.50");
    SplitContent content;
    if (frame.isNotch()) {
        content.left = {Symbol(symbol, 13.5, FontWeight::bold).foreground(accent),
                        Text(localized(isCharging ? "Charging" : "Battery"), FontSpec{12, FontWeight::semibold})
                            .foreground(Color::white())};
        content.right = {Text(wholePercent(percent), roundedBold(13, true)).foreground(accent),
                         batteryCapsule(percent, accent)};
    } else {
        // The island label says "On Battery" where the notch says just "Battery", so the two
        // arrangements use separate localized texts.
        content.island = {Symbol(symbol, 15, FontWeight::bold).foreground(accent),
                          Text(localized(isCharging ? "Charging" : "On Battery"), FontSpec{13.5, FontWeight::semibold})
                              .foreground(Color::white()),
                          Spacer(),
                          Text(wholePercent(percent), roundedBold(14, true)).foreground(accent),
                          batteryCapsule(percent, accent)};
    }
    return splitLayout(frame, kChargingMetrics, std::move(content));
}

View batteryCapsule(int percent, const Color& color) {
    // The full level is 22 wide, the 26 of the outline less 2 on each side: 50 percent gives 11.
    // At 10 percent the share would be 2.2, so the floor of 3 keeps a visible sliver. Only the low
    // end is bounded, so percent is expected to be at most 100.
    const double level = std::max(percent / 100.0 * 22, 3.0);
    // Leading alignment with a leading inset of 2 pins the level's left edge, so a change of width
    // moves only its right end. The two ids tell the outline and the level apart.
    return ZStack(Alignment::leading,
                  {RoundedRectangle(4, CornerStyle::continuous)
                       .stroke(color.withOpacity(0.65), StrokeStyle{.lineWidth = 1.4})
                       .id(QStringLiteral("battery-outline"))
                       .frame(26, 13),
                   RoundedRectangle(2.2, CornerStyle::continuous)
                       .fill(color)
                       .id(QStringLiteral("battery-level"))
                       .frame(level, 9)
                       .padding(Edge::leading, 2)});
}

// Nothing here compares percent with a limit: the caller decides that the battery is low, and the
// number is only shown. The symbol is fixed too, and red marks the warning in both styles, though
// the island keeps its title white.
View lowBatteryHUD(const Frame& frame, int percent) {
    const QString symbol = QStringLiteral("battery.25");
    const QString title = localized("Low Battery");
    SplitContent content;
    if (frame.isNotch()) {
        content.left = {Symbol(symbol, 14, FontWeight::bold).foreground(kRed),
                        Text(title, FontSpec{12, FontWeight::semibold}).foreground(kRed)};
        content.right = {Text(wholePercent(percent), roundedBold(13.5, false)).foreground(kRed)};
    } else {
        content.island = {Symbol(symbol, 16, FontWeight::bold).foreground(kRed),
                          Text(title, FontSpec{13.5, FontWeight::semibold}).foreground(Color::white()), Spacer(),
                          Text(wholePercent(percent), roundedBold(14, false)).foreground(kRed)};
    }
    return splitLayout(frame, kLowBatteryMetrics, std::move(content));
}

}  // namespace nuvora::hud
