#pragma once

#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

#include "platform/Screens.h"

namespace nuvora::testing {

// Displays and a pointer that the test sets; screensChanged fires only when the
// test says so (reconfigure() or fireScreensChanged()).
class FakeScreens final : public Screens {
public:
    std::vector<ScreenInfo> screens() const override { return list; }
    std::optional<ScreenInfo> mainScreen() const override {
        if (!mainIndex || *mainIndex >= list.size()) return std::nullopt;
        return list[*mainIndex];
    }
    QPointF pointerLocation() const override { return pointer; }

    // A display without a camera housing.
    static ScreenInfo screen(QString name, QRectF frame, double topMenuBar = 0) {
        ScreenInfo s;
        s.name = std::move(name);
        s.frame = frame;
        s.availableFrame = frame.adjusted(0, topMenuBar, 0, 0);
        return s;
    }
    // A display with a camera housing topInset high between strips of the given widths.
    static ScreenInfo notchedScreen(QString name, QRectF frame, double topInset, double leftWidth, double rightWidth) {
        ScreenInfo s = screen(std::move(name), frame, topInset);
        s.topSafeInset = topInset;
        s.auxiliaryTopLeftWidth = leftWidth;
        s.auxiliaryTopRightWidth = rightWidth;
        return s;
    }

    void reconfigure(std::vector<ScreenInfo> screens, std::optional<std::size_t> main = 0) {
        list = std::move(screens);
        mainIndex = main;
        screensChanged.notify();
    }
    void fireScreensChanged() { screensChanged.notify(); }

    std::vector<ScreenInfo> list;
    // Which of list is the main display; nothing or out of range: none.
    std::optional<std::size_t> mainIndex = 0;
    QPointF pointer;
};

}  // namespace nuvora::testing
