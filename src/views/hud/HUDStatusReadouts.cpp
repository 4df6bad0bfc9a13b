// Focus, Wi-Fi, Bluetooth and screen-sharing readouts: an icon and a name on
// the left, a small state badge on the right.

#include <optional>

#include "views/hud/HUDReadouts.h"

namespace nuvora::hud {

using namespace ui;

namespace {

const Color kWhite = Color::white();
const Color kOff = Color::white(0.55);

// What a status readout shows, apart from its sizes. The builders below fill it by position, and
// several neighbours share a type, so swapping two fields would still compile and put texts or
// colours in the wrong place.
struct Look {
    QString icon;
    Color accent;
    QString title;
    QString badge;
    Color badgeText;
    Color badgeFill;
};

// Sizes for both arrangements, also filled by position. The last member has a default, so a
// builder may list just the first six values.
struct Sizes {
    double notchIcon;
    bool notchOneLine;
    double leftWidth;
    double rightWidth;
    double islandIcon;
    bool islandOneLine;
    double notchBadgeInset = 9;  // left and right of the badge text, notch style
};

View badge(const Look& look, double horizontal, double vertical) {
    return Text(look.badge, FontSpec{10.5, FontWeight::bold, FontDesign::rounded})
        .foreground(look.badgeText)
        .padding(EdgeInsets{vertical, horizontal, vertical, horizontal})
        .background(Capsule(CornerStyle::continuous).fill(look.badgeFill))
        .fixedSize();
}

// Describes the notch sides and the island row in one go and leaves the choice between them to
// splitLayout, so a change to the look reaches both styles.
View statusReadout(const Frame& frame, const Look& look, const Sizes& sizes) {
    // Without oneLine the title gets no line limit from here, so a long name may take more lines.
    // Each style sets this for itself through Sizes.
    auto titleText = [&](double size, bool oneLine) {
        View t = Text(look.title, FontSpec{size, FontWeight::semibold}).foreground(kWhite);
        return oneLine ? t.lineLimit(1) : t;
    };
    return splitLayout(
        frame, {.leftWidth = sizes.leftWidth, .rightWidth = sizes.rightWidth, .islandSpacing = 11, .islandInset = 6},
        {.left = {Symbol(look.icon, sizes.notchIcon, FontWeight::semibold).foreground(look.accent),
                  titleText(11.5, sizes.notchOneLine)},
         .right = {badge(look, sizes.notchBadgeInset, 3.5)},
         .island = {Symbol(look.icon, sizes.islandIcon, FontWeight::semibold).foreground(look.accent),
                    titleText(13, sizes.islandOneLine).layoutPriority(1), Spacer(), badge(look, 9, 4)}});
}

QString onOff(bool on) { return localized(on ? "ON" : "OFF"); }

QString focusSymbol(const QString& name) {
    static const struct {
        const char* keyword;
        const char* symbol;
    } table[] = {
        {"sleep", "bed.double.fill"}, {"gaming", "gamecontroller.fill"}, {"work", "briefcase.fill"},
        {"personal", "person.fill"},  {"driving", "car.fill"},           {"fitness", "figure.run"},
        {"reading", "book.fill"},     {"do not disturb", "moon.fill"},
    };
    const QString lower = name.toLower();
    // The first matching row wins and a keyword may sit anywhere in the name, so row order
    // matters: "Reading at Work" gets the briefcase, because "work" stands before "reading".
    // Keywords must be lower case, as the name is lowered before the search.
    for (const auto& row : table) {
        if (lower.contains(QLatin1String(row.keyword))) return QLatin1String(row.symbol);
    }
    // Reached by a name with no keyword in it, the empty name included.
    return QStringLiteral("circle.hexagongrid.fill");
}

}  // namespace

// The icon stays indigo when the focus is turned off; only the badge goes grey. The Wi-Fi and
// Bluetooth readouts grey both.
View focusHUD(const Frame& frame, const QString& name, bool enabled) {
    const Color indigo = systemColor(SystemColor::indigo);
    const Look look{focusSymbol(name),
                    indigo,
                    name,
                    onOff(enabled),
                    enabled ? indigo : Color::white(0.5),
                    enabled ? indigo.withOpacity(0.24) : Color::white(0.10)};
    return statusReadout(frame, look, {13, true, 108, 96, 15, false});
}

View wifiHUD(const Frame& frame, bool enabled, const std::optional<QString>& ssid) {
    const Color blue = systemColor(SystemColor::blue);
    // The network name is the title only while Wi-Fi is on and a name is present; otherwise the
    // title is the plain "Wi-Fi", even if a name was passed along with the off state.
    const Look look{enabled ? QStringLiteral("wifi") : QStringLiteral("wifi.slash"),
                    enabled ? blue : kOff,
                    enabled && ssid ? *ssid : localized("Wi-Fi"),
                    onOff(enabled),
                    enabled ? blue : kOff,
                    enabled ? blue.withOpacity(0.24) : Color::white(0.10)};
    return statusReadout(frame, look, {13.5, true, 108, 96, 15, true});
}

View bluetoothHUD(const Frame& frame, bool enabled) {
    const Color accent = enabled ? Color::rgb(0.120, 0.560, 1.000) : kOff;
    const Look look{QStringLiteral("wave.3.right.circle.fill"),
                    accent,
                    localized("Bluetooth"),
                    onOff(enabled),
                    accent,
                    enabled ? accent.withOpacity(0.24) : Color::white(0.10)};
    return statusReadout(frame, look, {14, false, 108, 96, 16, false});
}

View screenSharingHUD(const Frame& frame, bool active, const QString& label) {
    // The kind of session is read from the label itself, ignoring case: "Screen Recording"
    // contains "record" and gets the record symbol.
    const bool recording = label.toLower().contains(QLatin1String("record"));
    // The active state is tested before the kind, so an ended recording turns grey but keeps its
    // record symbol.
    const Color accent = !active ? kOff : systemColor(recording ? SystemColor::red : SystemColor::purple);
    // The badge fill scales the accent's own opacity: an ended session has 0.55, which gives 0.55
    // × 0.22 = 0.121.
    const Look look{
        recording ? QStringLiteral("record.circle.fill") : QStringLiteral("rectangle.inset.filled.and.person.filled"),
        accent,
        label,
        localized(active ? "LIVE" : "ENDED"),
        accent,
        accent.withOpacity(accent.opacity * 0.22)};
    // The six positional values leave the badge inset at its default of 9; the next line narrows
    // it to 8 for the notch style alone.
    Sizes sizes{13.5, true, 120, 84, 15, true};
    sizes.notchBadgeInset = 8;
    return statusReadout(frame, look, sizes);
}

}  // namespace nuvora::hud
