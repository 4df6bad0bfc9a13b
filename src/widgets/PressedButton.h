#pragma once

#include <QMouseEvent>

#include <optional>
#include <utility>

namespace nuvora {

// The press behaviour of hand-painted buttons: a button fires when the left
// button is released over the same button it was pressed on.
template <class Target>
class PressedButton {
public:
    // Remembers the button under a left press; true when the press hit one.
    bool press(const QMouseEvent& event, std::optional<Target> hit) {
        pressed_ = event.button() == Qt::LeftButton ? hit : std::nullopt;
        return pressed_.has_value();
    }
    // The button that fires on this release, if any.
    std::optional<Target> release(const QMouseEvent& event, std::optional<Target> hit) {
        const std::optional<Target> pressed = std::exchange(pressed_, std::nullopt);
        if (event.button() != Qt::LeftButton || !pressed || hit != pressed) return std::nullopt;
        return pressed;
    }

private:
    std::optional<Target> pressed_;
};

}  // namespace nuvora
