/*
 * Draws one privacy indicator as a small glowing mark, a circle except for the location, which is
 * a symbol, with a node id taken from its kind.
 */
#include "views/compact/PrivacyDotView.h"

namespace nuvora {

ui::View PrivacyDotView::body() const {
    using namespace ui;
    const QString identity = rawValue(kind);
    switch (kind) {
    case PrivacyIndicatorKind::camera:
        return Circle()
            .fill(Color::rgb(0.19, 0.85, 0.35))
            .frame(size, size)
            .shadow(systemColor(SystemColor::green).withOpacity(0.85), 3)
            .id(identity);
    case PrivacyIndicatorKind::mic:
        return Circle()
            .fill(Color::rgb(1.0, 0.62, 0.04))
            .frame(size, size)
            .shadow(systemColor(SystemColor::orange).withOpacity(0.85), 3)
            .id(identity);
    // The symbol gets 1.5 more than the dots and no fixed frame: at size 5 it is drawn at 6.5.
    case PrivacyIndicatorKind::location:
        return Symbol(QStringLiteral("location.fill"), size + 1.5, FontWeight::bold)
            .foreground(Color::rgb(0.24, 0.6, 1.0))
            .shadow(systemColor(SystemColor::blue).withOpacity(0.85), 3)
            .id(identity);
    // Slightly larger than the camera and microphone dots, 6 wide at size 5, with a light ring and
    // a wider glow.
    case PrivacyIndicatorKind::screenRecording:
        return Circle()
            .fill(Color::rgb(1.0, 0.23, 0.19))
            .overlay(Circle().stroke(Color::white(0.45), 0.6))
            .frame(size + 1, size + 1)
            .shadow(systemColor(SystemColor::red).withOpacity(0.9), 4)
            .id(identity);
    }
    return EmptyView();
}

}  // namespace nuvora
