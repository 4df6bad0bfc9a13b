#include "ui/Color.h"

#include <algorithm>
#include <cmath>

namespace nuvora {

namespace {

// Non-finite components would turn into undefined integers inside QColor.
double unit(double v) { return std::isfinite(v) ? std::clamp(v, 0.0, 1.0) : 0.0; }

int hexDigit(QChar c) {
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9') return u - '0';
    if (u >= 'a' && u <= 'f') return u - 'a' + 10;
    if (u >= 'A' && u <= 'F') return u - 'A' + 10;
    return -1;
}

// Reads text as an unsigned base-16 number the way the platform's integer
// parser does: one optional sign, then at least one digit; a negative value
// is only representable when it is zero.
std::optional<quint32> parseUnsignedHex(QStringView text) {
    bool negative = false;
    if (!text.isEmpty() && (text.front() == u'+' || text.front() == u'-')) {
        negative = text.front() == u'-';
        text = text.sliced(1);
    }
    if (text.isEmpty()) return std::nullopt;
    quint32 value = 0;
    for (QChar c : text) {
        const int d = hexDigit(c);
        if (d < 0) return std::nullopt;
        value = value * 16 + static_cast<quint32>(d);
    }
    if (negative && value != 0) return std::nullopt;
    return value;
}

int byteOf(double component) {
    const double scaled = std::round(component * 255.0);  // halves away from zero
    if (!std::isfinite(scaled)) return 0;
    return static_cast<int>(std::clamp(scaled, 0.0, 255.0));
}

}  // namespace

QColor Color::toQColor() const {
    return QColor::fromRgbF(static_cast<float>(unit(red)), static_cast<float>(unit(green)),
                            static_cast<float>(unit(blue)), static_cast<float>(unit(opacity)));
}

Color Color::fromQColor(const QColor& c) {
    if (!c.isValid()) return clear();
    // Extended colours keep components outside 0...1; everything else goes through sRGB.
    const QColor rgb = c.spec() == QColor::ExtendedRgb ? c : c.toRgb();
    return Color{static_cast<double>(rgb.redF()), static_cast<double>(rgb.greenF()),
                 static_cast<double>(rgb.blueF()), static_cast<double>(rgb.alphaF())};
}

std::optional<Color> Color::fromHex(QStringView text) {
    QStringView rest = text.trimmed();
    if (rest.startsWith(u'#')) rest = rest.sliced(1);
    if (rest.size() != 6) return std::nullopt;
    const auto value = parseUnsignedHex(rest);
    if (!value) return std::nullopt;
    const quint32 v = *value;
    return Color{((v >> 16) & 255) / 255.0, ((v >> 8) & 255) / 255.0, (v & 255) / 255.0, 1};
}

std::optional<QString> Color::hexString(const QColor& color) {
    if (!color.isValid()) return std::nullopt;
    return hexString(fromQColor(color));
}

QString Color::hexString(const Color& color) {
    return QStringLiteral("#%1%2%3")
        .arg(byteOf(color.red), 2, 16, QLatin1Char('0'))
        .arg(byteOf(color.green), 2, 16, QLatin1Char('0'))
        .arg(byteOf(color.blue), 2, 16, QLatin1Char('0'))
        .toUpper();
}

Color systemColor(SystemColor name) {
    // Dark-appearance values of the platform's standard palette.
    struct Entry {
        SystemColor name;
        Color value;
    };
    static constexpr Entry table[] = {
        {SystemColor::red, Color::rgb(1.0, 0.271, 0.227)},
        {SystemColor::orange, Color::rgb(1.0, 0.624, 0.039)},
        {SystemColor::yellow, Color::rgb(1.0, 0.839, 0.039)},
        {SystemColor::green, Color::rgb(0.196, 0.843, 0.294)},
        {SystemColor::mint, Color::rgb(0.388, 0.902, 0.886)},
        {SystemColor::teal, Color::rgb(0.251, 0.784, 0.878)},
        {SystemColor::cyan, Color::rgb(0.392, 0.824, 1.0)},
        {SystemColor::blue, Color::rgb(0.039, 0.518, 1.0)},
        {SystemColor::indigo, Color::rgb(0.369, 0.361, 0.902)},
        {SystemColor::purple, Color::rgb(0.749, 0.353, 0.949)},
        {SystemColor::pink, Color::rgb(1.0, 0.216, 0.373)},
        {SystemColor::brown, Color::rgb(0.675, 0.557, 0.408)},
        {SystemColor::gray, Color::rgb(0.557, 0.557, 0.576)},
    };
    for (const Entry& e : table)
        if (e.name == name) return e.value;
    return Color::rgb(0.557, 0.557, 0.576);
}

}  // namespace nuvora
