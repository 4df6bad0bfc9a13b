// Audio device, Face ID, screen lock and AirDrop readouts, and the ring gauge.

#include <algorithm>
#include <cmath>
#include <functional>

#include "views/common/SymbolReplacement.h"
#include "views/hud/HUDReadouts.h"

namespace nuvora::hud {

using namespace ui;

namespace {

double finiteOr(double value, double fallback) { return std::isfinite(value) ? value : fallback; }

const Color kWhite = Color::white();

// The name is lowered first so that the match ignores case, and the first match wins: a name
// holding both words gets the AirPods symbol. A name with neither, an empty one included, gets the
// headphones.
QString audioDeviceSymbol(const QString& name) {
    const QString lower = name.toLower();
    if (lower.contains(QLatin1String("airpods"))) return QStringLiteral("airpodspro");
    if (lower.contains(QLatin1String("speaker"))) return QStringLiteral("hifispeaker.fill");
    return QStringLiteral("headphones");
}

// The share a ring draws: the host's animated value while it runs, else the
// alert's own.
double ringShare(const Frame& frame, double own) { return frame.motion.ringFraction.value_or(own); }

// The last percent counts as finished: 0.98 still reads as sending, while 0.99 already gives the
// green ring and the check mark.
bool airDropDone(double progress) { return progress >= 0.99; }

// progress × 100 cut toward zero; a non-finite progress reads 0.
long long airDropPercent(double progress) {
    // For example 0.456 gives 45.6 and reads 45. The test is on the product, so a finite progress
    // so large that the multiplication overflows also reads 0.
    const double percent = progress * 100;
    if (!std::isfinite(percent)) return 0;
    // The clamp comes before the cast because converting a double outside the integer's range is
    // undefined behaviour.
    return static_cast<long long>(std::trunc(std::clamp(percent, -1e9, 1e9)));
}

// The padlock's replacement, down-up: the old symbol sinks and fades out as
// the new one rises into place, on the same schedule as the shared replace.
View downUpSymbol(const MotionValues& motion, const QString& name, double size,
                  const std::function<View(const QString& name)>& draw) {
    // The new symbol is drawn alone when nothing is being replaced, when both names are equal, or
    // when the replacement is over. The negated comparison also sends a NaN progress this way.
    if (!motion.replacedSymbol || *motion.replacedSymbol == name || !(motion.replaceProgress < 1)) return draw(name);
    const double p = std::clamp(motion.replaceProgress, 0.0, 1.0);
    const double out = SymbolReplacement::outgoingShare(p);
    const double in = SymbolReplacement::incomingShare(p);
    // The travel grows with the symbol: at size 14 it is 8.4, so the old symbol moves from 0 to
    // 8.4 while the new one moves from 8.4 back to 0.
    const double travel = size * 0.6;
    return ZStack({draw(*motion.replacedSymbol).offset(0, travel * out).opacity(1 - out),
                   draw(name).offset(0, travel * (1 - in)).opacity(in)});
}

}  // namespace

QString faceIDSymbol(bool verified) {
    return verified ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("faceid");
}

QString lockSymbol(bool locked) { return locked ? QStringLiteral("lock.fill") : QStringLiteral("lock.open.fill"); }

// HUDMotion uses this as the spring's target and screenLockHUD as its fallback, so the padlock has
// the same size at rest with or without animation.
double lockScale(bool locked) { return locked ? 0.96 : 1.08; }

// Dividing by 100.0 keeps the fraction that integer division would drop: 85 gives 0.85. The range
// is not limited here; progressRing does that when it draws.
double airpodsRingValue(int battery) { return battery / 100.0; }

double airDropRingValue(double progress) { return finiteOr(progress, 0); }

View progressRing(double value, const QString& text, const Color& color, double size) {
    // The arc never falls below a twentieth of the circle, so 0 or a non-finite value still shows
    // a short stub of 18 degrees, and 1.3 is drawn as a full ring.
    const double share = std::max(std::min(finiteOr(value, 0), 1.0), 0.05);
    // The faint track comes first and the arc second, so the arc lies over it. The track takes a
    // quarter of the colour's own opacity, so a colour at 0.8 gets a track at 0.2.
    std::vector<View> layers{
        Circle().stroke(color.withOpacity(color.opacity * 0.25), StrokeStyle{.lineWidth = 2.6}),
        Circle().trim(0, share).rotation(-90).stroke(color, StrokeStyle{.lineWidth = 2.6, .cap = LineCap::round}),
    };
    if (!text.isEmpty()) {
        layers.push_back(Text(text, FontSpec{size * 0.34, FontWeight::bold, FontDesign::rounded}).foreground(color));
    }
    return ZStack(std::move(layers)).frame(size, size);
}

// The number comes straight from the alert while the arc follows the host's animated share, so on
// a battery change the text jumps at once and the arc catches up. Both arrangements are built here
// and splitLayout uses one of them.
View airpodsHUD(const Frame& frame, const QString& name, int battery) {
    const QString icon = audioDeviceSymbol(name);
    const Color green = systemColor(SystemColor::green);
    const double share = ringShare(frame, airpodsRingValue(battery));
    const QString ringText = QString::number(battery);
    const QString connected = localized("Connected");
    return splitLayout(
        frame, {.leftWidth = 108, .rightWidth = 98, .islandSpacing = 11, .islandInset = 6},
        {.left = {Symbol(icon, 13.5, FontWeight::semibold).foreground(kWhite),
                  Text(name, FontSpec{11.5, FontWeight::semibold}).foreground(kWhite).lineLimit(1)},
         .right = {Text(connected, FontSpec{10.5}).foreground(Color::white(0.6)),
                   progressRing(share, ringText, green, 24)},
         .island = {Symbol(icon, 16, FontWeight::semibold).foreground(kWhite),
                    VStack(HAlign::leading, 1,
                           {Text(name, FontSpec{13, FontWeight::semibold}).foreground(kWhite).lineLimit(1),
                            Text(connected, FontSpec{10.5}).foreground(Color::white(0.55))})
                        .layoutPriority(1),
                    Spacer(), progressRing(share, ringText, green, 28)}});
}

View faceIDHUD(const Frame& frame, bool verified) {
    const Color accent = systemColor(verified ? SystemColor::green : SystemColor::cyan);
    const QString icon = faceIDSymbol(verified);
    // The same drawing function serves the old and the new symbol, so during a replacement both
    // already carry the accent of the new state: the outgoing face symbol is green once verified.
    auto symbol = [&](double size) {
        return replacingSymbol(frame.motion, icon, [size, accent](const QString& name) {
            return Symbol(name, size, FontWeight::semibold).foreground(accent);
        });
    };
    return splitLayout(
        frame, {.leftWidth = 100, .rightWidth = 96, .islandSpacing = 11, .islandInset = 8},
        {.left = {symbol(15), Text(localized("Face ID"), FontSpec{12, FontWeight::semibold}).foreground(kWhite)},
         .right = {Text(localized(verified ? "Unlocked" : "Scanning..."), FontSpec{11.5, FontWeight::semibold})
                       .foreground(accent)},
         .island = {
             symbol(19),
             Text(localized(verified ? "Face ID Verified" : "Scanning Face ID..."), FontSpec{13, FontWeight::semibold})
                 .foreground(kWhite)
                 .layoutPriority(1),
             Spacer()}});
}

View screenLockHUD(const Frame& frame, bool locked) {
    // An unset scale takes the resting value for this state, and so does a non-finite one from the
    // host.
    const double scale = finiteOr(frame.motion.lockScale.value_or(lockScale(locked)), lockScale(locked));
    auto padlock = [&](double size) {
        return downUpSymbol(
                   frame.motion, lockSymbol(locked), size,
                   [size](const QString& name) { return Symbol(name, size, FontWeight::semibold).foreground(kWhite); })
            .scaleEffect(scale);
    };
    // The empty box on the right balances the padlock's 24 on the left and keeps the gap centred
    // in the row. With a notch width of 196 the row is 24 + 180 + 24 = 228 wide.
    if (frame.isNotch()) {
        return HStack(VAlign::center, 0,
                      {padlock(14).frame({.width = 24}), Spacer(lockGap(frame.notchWidth)),
                       Fill(Color::clear()).frame({.width = 24})});
    }
    return HStack(VAlign::center, std::nullopt, {Spacer(), padlock(15), Spacer()});
}

View airDropHUD(const Frame& frame, const QString& fileName, double progress) {
    progress = finiteOr(progress, 0);  // a broken reading is no transfer, never "Sent"
    // Decided once from the alert's progress, not from the animated share, so text, colour and
    // check mark change together even while the arc is still moving.
    const bool done = airDropDone(progress);
    const Color status = systemColor(done ? SystemColor::green : SystemColor::blue);
    const Color blue = systemColor(SystemColor::blue);
    const QString percent = QString::number(airDropPercent(progress));
    const QString check = QStringLiteral("✓");
    const double share = ringShare(frame, airDropRingValue(progress));
    const QString icon = QStringLiteral("airplayaudio");
    // In notch style the percentage stands as text beside the ring, so the ring stays empty until
    // the check mark. The island row has no such text, so there the ring carries the number
    // itself, without the percent sign.
    return splitLayout(
        frame, {.leftWidth = 96, .rightWidth = 96, .islandSpacing = 11, .islandInset = 6},
        {.left = {Symbol(icon, 13, FontWeight::semibold).foreground(blue),
                  Text(localized("AirDrop"), FontSpec{12, FontWeight::semibold}).foreground(kWhite)},
         .right = {Text(done ? localized("Sent") : percent + QLatin1Char('%'),
                        FontSpec{11, FontWeight::semibold, FontDesign::rounded, true})
                       .foreground(status),
                   progressRing(share, done ? check : QString(), status, 22)},
         .island = {
             Symbol(icon, 16, FontWeight::semibold).foreground(blue),
             VStack(HAlign::leading, 1,
                    {Text(localized(done ? "AirDrop Sent" : "AirDrop Sending..."), FontSpec{12.5, FontWeight::semibold})
                         .foreground(kWhite),
                     Text(fileName, FontSpec{10.5}).foreground(Color::white(0.55)).lineLimit(1)})
                 .layoutPriority(1),
             Spacer(), progressRing(share, done ? check : percent, status, 28)}});
}

}  // namespace nuvora::hud
